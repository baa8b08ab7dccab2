// The command table of the command-line tool; one entry per command.
#include "backup_commands.h"
#include "balances_commands.h"
#include "charge_commands.h"
#include "charges_command.h"
#include "cli_context.h"
#include "collection_commands.h"
#include "db_commands.h"
#include "demo_command.h"
#include "ledger_command.h"
#include "letters_commands.h"
#include "register_commands.h"
#include "statement_commands.h"
#include "takeover_commands.h"
#include "voucher_commands.h"

namespace {
// The commands that print a result table (they take --xlsx), marked beside the table so that
// its rows stay as they are.
std::vector<CliCommand> markRowPrinters(std::vector<CliCommand> commands) {
    // The list is built on the first call and kept. Each entry is the full command as typed, its
    // words separated by one space, so "opening" and "opening list" need an entry each and
    // "opening undo" stays out, as it prints no table. A command whose handler calls writeTable
    // belongs here: runLedger, runBalances, runDunning and both opening listings do, while
    // runVoting and runDemo do not. An entry that matches no row of the table is passed over
    // without any message, so a renamed command has to be renamed here as well.
    static const QStringList printers = {
        QStringLiteral("ledger"),          QStringLiteral("statement"),
        QStringLiteral("arrears"),         QStringLiteral("block"),
        QStringLiteral("balances"),        QStringLiteral("opening"),
        QStringLiteral("opening list"),    QStringLiteral("dunning"),
        QStringLiteral("collection read"), QStringLiteral("voucher show"),
        QStringLiteral("partner list"),    QStringLiteral("code list"),
        QStringLiteral("charge list"),     QStringLiteral("charges postings")};
    // The words of a row are joined with a space and looked up as a whole, case included, never as
    // a prefix. For example {"charges", "postings"} becomes "charges postings", which is listed,
    // so printsRows turns true; {"charges", "post"} becomes "charges post", which is not, so it
    // turns false. The assignment runs for every row and overwrites whatever the row held, so
    // setting the flag in the table itself has no effect. The loop takes a reference because a
    // copy would lose the mark.
    for (CliCommand& c : commands) c.printsRows = printers.contains(c.words.join(QLatin1Char(' ')));
    return commands;
}
}  // namespace

// Builds the table on the first call and hands out the same one afterwards, so the marking by
// markRowPrinters is done once. Rows with a common first word are separate commands: "opening" is
// complete by itself and also begins "opening list" and "opening undo", and its row stands before
// theirs. A search that took the first row whose words begin the arguments would run the year
// opening when asked for the list, so a lookup must prefer the row with more matching words.
const std::vector<CliCommand>& cliCommands() {
    // A row holds the command words, the text of its arguments, the handler and one or two flags.
    // The argument text is only a description: the options a handler accepts are the names it
    // gives to CommandArgs, as runDemo does with flats, years, seed and until, so a new option has
    // to be entered in both places. An empty text stands for a command described without
    // arguments. The row of db stop alone gives a second flag, false; it is the command that runs
    // without a connection. The flags are positional, so their order matters.
    static const std::vector<CliCommand> commands = markRowPrinters({
        {{QStringLiteral("db"), QStringLiteral("init")}, QString(), &runDbInit, true},
        {{QStringLiteral("db"), QStringLiteral("check")}, QString(), &runDbCheckSchema, false},
        {{QStringLiteral("db"), QStringLiteral("upgrade")}, QString(), &runDbUpgrade, true},
        {{QStringLiteral("db"), QStringLiteral("stop")}, QString(), &runDbStop, false, false},
        {{QStringLiteral("db"), QStringLiteral("backup")},
         QStringLiteral("FILE"),
         &runDbBackup,
         true},
        {{QStringLiteral("db"), QStringLiteral("restore")},
         QStringLiteral("FILE --replace"),
         &runDbRestore,
         true},
        {{QStringLiteral("ledger")}, QStringLiteral("--from D --to D [--pdf F]"), &runLedger, true},
        {{QStringLiteral("demo")},
         QStringLiteral("[--flats N] [--years Y] [--seed S] [--until D]"),
         &runDemo,
         true},
        {{QStringLiteral("charges"), QStringLiteral("generate")},
         QStringLiteral("--codes R,O,T"),
         &runChargesGenerate,
         true},
        {{QStringLiteral("charges"), QStringLiteral("date")},
         QStringLiteral("--date D"),
         &runChargesDate,
         true},
        {{QStringLiteral("charges"), QStringLiteral("post")}, QString(), &runChargesPost, true},
        {{QStringLiteral("charges"), QStringLiteral("postings")},
         QString(),
         &runChargesPostings,
         false},
        {{QStringLiteral("charges"), QStringLiteral("unpost")}, QString(), &runChargesUnpost, true},
        {{QStringLiteral("statement")},
         QStringLiteral("--partner P --from D --to D [--summary] [--pdf F]"),
         &runStatement,
         true},
        {{QStringLiteral("arrears")},
         QStringLiteral("(--from-partner A --to-partner B | --stairwell N ...) --from D --to D "
                        "--list overpayment|arrears|both [--summary] [--pdf F]"),
         &runArrears,
         true},
        {{QStringLiteral("block")},
         QStringLiteral("(--from-partner A --to-partner B | --stairwell N ...) --from D --to D "
                        "[--codes FIRST,LAST,OPERATING,RENOVATION] [--pdf F]"),
         &runBlock,
         true},
        {{QStringLiteral("balances")}, QString(), &runBalances, true},
        {{QStringLiteral("rates")},
         QStringLiteral("--stairwell N ... --renovation X --operating Y --reserve Z"),
         &runRates,
         true},
        {{QStringLiteral("opening")},
         QStringLiteral("[--number N] [--date D] [--over-code C] [--arrears-code C] "
                        "[--from-partner A] [--to-partner B]"),
         &runOpening,
         true},
        {{QStringLiteral("opening"), QStringLiteral("list")}, QString(), &runOpeningList, false},
        {{QStringLiteral("opening"), QStringLiteral("undo")}, QString(), &runOpeningUndo, true},
        {{QStringLiteral("dunning")},
         QStringLiteral("(--stairwell N ... | --from-partner A --to-partner B) --from D --to D "
                        "[--place P] [--letter-date D] [--file-no T] [--pdf F]"),
         &runDunning,
         true},
        {{QStringLiteral("voting")},
         QStringLiteral("--from-partner A --to-partner B --pdf F [--title T] [--body T]"),
         &runVoting,
         true},
        {{QStringLiteral("collection"), QStringLiteral("export")},
         QStringLiteral("--from D --to D [--from-partner A --to-partner B] --created D "
                        "--value-date D [--list-name NAME]"),
         &runCollectionExport,
         true},
        {{QStringLiteral("collection"), QStringLiteral("read")},
         QStringLiteral("FILE"),
         &runCollectionRead,
         false},
        {{QStringLiteral("collection"), QStringLiteral("book")},
         QStringLiteral(
             "FILE [--untick I ...] [--tick I ...] [--voucher-no V] [--reference R] [--text T] "
             "[--performed D] [--settled D] [--total-code C] [--member-code C] [--again]"),
         &runCollectionBook,
         true},
        {{QStringLiteral("voucher"), QStringLiteral("add")},
         QStringLiteral("[--number N] [--recorded D] --performed D --settled D [--reference T] "
                        "--text T --line CODE:AMOUNT[:PARTNER] ..."),
         &runVoucherAdd,
         true},
        {{QStringLiteral("voucher"), QStringLiteral("change")},
         QStringLiteral("NUMBER [--performed D] [--settled D] [--reference T] [--text T] [--line "
                        "CODE:AMOUNT[:PARTNER] ...]"),
         &runVoucherChange,
         true},
        {{QStringLiteral("voucher"), QStringLiteral("delete")},
         QStringLiteral("NUMBER"),
         &runVoucherDelete,
         true},
        {{QStringLiteral("voucher"), QStringLiteral("show")},
         QStringLiteral("NUMBER"),
         &runVoucherShow,
         true},
        {{QStringLiteral("partner"), QStringLiteral("add")},
         QStringLiteral("[--code C] --address T --owner T [--owner-address T] [--phone T] [--email "
                        "T] [--collect X] [--account T] [--bank T] [--area X] [--heads X] "
                        "[--renovation X] [--operating X] [--reserve X] [--memo T]"),
         &runPartnerAdd,
         true},
        {{QStringLiteral("partner"), QStringLiteral("change")},
         QStringLiteral("CODE [--code NEW] [--address T] [--owner T] [--owner-address T] [--phone "
                        "T] [--email T] [--collect X] [--account T] [--bank T] [--area X] [--heads "
                        "X] [--renovation X] [--operating X] [--reserve X] [--memo T]"),
         &runPartnerChange,
         true},
        {{QStringLiteral("partner"), QStringLiteral("delete")},
         QStringLiteral("CODE"),
         &runPartnerDelete,
         true},
        {{QStringLiteral("partner"), QStringLiteral("list")}, QString(), &runPartnerList, false},
        {{QStringLiteral("code"), QStringLiteral("add")},
         QStringLiteral("--code C --name T [--row N] [--column N]"),
         &runCodeAdd,
         true},
        {{QStringLiteral("code"), QStringLiteral("change")},
         QStringLiteral("CODE [--code NEW] [--name T] [--row N] [--column N]"),
         &runCodeChange,
         true},
        {{QStringLiteral("code"), QStringLiteral("delete")},
         QStringLiteral("CODE"),
         &runCodeDelete,
         true},
        {{QStringLiteral("code"), QStringLiteral("list")}, QString(), &runCodeList, false},
        {{QStringLiteral("charge"), QStringLiteral("add")},
         QStringLiteral("[--number N] --date D --code C --amount X --partner P"),
         &runChargeAdd,
         true},
        {{QStringLiteral("charge"), QStringLiteral("change")},
         QStringLiteral("ID [--number N] [--date D] [--code C] [--amount X] [--partner P]"),
         &runChargeChange,
         true},
        {{QStringLiteral("charge"), QStringLiteral("delete")},
         QStringLiteral("ID"),
         &runChargeDelete,
         true},
        {{QStringLiteral("charge"), QStringLiteral("list")},
         QStringLiteral("[--partner P] [--from D] [--to D]"),
         &runChargeList,
         false},
    });
    // The vector is static and const, so the reference and pointers to its rows stay valid after
    // the call, and callers cannot change a row through it.
    return commands;
}
