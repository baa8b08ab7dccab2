// Every file the command-line tool writes is written whole or not at all: on a full disk each
// writing command exits 3 naming the file and the reason, the earlier file stays, and no
// temporary file is left; leftovers of a killed run are removed when the tool starts; a list
// name that is no plain file name is refused. --xlsx writes the printed rows typed into a
// workbook, and is refused where it cannot be done before anything changes.
#include "cli/cli_main.h"
#include "files/atomic_file.h"
#include "files/paths.h"
#include "tests/support/full_disk.h"
#include "tests/support/test_database.h"
#include "tests/support/workbook.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>

namespace {

// Runs the tool inside the test process through runCli and judges it by exit status, error text
// and what is left in the working folder. The fixture writes a settings file to its own folder and
// loads two partners with one charge each; its run method adds the settings and working folder to
// a command and catches stderr. Tests prepare a folder first, call run, then look at the files or
// tables. The byte reader gives an empty array for a file it cannot open, so a lost output differs
// from the expected earlier text.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FileWritingCli : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Written before any disk is made full: a file-size limit holds for every file.
        config = TestDatabase::get().writeConfig(scratch.path());
        // Both charges are dated 2010.01.01, inside the period the commands ask for. The workbook
        // test counts on there being exactly these two, with amounts 5000 and 1000.
        load(QStringLiteral(
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a021', 'Felújítási bank'), ('a07211', "
            "'Üzemeltetési díj');\n"
            "INSERT INTO partner (pKod, pTulajnev, pCim, pTulajcim, pCsoportos, pBank, pm2) VALUES"
            " ('010001', 'Kiss Anna', 'Fő utca 1. 1/1', 'Fő utca 1.', 'x', '11773016-11111111', "
            "60),"
            " ('010002', 'Nagy Béla', 'Fő utca 1. 1/2', 'Fő utca 1.', '', '', 40);\n"
            "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES"
            " ('E1', '2010.01.01', 'a07211', 5000, '010001'), ('E2', '2010.01.01', 'a07211', 1000, "
            "'010002')"));
    }
    // Runs the tool in this process on the given working folder; returns its stderr. A pipe
    // catches it: under a file-size limit no file could.
    QString run(const QString& workDir, const QStringList& command, int& status) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            ADD_FAILURE() << "no pipe";
            return {};
        }
        // Text still buffered from before must reach the real stderr; flushed after the switch, it
        // would end up in the pipe and be taken for the tool's output.
        std::fflush(stderr);
        // This copy is the way back to the real stderr, since the next call makes descriptor 2 the
        // pipe. With the original write end closed, descriptor 2 is the one write end this method
        // still holds.
        const int saved = ::dup(2);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[1]);
        status = runCli(
            QStringList{QStringLiteral("--config"), config, QStringLiteral("--workdir"), workDir} +
            command);
        // Pushes the tool's last words into the pipe before stderr is restored. Restoring it
        // closes the write end, and without that the read loop below would wait for more instead
        // of meeting the end.
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        // The bytes are gathered first and decoded once at the end, so a letter of several UTF-8
        // bytes that falls across two reads stays whole.
        QByteArray bytes;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
        ::close(pipeFds[0]);
        return QString::fromUtf8(bytes);
    }
    QTemporaryDir scratch;  // the settings file, on a disk with room
    // Path of the settings file, set in SetUp; run puts it before every command.
    QString config;
};

TEST_F(FileWritingCli, EveryWritingCommandRefusesAFullDiskAndKeepsTheEarlierFile) {
    const QString dates = QStringLiteral("--from 2010.01.01 --to 2010.12.31");
    // The command is split at each space before it runs, so no argument in these cases may contain
    // one. The output name must match the file that the command's own options lead to.
    const struct {
        const char* name;
        QString command;
        QString output;  // in the working folder
    } cases[] = {
        {"collection file",
         QStringLiteral(
             "collection export %1 --from-partner 010001 --to-partner 010002 --created 2010.01.03 "
             "--value-date 2010.01.08 --list-name U1")
             .arg(dates),
         QStringLiteral("U1.031")},
        {"statement", QStringLiteral("statement --partner 010001 %1 --pdf kivonat.pdf").arg(dates),
         QStringLiteral("kivonat.pdf")},
        {"arrears",
         QStringLiteral(
             "arrears --from-partner 010001 --to-partner 010002 %1 --list both --pdf h.pdf")
             .arg(dates),
         QStringLiteral("h.pdf")},
        {"block",
         QStringLiteral("block --from-partner 010001 --to-partner 010002 %1 --codes "
                        "a021,a021,a07211,a021 --pdf t.pdf")
             .arg(dates),
         QStringLiteral("t.pdf")},
        {"dunning", QStringLiteral("dunning --stairwell 1 %1 --pdf levelek.pdf").arg(dates),
         QStringLiteral("levelek.pdf")},
        {"voting",
         QStringLiteral("voting --from-partner 010001 --to-partner 010002 --pdf lista.pdf"),
         QStringLiteral("lista.pdf")},
        {"workbook", QStringLiteral("charge list --xlsx lista.xlsx"), QStringLiteral("lista.xlsx")},
        {"ledger", QStringLiteral("ledger %1 --pdf naplo.pdf").arg(dates),
         QStringLiteral("naplo.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new disk for each case, so neither the files nor the fullness of one case reaches the
        // next.
        FullDisk disk;
        // The working folder is prepared while there is still room, leaving the command's own
        // output as the thing that fails.
        ASSERT_TRUE(paths::prepareWorkDir(disk.path()).isEmpty());
        // The range covers both loaded partners. The file is put there for every case, though only
        // the dunning command names a stairwell.
        disk.put(QStringLiteral("lepcsohazak.txt"), "010001-010036 Fő utca 1.\n");
        const QByteArray earlier("the earlier output");
        disk.put(c.output, earlier);
        // Taken with the earlier output already in place: an equal list afterwards means that it
        // was not removed and that nothing was left beside it.
        const QStringList before = disk.entries();
        disk.fill();
        // No command here is expected to end with -1, so a status that was never set cannot pass
        // for a result.
        int status = -1;
        const QString err = run(disk.path(), c.command.split(QLatin1Char(' ')), status);
        EXPECT_EQ(status, 3) << err.toStdString();
        EXPECT_TRUE(err.contains(disk.filePath(c.output))) << err.toStdString();
        // The system's reason may hold carriage returns; it is looked for with spaces in their
        // place.
        EXPECT_TRUE(err.contains(
            QString(disk.expectedReason()).replace(QLatin1Char('\r'), QLatin1Char(' '))))
            << err.toStdString();
        // This is the Hungarian word for "finished": a failed command must not also announce
        // success.
        EXPECT_FALSE(err.contains(QStringLiteral("elkészült"))) << err.toStdString();
        // Only the program's own words: no library's English error lines.
        EXPECT_FALSE(err.contains(QStringLiteral("[ERROR]"))) << err.toStdString();
        // Contents and folder list are both needed, because a truncated file would keep its name
        // and a leftover would not alter the earlier text.
        EXPECT_EQ(fileBytes(disk.filePath(c.output)), earlier);
        EXPECT_EQ(disk.entries(), before);
    }
}

TEST_F(FileWritingCli, StartRemovesLeftoversOfKilledRunsOnly) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // A process that has ended: its pid names no running program.
    const pid_t dead = ::fork();
    // _exit ends the child at once, without running the exit handlers or flushing the stdio
    // buffers it copied from the test process.
    if (dead == 0) ::_exit(0);
    // A failed fork gives -1, and waitpid would take that to mean any child. The wait itself
    // matters too: an ended child keeps its pid until it is reaped.
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    // The three names differ in the part after vztmp: the pid of an ended process, the pid of this
    // test's parent, which is still running, and a word that is no pid. Only the first may be
    // removed.
    const QString stale = QStringLiteral(".U1.031.vztmp-%1-aB3xY9").arg(dead);
    const QString running = QStringLiteral(".kivonat.pdf.vztmp-%1-Zz0000").arg(::getppid());
    const QString lookalike = QStringLiteral(".notes.vztmp-backup");
    for (const QString& name : {stale, running, lookalike}) {
        QFile f(QDir(work.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    int status = -1;
    run(work.path(), {QStringLiteral("db"), QStringLiteral("check")}, status);
    EXPECT_EQ(status, 0);
    // The names start with a dot, so without the Hidden filter the list would lack them and the
    // two checks for kept files would fail.
    const QStringList left = QDir(work.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(left.contains(stale));
    EXPECT_TRUE(left.contains(running));
    EXPECT_TRUE(left.contains(lookalike));
}

TEST_F(FileWritingCli, AListNameWithAControlCharacterFromOtpTxtIsRefused) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QFile otp(QDir(work.path()).filePath(QStringLiteral("otp.txt")));
    ASSERT_TRUE(otp.open(QIODevice::WriteOnly));
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // It adds up as 8 + 8 + 6: two partner lines and the list name, line ends included.
    otp.write(QByteArray("010001\r\n010002\r\nU1\0x\r\n", 22));
    // Closing writes out the buffered bytes, so the command finds the whole file.
    otp.close();
    int status = -1;
    const QString err = run(
        work.path(),
        QStringLiteral("collection export --from 2010.01.01 --to 2010.12.31 --created 2010.01.03 "
                       "--value-date 2010.01.08")
            .split(QLatin1Char(' ')),
        status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(err.startsWith(QStringLiteral("A lista neve vezérlőkaraktert")))
        << err.toStdString();
    EXPECT_TRUE(
        QDir(work.path()).entryList({QStringLiteral("U1*")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(FileWritingCli, XlsxWritesThePrintedRowsTyped) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    int status = -1;
    // Before or after the command words, relative to the working folder as --pdf.
    const QString err = run(work.path(),
                            {QStringLiteral("charge"), QStringLiteral("list"),
                             QStringLiteral("--xlsx"), QStringLiteral("előírás.xlsx")},
                            status);
    ASSERT_EQ(status, 0) << err.toStdString();
    // The option gave a bare file name, so finding the workbook here shows that it was resolved
    // against the working folder.
    const Workbook book = readWorkbook(QDir(work.path()).filePath(QStringLiteral("előírás.xlsx")));
    EXPECT_EQ(book.sheets, QStringList{QStringLiteral("charge list")});
    // One heading row and the two charges.
    EXPECT_EQ(book.rows, 3);
    // The backslashes make the dots literal in the number format, so the cell stays a number and
    // is shown as 2010.01.01.
    const QString date = QStringLiteral("yyyy\\.mm\\.dd");
    const QString firstId = scalar(QStringLiteral("SELECT eID FROM eloiras WHERE eBszam = 'E1'"));
    // In the second field s is text and n is a number. Codes such as 010001 must be text to keep
    // their leading zero. A date is the count of days from 1899-12-30, which makes 2010-01-01 the
    // number 40179.
    expectCells(book,
                {{"A1", "s", QStringLiteral("eID")},
                 {"C1", "s", QStringLiteral("eKkelt")},
                 {"G1", "s", QStringLiteral("ePkod")},
                 {"A2", "n", firstId},
                 {"B2", "s", QStringLiteral("E1")},
                 {"C2", "n", QString::number(QDate(1899, 12, 30).daysTo(QDate(2010, 1, 1))), date},
                 {"D2", "s", QStringLiteral("a07211")},
                 {"E2", "n", QStringLiteral("5000")},
                 {"G2", "s", QStringLiteral("010001")},
                 {"B3", "s", QStringLiteral("E2")},
                 {"E3", "n", QStringLiteral("1000")},
                 {"G3", "s", QStringLiteral("010002")}});
}

TEST_F(FileWritingCli, XlsxRefusedBeforeAnythingChanges) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The folder nincs is never created, so the path is well formed but cannot be written.
    const QString missing = QDir(work.path()).filePath(QStringLiteral("nincs/nyitas.xlsx"));
    const QString opening = QStringLiteral(
        "opening --number 1 --date 2011.01.01 --over-code a021 --arrears-code a07211 "
        "--from-partner 010001 --to-partner 010002");
    // Arguments are given as lists because one of them is an empty string. Misuse of the option
    // ends with 2, a path that cannot be written with 3.
    const struct {
        const char* name;
        QStringList args;
        int status;
        QString message;
    } cases[] = {
        {"empty value",
         {QStringLiteral("--xlsx"), QString(), QStringLiteral("code"), QStringLiteral("list")},
         2,
         QStringLiteral("Üres érték a(z) --xlsx kapcsolónál.")},
        {"no value",
         {QStringLiteral("code"), QStringLiteral("list"), QStringLiteral("--xlsx")},
         2,
         QStringLiteral("Hiányzik a(z) --xlsx értéke.")},
        {"a command printing no rows",
         {QStringLiteral("--xlsx=x.xlsx"), QStringLiteral("charges"), QStringLiteral("post")},
         2,
         QStringLiteral("A --xlsx kapcsoló csak sorokat kiíró parancsnál adható meg; ez a parancs "
                        "nem ír ki sorokat.")},
        // The year opening prints its totals: a workbook it cannot write stops it before it runs.
        {"missing folder", QStringList{QStringLiteral("--xlsx"), missing} + opening.split(' '), 3,
         QStringLiteral("A fájl nem írható: %1 A mappa nem létezik.").arg(missing)},
    };
    const QStringList charges = rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        const QString err = run(work.path(), c.args, status);
        EXPECT_EQ(status, c.status);
        // Only the first line of stderr is compared; what follows it is left open.
        EXPECT_EQ(err.section(QLatin1Char('\n'), 0, 0), c.message);
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID")), charges);
        // The opening command is valid apart from its workbook path, so an empty nyitas table and
        // unchanged charges show that it stopped before posting.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM nyitas")), 0);
        EXPECT_EQ(
            QDir(work.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files | QDir::Hidden),
            QStringList());
    }
}

}  // namespace
