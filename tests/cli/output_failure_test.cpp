// What the command-line tool prints is checked to its last byte: stdout on a full disk, on
// /dev/full or into a pipe whose reader went away ends with "A kimenet nem írható" and the
// reason, exit 3, whatever the command did before (what it stored or wrote stays).
#include "files/atomic_file.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/full_disk.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

// Commands run with stdout on a descriptor whose writes fail, and the whole of stderr and the exit
// status are compared with one fixed sentence. outputFailure builds that sentence from an errno,
// the fixture loads a small set of books, and its run hands the descriptor to the tool inside this
// process. kCommands supplies the kinds of output to try. The last test starts the built program
// as a process of its own instead.
QString outputFailure(int errorNumber) {
    return QStringLiteral("A kimenet nem írható: ") + files::reasonText(errorNumber) +
           QLatin1Char('\n');
}

class OutputFailure : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        config = TestDatabase::get().writeConfig(scratch.path());
        // One partner and one voucher, numbered 1 and dated in 2010, give the list, voucher show 1
        // and the 2010 ledger something to print. The partner count checked after partner add also
        // rests on this single row.
        load(QStringLiteral(
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a07211', 'Üzemeltetési díj');\n"
            "INSERT INTO partner (pKod, pTulajnev, pCim) VALUES ('010001', 'Kiss Anna', 'Fő utca "
            "1.');\n"
            "INSERT INTO fej (fBszam, fKkelt, fSzoveg) VALUES ('1', '2010.01.15', 'Befizetés');\n"
            "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES ('1', "
            "'a07211', 0, 2500, '010001')"));
        // As the program's main does: a reader gone away is a failed write, not a signal.
        ::signal(SIGPIPE, SIG_IGN);
    }
    // Returns what the run wrote to stderr and puts its exit code into status. Callers start
    // status at -1, so a run that never sets it cannot pass for 3.
    QString run(int outFd, const QStringList& command, int& status) {
        return runCliOnStreams(
            QStringList{QStringLiteral("--config"), config, QStringLiteral("--workdir"),
                        scratch.filePath(QStringLiteral("work"))} +
                command,
            outFd, status);
    }
    QTemporaryDir scratch;
    QString config;
};

// The full-disk test takes the ledger by its index, 4, so a command inserted before it would
// change what that test runs.
const QStringList kCommands[] = {
    {QStringLiteral("--help")},
    {QStringLiteral("partner"), QStringLiteral("list")},
    {QStringLiteral("--csv"), QStringLiteral("code"), QStringLiteral("list")},
    {QStringLiteral("voucher"), QStringLiteral("show"), QStringLiteral("1")},
    {QStringLiteral("ledger"), QStringLiteral("--csv"), QStringLiteral("--from"),
     QStringLiteral("2010.01.01"), QStringLiteral("--to"), QStringLiteral("2010.12.31")},
};

}  // namespace

TEST_F(OutputFailure, EveryCommandThatPrintsFailsOnDevFull) {
    // Opening /dev/full succeeds and every write to it fails with ENOSPC, which is why the
    // expected reason is built from that number.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    for (const QStringList& command : kCommands) {
        SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
        int status = -1;
        EXPECT_EQ(run(full, command, status), outputFailure(ENOSPC));
        EXPECT_EQ(status, 3);
    }
    // The change is stored: only its printed result is lost.
    int status = -1;
    EXPECT_EQ(run(full,
                  {QStringLiteral("partner"), QStringLiteral("add"), QStringLiteral("--address"),
                   QStringLiteral("Kert utca 2."), QStringLiteral("--owner"),
                   QStringLiteral("Nagy Béla")},
                  status),
              outputFailure(ENOSPC));
    EXPECT_EQ(status, 3);
    // The partner from SetUp and the added one make 2, although the run ended with 3.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM partner")), 2);
    ::close(full);
}

TEST_F(OutputFailure, AReaderThatWentAwayIsAFailedWrite) {
    for (const QStringList& command : kCommands) {
        SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
        int out[2];
        // The read end is closed before the run, so the first write already gives EPIPE. With
        // SIGPIPE at its default action that write would end the whole test process.
        ASSERT_EQ(::pipe(out), 0);
        ::close(out[0]);
        int status = -1;
        EXPECT_EQ(run(out[1], command, status), outputFailure(EPIPE));
        EXPECT_EQ(status, 3);
        ::close(out[1]);
    }
}

TEST_F(OutputFailure, ALedgerCutByAFullDiskIsNoSuccess) {
    // Enough rows that the output passes any buffer before the end.
    QString rows;
    // Vouchers 2 to 3000 join number 1 from SetUp. The comma goes before each row except the
    // first, so i = 2 adds ('2', ...) and i = 3 adds ,('3', ...); the second arg fills both places
    // of %2.
    for (int i = 2; i <= 3000; ++i)
        rows += QStringLiteral("%1('%2', '2010.02.01', 'Befizetés %2')")
                    .arg(i == 2 ? QString() : QStringLiteral(","))
                    .arg(i);
    load(QStringLiteral("INSERT INTO fej (fBszam, fKkelt, fSzoveg) VALUES ") + rows);
    FullDisk disk;
    const int file = ::open(QFile::encodeName(disk.filePath(QStringLiteral("ledger.csv"))),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    // Filled only once the file exists, so that the open succeeds and the ledger's own writes are
    // what fails.
    disk.fill();
    int status = -1;
    const QString err = run(file, kCommands[4], status);
    ::close(file);
    EXPECT_EQ(err,
              QStringLiteral("A kimenet nem írható: ") + disk.expectedReason() + QLatin1Char('\n'));
    EXPECT_EQ(status, 3);
}

TEST_F(OutputFailure, TheProgramChecksItsLastWriteAndTheClose) {
    const struct {
        const char* name;
        QStringList args;
    } cases[] = {
        {"the version line, through stdio", {QStringLiteral("--version")}},
        {"a table",
         {QStringLiteral("--config"), config, QStringLiteral("--workdir"),
          scratch.filePath(QStringLiteral("work")), QStringLiteral("partner"),
          QStringLiteral("list")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess p;
        // The child has /dev/full as its stdout from the start, so its own buffering and its
        // shutdown are part of what is tested.
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(VZ_CLI_PROGRAM), c.args);
        ASSERT_TRUE(p.waitForFinished(120000));
        // Death by a signal would be CrashExit, and the exit code means something only after a
        // normal exit.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 3);
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), outputFailure(ENOSPC));
    }
}
