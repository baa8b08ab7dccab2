// A failed step of a run that goes on (a copy into the work ledger, the marking, a group line)
// never ends in success: the step's own message, then the run's failure, exit 3, no rows, no
// PDF and no collection file, and the books as they were.
#include "cli/collection_commands.h"
#include "cli/letters_commands.h"
#include "cli/statement_commands.h"

#include "cli/cli_context.h"
#include "patterns/user_messages.h"
#include "statements/work_ledger.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

namespace {

// A trigger that fails the statements of one kind on a table for the rows matching condition
// (a test on NEW or OLD), dropped again by its guard.
struct FailingRows {
    // The trigger's name is fixed, so two of these guards cannot be alive at once: creating the
    // second would fail. Tests that need several put each in a block or loop body of its own.
    FailingRows(TData& d, const QString& event, const QString& table, const QString& condition)
        : data(d) {
        // With INSERT, munka and NEW.mAosszeg > 0 this makes a trigger that signals an error
        // before such a row goes in, and the whole statement fails with it. The parts are pasted
        // in as SQL, so the condition must use NEW for an insert and OLD for a delete.
        data.execute(
            QStringLiteral("CREATE TRIGGER test_fail BEFORE %1 ON %2 FOR EACH ROW BEGIN IF %3 THEN "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'teszt'; END IF; END")
                .arg(event, table, condition));
    }
    // Runs when a test leaves early as well, so the trigger does not reach the next test. IF
    // EXISTS keeps the drop quiet when the trigger is already gone.
    ~FailingRows() { data.execute(QStringLiteral("DROP TRIGGER IF EXISTS test_fail")); }
    TData& data;
};

struct Command {
    const char* name;
    // The command's entry point, called directly and not through a started program. It returns the
    // exit status.
    int (*run)(CliContext&, const QStringList&);
    QStringList args;
    // Left empty by the tests that name the expected files themselves.
    QString output;  // the file a successful run writes, in the working folder
};

class FailedSteps : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A temporary table takes no trigger: the runs work on the books' own scratch tables.
        ownScratch.emplace(data());
        // Report templates are read from the current folder.
        previous = QDir::currentPath();
        QDir::setCurrent(work.path());
        const QDir site(QStringLiteral(VZ_SOURCE_DIR "/site"));
        for (const QString& f : site.entryList({QStringLiteral("*.frf")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(site.filePath(f), work.filePath(f)));
        QFile stairs(work.filePath(QStringLiteral("lepcsohazak.txt")));
        ASSERT_TRUE(stairs.open(QIODevice::WriteOnly));
        stairs.write("010001-010099 Fo utca 1.\r\n020001-020099 Kert utca 2.\r\n");
        stairs.close();
        // Both partners owe: 5000 due, 1000 paid; 2000 due, 100 paid. A row of an earlier run
        // waits in the work ledger.
        load(QStringLiteral(
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a021', 'Felújítási bank');\n"
            "INSERT INTO partner (pKod, pTulajnev, pCim, pTulajcim, pCsoportos, pBank) VALUES"
            " ('010001', 'Kiss Anna', 'Fő utca 1.', 'Fő utca 1.', 'x', "
            "'11111111-22222222-33333333'),"
            " ('020001', 'Tóth Cecília', 'Kert utca 2.', 'Kert utca 2.', 'x', "
            "'11111111-22222222-44444444');\n"
            "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES"
            " ('E1', '2010.02.01', 'a021', 5000, '010001'), ('E2', '2010.02.01', 'a021', 2000, "
            "'020001');\n"
            "INSERT INTO fej (fBszam, fKkelt) VALUES ('V1', '2010.02.10');\n"
            "INSERT INTO tetelek (tBszam, toKod, tAosszeg, tPkod) VALUES ('V1', 'a021', 1000, "
            "'010001'),"
            " ('V1', 'a021', 100, '020001');\n"
            "INSERT INTO munka (mBszam, mKkelt, moKod, mFosszeg, mPkod) VALUES ('RÉGI', "
            "'2009.01.01', 'a021', 99, '010001')"));
    }

    void TearDown() override {
        QDir::setCurrent(previous);
        ownScratch.reset();
    }
    std::optional<ScratchAside> ownScratch;

    // Takes the books as text rows for a comparison before and after. The constant in front names
    // the table, so a difference shows where it arose. The work ledger munka is left out, since
    // the runs rewrite it.
    QStringList books() {
        return rows(QStringLiteral("SELECT 'fej', fBszam, fKkelt FROM fej")) +
               rows(QStringLiteral("SELECT 'tetelek', tBszam, toKod, tFosszeg, tAosszeg, tPkod "
                                   "FROM tetelek ORDER BY tID")) +
               rows(QStringLiteral("SELECT 'eloiras', eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, "
                                   "ePkod FROM eloiras ORDER BY eID")) +
               rows(QStringLiteral("SELECT 'partner', pKod, pTulajnev FROM partner ORDER BY pKod"));
    }

    // The context is built anew for each call, so nothing carries over between runs except the
    // database, the folder and the recorded messages.
    int runCommand(const Command& c, QString& out) {
        QTextStream stream(&out);
        CliContext ctx{data(), messages, false, work.path(), stream, {}};
        const int status = c.run(ctx, c.args);
        // The stream buffers its text; without the flush the caller could find the output empty
        // although the command had written some.
        stream.flush();
        return status;
    }

    QString file(const char* name) const { return work.filePath(QString::fromLatin1(name)); }

    // Every run that fills the work ledger, each writing its file.
    QVector<Command> fillingRuns() const {
        // The year takes in both charges and the voucher, so each copy has rows on which the
        // trigger can fail.
        const QStringList dates{QStringLiteral("--from"), QStringLiteral("2010.01.01"),
                                QStringLiteral("--to"), QStringLiteral("2010.12.31")};
        const QStringList range{QStringLiteral("--from-partner"), QStringLiteral("010001"),
                                QStringLiteral("--to-partner"), QStringLiteral("020001")};
        const QStringList stairwells{QStringLiteral("--stairwell"), QStringLiteral("1"),
                                     QStringLiteral("--stairwell"), QStringLiteral("2")};
        // Each run writes under a name of its own, so a file left by one cannot satisfy or spoil
        // the check of another. The export is given no path: it makes U1.271 from the list name
        // and puts it in the working folder.
        return {
            {"statement", &runStatement,
             QStringList{QStringLiteral("--partner"), QStringLiteral("010001"),
                         QStringLiteral("--pdf"), file("p.pdf")} +
                 dates,
             file("p.pdf")},
            {"arrears range", &runArrears,
             range + dates +
                 QStringList{QStringLiteral("--list"), QStringLiteral("arrears"),
                             QStringLiteral("--pdf"), file("a.pdf")},
             file("a.pdf")},
            {"arrears stairwells", &runArrears,
             stairwells + dates +
                 QStringList{QStringLiteral("--list"), QStringLiteral("both"),
                             QStringLiteral("--pdf"), file("g.pdf")},
             file("g.pdf")},
            {"dunning", &runDunning,
             stairwells + dates + QStringList{QStringLiteral("--pdf"), file("d.pdf")},
             file("d.pdf")},
            {"collection export", &runCollectionExport,
             range + dates +
                 QStringList{QStringLiteral("--created"), QStringLiteral("2010.12.27"),
                             QStringLiteral("--value-date"), QStringLiteral("2010.12.31"),
                             QStringLiteral("--list-name"), QStringLiteral("U1")},
             file("U1.271")},
        };
    }

    RecordingMessages messages;
    // Deleted together with the fixture, after TearDown has moved the current folder away from it.
    QTemporaryDir work;
    QString previous;
};

}  // namespace

// Two failures times five runs, all on the same database. Any of them may leave rows in the work
// ledger, but neither a result nor a change in the books.
TEST_F(FailedSteps, AFailedCopyEndsEveryRunWithoutAResult) {
    const QStringList before = books();
    struct Failure {
        const char* what;
        QString event, table, condition;
        // The expected messages in their order: the step's own first, then the one for the whole
        // run.
        QStringList texts;
    };
    // Voucher lines carry the payments, charges the amounts due.
    const Failure failures[] = {
        {"voucher-line copy",
         QStringLiteral("INSERT"),
         QStringLiteral("munka"),
         QStringLiteral("NEW.mAosszeg > 0"),
         {QStringLiteral("Hiba: Az INSERT tetelek -böl -> munka -ba "),
          statements::runFailedText()}},
        {"charge copy",
         QStringLiteral("INSERT"),
         QStringLiteral("munka"),
         QStringLiteral("NEW.mFosszeg > 0"),
         {QStringLiteral("Hiba: Az INSERT eloiras -ból -> munka -ba "),
          statements::runFailedText()}},
    };
    // Both guards live in the loop body, so they are gone before the next round creates a trigger
    // of the same name.
    for (const Failure& f : failures) {
        // The arrears list sums into a scratch table of its own before the work ledger.
        const FailingRows failing(data(), f.event, f.table, f.condition);
        // mid(4) cuts off "NEW.", so "NEW.mAosszeg > 0" becomes "mAosszeg > 0"; this guard takes
        // the bare column name.
        const FailingCodeSums failingSums(data(), f.condition.mid(4));
        for (const Command& c : fillingRuns()) {
            SCOPED_TRACE(std::string(f.what) + " / " + c.name);
            // The recorder keeps adding, so it is emptied before each run; the comparison below is
            // with the whole list.
            messages.texts.clear();
            QString out;
            // EXPECT lets the other commands run on after one has failed its check.
            EXPECT_EQ(runCommand(c, out), ExitFailure);
            EXPECT_EQ(messages.texts, f.texts);
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
            EXPECT_FALSE(QFile::exists(c.output));
        }
    }
    // Compared once, after all ten failed runs, so damage done by any of them shows.
    EXPECT_EQ(books(), before);

    // The same runs without the failure give their results.
    for (const Command& c : fillingRuns()) {
        SCOPED_TRACE(c.name);
        messages.texts.clear();
        QString out;
        // The counterpart of the loop above: with the triggers gone the same arguments succeed.
        // The missing files were therefore due to the failure, and a failed run does not block a
        // later one.
        EXPECT_EQ(runCommand(c, out), ExitDone)
            << messages.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(out.isEmpty());
        EXPECT_TRUE(QFile::exists(c.output));
    }
}

// The row trigger fires only if there is a row to delete. The row left in munka by SetUp provides
// it, and since the delete fails it is still there for the next run.
TEST_F(FailedSteps, AFailedClearEndsTheRunsThatCleanTheLedgerFirst) {
    const FailingRows failing(data(), QStringLiteral("DELETE"), QStringLiteral("munka"),
                              QStringLiteral("TRUE"));
    for (const Command& c : fillingRuns()) {
        // The dunning run's clear has no guard of its own: its error ends the run as a failure.
        if (QString::fromLatin1(c.name) == QLatin1String("dunning")) continue;
        SCOPED_TRACE(c.name);
        messages.texts.clear();
        QString out;
        EXPECT_EQ(runCommand(c, out), ExitFailure);
        // Just these two messages: the run stops at the clear and does not go on to copy into a
        // ledger that still holds old rows.
        EXPECT_EQ(messages.texts, (QStringList{QStringLiteral("Hiba: Az DELETE a munka -ban "),
                                               statements::runFailedText()}));
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        EXPECT_FALSE(QFile::exists(c.output));
    }
}

// Two ways to lose a list: a later stairwell fails after an earlier one was finished, and a single
// run fails when it marks its sums.
TEST_F(FailedSteps, AStairwellThatFailsLeavesNoListOfTheOthersAndAFailedMarkingNoList) {
    // The first pair of arguments is the first stairwell, so args.mid(2) further down is the same
    // call for the second stairwell alone.
    const QStringList args{
        QStringLiteral("--stairwell"), QStringLiteral("1"),          QStringLiteral("--stairwell"),
        QStringLiteral("2"),           QStringLiteral("--from"),     QStringLiteral("2010.01.01"),
        QStringLiteral("--to"),        QStringLiteral("2010.12.31"), QStringLiteral("--list"),
        QStringLiteral("arrears"),     QStringLiteral("--pdf"),      file("g.pdf")};
    {
        // The first stairwell's list is made, the second's copy fails.
        const FailingRows failing(data(), QStringLiteral("INSERT"), QStringLiteral("munka"),
                                  QStringLiteral("NEW.mPkod LIKE '02%' AND NEW.mAosszeg > 0"));
        QString out;
        EXPECT_EQ(runCommand({"arrears", &runArrears, args, {}}, out), ExitFailure);
        EXPECT_TRUE(out.isEmpty());
        // The first stairwell's figures were complete, yet its list must not stay behind: a group
        // run delivers all its lists or none.
        EXPECT_FALSE(QFile::exists(file("g.pdf")));
        EXPECT_FALSE(QFile::exists(file("g-2.pdf")));
    }
    {
        // Without the marked sums the arrears list would be empty and read "Hátralék: 0".
        const FailingRows failing(data(), QStringLiteral("INSERT"), QStringLiteral("munka"),
                                  QStringLiteral("TRUE"));
        messages.texts.clear();
        QString out;
        EXPECT_EQ(runCommand({"arrears", &runArrears, args.mid(2), {}}, out), ExitFailure);
        // Every insert into munka fails here, but the message is that of the marking and not of a
        // copy. The arrears list sums elsewhere first, so the marking is its first insert into
        // munka.
        EXPECT_EQ(messages.texts, (QStringList{QStringLiteral("Hiba: Új UPDATE munka -ban "),
                                               statements::runFailedText()}));
        EXPECT_TRUE(out.isEmpty());
        EXPECT_FALSE(QFile::exists(file("g.pdf")));
    }
}

// The block run has no copy into munka; what fails is one of its lines in nf.
TEST_F(FailedSteps, ABlockGroupLineThatFailsLeavesNoReport) {
    // Only the line of the first stairwell is refused, so the run still has work to do after the
    // failure.
    const FailingRows failing(data(), QStringLiteral("INSERT"), QStringLiteral("nf"),
                              QStringLiteral("NEW.nEredeti LIKE '01%'"));
    QString out;
    // The codes are given as first, last, operating and renovation. With them on the command line
    // the working folder needs no code file, and no message about a missing one joins the list
    // compared below.
    EXPECT_EQ(
        runCommand(
            {"block",
             &runBlock,
             {QStringLiteral("--stairwell"), QStringLiteral("1"), QStringLiteral("--stairwell"),
              QStringLiteral("2"), QStringLiteral("--from"), QStringLiteral("2010.01.01"),
              QStringLiteral("--to"), QStringLiteral("2010.12.31"), QStringLiteral("--codes"),
              QStringLiteral("a021,a021,a07211,a07111"), QStringLiteral("--pdf"), file("b.pdf")},
             {}},
            out),
        ExitFailure);
    // The second line still went in after the first failed.
    EXPECT_EQ(messages.texts, (QStringList{QStringLiteral("Hiba:  INSERT a nf -ben "),
                                           statements::runFailedText()}));
    // The line written after the failure stays in nf. It is the report that must not be made,
    // because the block would be short of a stairwell.
    EXPECT_EQ(rows(QStringLiteral("SELECT nEredeti FROM nf")), QStringList{"020001"});
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(QFile::exists(file("b.pdf")));
}
