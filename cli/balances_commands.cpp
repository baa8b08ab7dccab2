// balances, rates, opening: the same operations as the dialogs TForm23, TForm13 and TForm28, and
// the record of the openings.
#include "balances_commands.h"

#include "args.h"
#include "bank_balances.h"
#include "charges_command.h"
#include "db_error.h"
#include "formats.h"
#include "opening_undo.h"
#include "stairwell_ranges.h"
#include "stairwell_rates.h"
#include "year_opening.h"

#include <QDir>
#include <algorithm>

namespace {

// A rate option as the dialog's box would hold it (decimal comma).
QString rateText(const CommandArgs& a, const QString& name) {
    // The option's presence is checked first because the next line dereferences what amount()
    // gives.
    a.required(name);
    return fmt::plain(*a.amount(name));
}

}  // namespace

// Balances of the three bank groups. The rows are collected first and printed only after the loop,
// so a refusal at any group leaves stdout without a table.
int runBalances(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    a.noPositional();
    const ledger::AccountGroups groups = ledger::readBankOpenings(ctx.workDir, ctx.messages);
    const auto balances = ledger::computeBalances(ctx.data, groups, ctx.messages);
    QVector<QVariantList> rows;
    // groups and balances share one index: balances[g] belongs to the name in groups[g].
    for (int g = 0; g < 3; ++g) {
        // A group without a balance ends the command with exit code 1, even when the groups before
        // it had theirs.
        if (!balances[g].balance) return ExitRefused;
        rows << QVariantList{groups[g].name, QVariant::fromValue(balances[g].upper),
                             QVariant::fromValue(balances[g].lower),
                             QVariant::fromValue(*balances[g].balance)};
    }
    ctx.writeTable({QStringLiteral("group"), QStringLiteral("upper_total"),
                    QStringLiteral("lower_total"), QStringLiteral("balance")},
                   rows);
    return ExitDone;
}

// Turns line numbers into stairwell lines and hands them all to a single update, so a bad number
// is refused before any rate changes.
int runRates(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {QStringLiteral("stairwell"), QStringLiteral("renovation"),
                               QStringLiteral("operating"), QStringLiteral("reserve")});
    a.noPositional();
    a.required(QStringLiteral("stairwell"));
    // Braces evaluate left to right, so the options are checked as renovation, operating, reserve.
    const charges::Rates rates{rateText(a, QStringLiteral("renovation")),
                               rateText(a, QStringLiteral("operating")),
                               rateText(a, QStringLiteral("reserve"))};
    // Stairwells by line number in the file's order, as every command takes them.
    const auto lines = statements::readStairwellRanges(
        QDir(ctx.workDir).filePath(statements::stairwellFileName()));
    // An AppError, unlike a refusal, leaves runCli() with ExitFailure.
    if (!lines) throw AppError(statements::stairwellFileMissingText());
    QStringList chosen;
    for (int n : a.integers(QStringLiteral("stairwell"))) {
        // Numbers start at 1. With four lines, 4 takes at(3), while 0 and 5 throw and end in the
        // usage exit code.
        if (n < 1 || n > lines->size())
            throw UsageError(
                QStringLiteral("Nincs %1. sor a \"lepcsohazak.txt\" -ben (%2 sor van).")
                    .arg(n)
                    .arg(lines->size()));
        chosen << lines->at(n - 1);
    }
    return exitFor(charges::updateStairwellRates(ctx.data, ctx.messages, chosen, rates));
}

// Fills the opening's inputs from the command line first, then from the settings file, and for the
// date from a computed default.
int runOpening(CliContext& ctx, const QStringList& args) {
    const QStringList fromFile = {QStringLiteral("number"), QStringLiteral("over-code"),
                                  QStringLiteral("arrears-code"), QStringLiteral("from-partner"),
                                  QStringLiteral("to-partner")};
    const CommandArgs a(args, fromFile + QStringList{QStringLiteral("date")});
    a.noPositional();
    // The file is read only for what the command line leaves out.
    charges::OpeningInputs in;
    // One missing option of the five is enough to read the file. The date is not among them, so
    // leaving it out alone causes no read.
    if (!std::all_of(fromFile.begin(), fromFile.end(), [&](const QString& o) { return a.has(o); }))
        in = charges::readOpeningSettings(ctx.workDir, ctx.messages);
    // Each field is its own fallback. With only --number 12 given, the number becomes 12 and the
    // other four keep what the file supplied.
    in.number = a.value(QStringLiteral("number"), in.number);
    in.overCode = a.value(QStringLiteral("over-code"), in.overCode);
    in.arrearsCode = a.value(QStringLiteral("arrears-code"), in.arrearsCode);
    in.fromPartner = a.value(QStringLiteral("from-partner"), in.fromPartner);
    in.toPartner = a.value(QStringLiteral("to-partner"), in.toPartner);
    // The date's fallback is worked out from today, so a date in the settings would be replaced
    // here.
    in.date = a.value(QStringLiteral("date"), charges::defaultOpeningDate(fmt::today()));
    const charges::OpeningResult r = charges::runYearOpening(ctx.data, ctx.messages, in);
    // The sums are printed only for an opening that was not refused; otherwise stdout stays empty.
    if (!r.refusal)
        ctx.writeTable({QStringLiteral("sumF"), QStringLiteral("sumA")},
                       {{QVariant::fromValue(r.sumF), QVariant::fromValue(r.sumA)}});
    return exitFor(r.refusal);
}

// With no openings recorded the table still prints its header, and the command succeeds.
int runOpeningList(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    a.noPositional();
    QVector<QVariantList> rows;
    for (const charges::OpeningRecord& o : charges::listOpenings(ctx.data))
        rows << QVariantList{o.date,
                             o.number,
                             o.fromPartner,
                             o.toPartner,
                             QVariant::fromValue(o.sumF),
                             QVariant::fromValue(o.sumA)};
    // Columns are matched by position alone, so this header must keep the order of the values in
    // the rows above.
    ctx.writeTable(
        {QStringLiteral("date"), QStringLiteral("number"), QStringLiteral("from_partner"),
         QStringLiteral("to_partner"), QStringLiteral("sumF"), QStringLiteral("sumA")},
        rows);
    return ExitDone;
}

// Takes no argument to pick an opening. Only the refusal of the result is used, for the exit code;
// nothing is printed to stdout.
int runOpeningUndo(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    a.noPositional();
    return exitFor(charges::undoLastOpening(ctx.data, ctx.messages).refusal);
}
