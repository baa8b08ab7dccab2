// Edits that must never touch another row: changed codes written back by their key, duplicate
// codes refused before anything is stored, a new partner's typed code kept; through the
// operations and through the command-line tool's register commands.
#include "cli/register_commands.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "registers/code_lookup.h"
#include "registers/column_code_register.h"
#include "registers/partner_register.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/test_database.h"

namespace {

// Stairwell A's flats (100401 ...), a flat of stairwell B with a voucher line, and two column
// codes, the first of them booked.
const char* kBooks =
    "INSERT INTO partner (pKod, pCim, pTulajnev, pm2) VALUES"
    " ('100401', 'A lh. 1.', 'Antal Anna', 40), ('100402', 'A lh. 2.', 'Bakó Béla', 50),"
    " ('100127', 'B lh. 27.', 'Szabó Zita', 61);"
    "INSERT INTO oszlopkod (oKod, oMegn, oSor, oOszlop) VALUES"
    " ('a021', 'Befizetés', '2', '2'), ('f011', 'Lakbér', '1', '1');"
    "INSERT INTO tetelek (tBszam, toKod, tAosszeg, tPkod) VALUES ('1', 'a021', 100, '100127');";

}  // namespace

// Each test works on the rows of kBooks, either by calling the register operations directly or by
// running a command through cli. Both ways record into the same messages, and books() taken before
// and after shows whether anything in the tables changed.
class SafeEdits : public DbTest {
  protected:
    void SetUp() override {
        // The base set-up comes before the load. Expected values further down, such as three
        // partners or 100403 as the next code, depend on exactly these rows being there.
        DbTest::SetUp();
        load(QString::fromUtf8(kBooks));
    }
    // Every table an edit of the registers could touch.
    QStringList books() {
        // Reads all columns, ordered by id, so a changed value, a lost row or an added row makes
        // the two snapshots differ, while the sort order chosen in the lists has no effect on
        // them.
        return rows(QStringLiteral("SELECT * FROM partner ORDER BY pID")) +
               rows(QStringLiteral("SELECT * FROM oszlopkod ORDER BY oID")) +
               rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID"));
    }
    // Opening the list moves ZQ30, and load then reads its current row. The list also accepts the
    // beginning of a code and doesn't report a miss here, so pass a whole code that exists;
    // otherwise another partner's fields could be returned.
    partners::Fields partner(const QString& code) {
        lookup::openPartners(data(), code);
        return partners::load(data().ZQ30);
    }
    // Works like partner, on ZQ110. A key that no code begins with leaves the first row current,
    // so a misspelt code would quietly load that row.
    columncodes::Fields columnCode(const QString& code) {
        lookup::openColumnCodes(data(), code);
        return columncodes::load(data().ZQ110);
    }
    // A command of the tool in this process: its exit status; messages and stdout are kept.
    int cli(CliRun run, const QStringList& args) {
        // Output and messages add up over several runs in one test. Clear messages.texts between
        // runs when a test looks at the texts of a single command.
        return runInProcess(data(), messages, out, run, args);
    }
    RecordingMessages messages;
    QString out;
};

TEST_F(SafeEdits, ASavedCodeChangeNeverRemovesAnotherRow) {
    // Even past the checks, the write-back by key cannot delete or overwrite the other row: the
    // unique code refuses it and the change fails with its message.
    const QStringList before = books();
    // The fields carry the id of 100401 but the code of 100127. A write that looked for its row by
    // code would hit Szabó Zita's row; writing by id runs into the unique code instead.
    partners::Fields p = partner(QStringLiteral("100401"));
    p.code = QStringLiteral("100127");
    EXPECT_EQ(partners::saveUnchecked(data(), messages, p, false).state, SaveState::Failed);
    columncodes::Fields c = columnCode(QStringLiteral("f011"));
    c.code = QStringLiteral("a021");
    EXPECT_EQ(columncodes::saveUnchecked(data(), messages, c, false).state, SaveState::Failed);
    // One comparison covers both failed changes: neither the edited rows nor the rows whose codes
    // were wanted may differ.
    EXPECT_EQ(books(), before);
    EXPECT_EQ(messages.texts,
              (QStringList{QStringLiteral("Hiba: Újban, INSERT-edit a partnerben "),
                           QStringLiteral("Hiba: Újban, INSERT-edit a oszlopkódban ")}));
}

TEST_F(SafeEdits, AChangedFreeCodeIsWrittenBackByKey) {
    const partners::Fields before = partner(QStringLiteral("100401"));
    partners::Fields p = before;
    p.code = QStringLiteral("100403");
    // 100401 has no voucher line, so its code may still be changed, and 100403 is free. ASSERT
    // ends the test here on a refusal, since the expectations after it would have no meaning.
    ASSERT_FALSE(partners::check(data(), p, false, messages));
    EXPECT_EQ(partners::save(data(), messages, p, false).stored, QStringLiteral("100403"));
    EXPECT_EQ(handOver().LocateKey, QStringLiteral("100403"));
    // Finding the old id under the new code proves that the same row was renamed. A delete
    // followed by an insert could give the right code and still lose the id.
    EXPECT_EQ(partner(QStringLiteral("100403")).id, before.id);

    columncodes::Fields c = columnCode(QStringLiteral("f011"));
    c.code = QStringLiteral("f012");
    ASSERT_FALSE(columncodes::check(data(), c, false, messages));
    EXPECT_EQ(columncodes::save(data(), messages, c, false).stored, QStringLiteral("f012"));
    EXPECT_EQ(columnCode(QStringLiteral("f012")).id, c.id);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
    // Three partners as at the start: no copy was left under the old code.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM partner")),
              QStringList{QStringLiteral("3")});
}

TEST_F(SafeEdits, ANewPartnerKeepsItsTypedFreeCode) {
    partners::Fields f;
    // 100126 is free but lies below the highest code, 100402. Automatic numbering would give
    // 100403, so the two outcomes can't be mistaken for each other, and the count of 0 for 100403
    // below has something to prove.
    f.code = QStringLiteral("100126");
    f.address = QStringLiteral("B lh. 26.");
    f.owner = QStringLiteral("Új Ödön");
    f.area = QStringLiteral("48,5");
    ASSERT_FALSE(partners::check(data(), f, true, messages));
    EXPECT_EQ(partners::save(data(), messages, f, true).stored, QStringLiteral("100126"));
    EXPECT_EQ(lookup::partnerCount(data(), QStringLiteral("100126")), 1);
    EXPECT_EQ(lookup::partnerCount(data(), QStringLiteral("100403")), 0) << "not the next code";
    EXPECT_EQ(handOver().LocateKey, QStringLiteral("100126"));
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pTulajnev")), QStringLiteral("Új Ödön"))
        << "the list stands on it";

    // Through the tool: the code stored is printed.
    EXPECT_EQ(
        cli(&runPartnerAdd, {"--code", "100125", "--address", "B lh. 25.", "--owner", "Kis Ida"}),
        ExitDone);
    // No --code is given. The codes 100125 and 100126 added above are lower than 100402, so the
    // highest is unchanged and the new partner gets 100403.
    EXPECT_EQ(cli(&runPartnerAdd, {"--address", "A lh. 4.", "--owner", "Nagy Ákos"}), ExitDone);
    EXPECT_EQ(out, QStringLiteral("100125\n100403\n"))
        << "an empty code takes the highest by value plus 1";
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(SafeEdits, RefusedEditsLeaveTheBooksAsTheyWere) {
    struct PartnerCase {
        const char* name;
        const char* from;  // the partner changed; nullptr for a new one
        const char* code;
        QString message;
    };
    // The rows cover the ways a code can be refused. In the locked case 100128 is free, so what
    // stops it is the voucher line booked on 100127, not a duplicate.
    const PartnerCase partnerCases[] = {
        {"a changed code another partner has", "100401", "100127", partners::kAlreadyExists},
        {"a new partner's code another has", nullptr, "100402", partners::kAlreadyExists},
        {"a pasted code that is not digits", nullptr, "12a", partners::kDigitsOnly},
        {"a changed code of a partner in use", "100127", "100128", partners::kCodeLocked},
        {"an empty code on change", "100401", "", QStringLiteral("Nincs megadva a kódja!")},
    };
    const QStringList before = books();
    for (const PartnerCase& c : partnerCases) {
        // An existing partner is loaded whole, id included, so the code set below is its one
        // difference from the stored row. A new one starts blank and needs an address and an
        // owner.
        partners::Fields f = c.from ? partner(QString::fromUtf8(c.from)) : partners::Fields{};
        if (!c.from) {
            f.address = QStringLiteral("C lh. 1.");
            f.owner = QStringLiteral("Új Ödön");
        }
        f.code = QString::fromUtf8(c.code);
        RecordingMessages m;
        // The mode follows from the case: no starting partner means new. The same code can be
        // judged differently in the two modes, as the empty code is.
        EXPECT_EQ(partners::check(data(), f, !c.from, m).field, QStringLiteral("code")) << c.name;
        EXPECT_EQ(m.texts, QStringList{c.message}) << c.name;
        EXPECT_EQ(books(), before) << c.name;
    }

    struct CodeCase {
        const char* name;
        const char* from;
        const char* code;
        QString message;
    };
    // a022 is free, so the third case is refused because a021 is booked on the voucher line. f011
    // is unused, so the first is refused for the duplicate.
    const CodeCase codeCases[] = {
        {"a changed column code another row has", "f011", "a021", columncodes::kAlreadyExists},
        {"a new column code that exists", nullptr, "f011", columncodes::kAlreadyExists},
        {"a changed column code in use", "a021", "a022", columncodes::kCodeLocked},
    };
    for (const CodeCase& c : codeCases) {
        columncodes::Fields f =
            c.from ? columnCode(QString::fromUtf8(c.from))
                   : columncodes::Fields{
                         {}, QStringLiteral("Új"), QStringLiteral("1"), QStringLiteral("1"), {}};
        f.code = QString::fromUtf8(c.code);
        RecordingMessages m;
        EXPECT_EQ(columncodes::check(data(), f, !c.from, m).field, QStringLiteral("code"))
            << c.name;
        EXPECT_EQ(m.texts, QStringList{c.message}) << c.name;
        EXPECT_EQ(books(), before) << c.name;
    }
}

TEST_F(SafeEdits, RefusedCommandsExitOneAndLeaveTheBooksAsTheyWere) {
    struct Case {
        const char* name;
        CliRun run;
        QStringList args;
        QString lastMessage;
    };
    // The keys "10040" and "a0" are beginnings of stored codes. A list opened with them would
    // stand on a real row, so the delete commands must ask for the exact code or they would remove
    // a row nobody named.
    const Case cases[] = {
        {"partner change to a taken code",
         &runPartnerChange,
         {"100401", "--code", "100127"},
         partners::kAlreadyExists},
        {"partner add with a taken code",
         &runPartnerAdd,
         {"--code", "100402", "--address", "A lh. 2.", "--owner", "Más"},
         partners::kAlreadyExists},
        {"partner change of a used code",
         &runPartnerChange,
         {"100127", "--code", "100128"},
         partners::kCodeLocked},
        {"partner change of no partner",
         &runPartnerChange,
         {"100499", "--phone", "1"},
         partners::kNotFound},
        {"partner delete of a used partner", &runPartnerDelete, {"100127"}, partners::kInUse},
        {"partner delete of no partner", &runPartnerDelete, {"10040"}, partners::kNotFound},
        {"code change to a taken code",
         &runCodeChange,
         {"f011", "--code", "a021"},
         columncodes::kAlreadyExists},
        {"code add with a taken code",
         &runCodeAdd,
         {"--code", "f011", "--name", "Más", "--row", "1", "--column", "1"},
         columncodes::kAlreadyExists},
        {"code add without its row",
         &runCodeAdd,
         {"--code", "f012", "--name", "Víz", "--column", "3"},
         QStringLiteral("Nincs megadva a sor!")},
        {"code change of a used code",
         &runCodeChange,
         {"a021", "--code", "a022"},
         columncodes::kCodeLocked},
        {"code delete of a used code", &runCodeDelete, {"a021"}, columncodes::kInUse},
        {"code delete of no code", &runCodeDelete, {"a0"}, columncodes::kNotFound},
    };
    // One snapshot serves all the cases, because none of them may change anything; a case that did
    // would make the later comparisons fail too.
    const QStringList before = books();
    for (const Case& c : cases) {
        messages.texts.clear();
        EXPECT_EQ(cli(c.run, c.args), ExitRefused) << c.name;
        EXPECT_FALSE(messages.texts.isEmpty()) << c.name;
        // Only the last text is compared, which allows a command to give others before it. value()
        // returns an empty string for an index outside the list, so a run without messages fails
        // the expectation instead of reading out of range.
        EXPECT_EQ(messages.texts.value(messages.texts.size() - 1), c.lastMessage) << c.name;
        EXPECT_EQ(books(), before) << c.name;
    }
    // The output is not cleared between the cases, so this single check shows that no refused
    // command printed a code.
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(SafeEdits, CommandsChangeOnlyWhatIsGiven) {
    const partners::Fields before = partner(QStringLiteral("100401"));
    // Four options are given and the rest must keep their stored values. The area is typed with a
    // point, 40.25, and reads back from the row as "40,25"; --collect ends up in the group field.
    EXPECT_EQ(cli(&runPartnerChange, {"100401", "--code", "100403", "--phone", "+36 1 234 5678",
                                      "--area", "40.25", "--collect", "x"}),
              ExitDone);
    // Starting from the fields as they were, id included, makes the comparison cover what the
    // command was not asked to change: address, owner and residents.
    partners::Fields expected = before;
    expected.code = QStringLiteral("100403");
    expected.phone = QStringLiteral("+36 1 234 5678");
    expected.area = QStringLiteral("40,25");
    expected.group = QStringLiteral("x");
    const partners::Fields after = partner(QStringLiteral("100403"));
    EXPECT_EQ((QStringList{after.id, after.code, after.address, after.owner, after.phone,
                           after.area, after.group, after.residents}),
              (QStringList{expected.id, expected.code, expected.address, expected.owner,
                           expected.phone, expected.area, expected.group, expected.residents}));

    // Row and column are not given and must stay "1" and "1", not become empty.
    EXPECT_EQ(cli(&runCodeChange, {"f011", "--name", "Lakbér és víz"}), ExitDone);
    const columncodes::Fields code = columnCode(QStringLiteral("f011"));
    EXPECT_EQ((QStringList{code.code, code.name, code.row, code.column}),
              (QStringList{"f011", "Lakbér és víz", "1", "1"}));
    // 100402 has no voucher line, so this delete gets as far as the question; a used partner is
    // refused before it.
    EXPECT_EQ(cli(&runPartnerDelete, {"100402"}), ExitDone);
    EXPECT_EQ(lookup::partnerCount(data(), QStringLiteral("100402")), 0);
    // The recorder answers the question "Igen"; the tool's own messages answer without printing
    // it (the partner_delete case).
    EXPECT_EQ(messages.texts,
              (QStringList{QStringLiteral("Törli a(z) 100402 partnert (Bakó Béla)?"),
                           QStringLiteral("A partner sor törlölve!")}));
    EXPECT_TRUE(out.isEmpty());

    // A value the editor's box could not take is a usage error before anything is read.
    const QStringList refused[] = {
        {"100403", "--area", "-1"},   {"100403", "--heads", "2,5"},
        {"100403", "--collect", "y"}, {"100403", "--account", "1177 3016"},
        {"100403", "--code", ""},     {"100403", "--code", "1234567"}};
    for (const QStringList& args : refused)
        EXPECT_THROW(cli(&runPartnerChange, args), UsageError)
            << args.join(QLatin1Char(' ')).toStdString();
}
