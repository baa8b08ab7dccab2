// The end of a run whose last answer was lost: the connection is cut right after the server
// answered the statement that stores the work, and the command must find on a new connection
// that the work stands, say so and end with success.
#include "tests/support/cutting_proxy.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Runs the real program as a process of its own, since the behaviour under test is that of a whole
// run: exit status, both output streams and what a new connection finds in the books.
class LostAnswer : public DbTest {
  protected:
    // Writes the settings and input files of the opening and of the collection into the work
    // directory; the charge commands get what they need from the tables.
    void SetUp() override {
        DbTest::SetUp();
        QDir().mkpath(dir.filePath(QStringLiteral("work")));
        // One setting a line: the opening's number, the two codes, and the first and last partner.
        // The opening command in the cases therefore needs just its date.
        QFile f(dir.filePath(QStringLiteral("work/nyito.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("NY\r\na07001\r\na07002\r\n000000\r\n999999\r\n");
        // The bank's returned list of one accepted item, and the settings that book it.
        QFile otp(dir.filePath(QStringLiteral("work/otp.txt")));
        ASSERT_TRUE(otp.open(QIODevice::WriteOnly));
        // The booked rows show where some of these lines go: the codes f012 and a07100 are booked
        // on, and CS10 begins the voucher number CS1005.
        otp.write(
            "100701\r\n100701\r\nU1010885\r\nvissza.txt\r\nOTP csoportos\r\nCsoportos "
            "beszedés\r\nf012\r\na07100\r\nCS10\r\n");
        QFile list(dir.filePath(QStringLiteral("work/vissza.txt")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        // Three records, each ended by CR LF. The middle one is the accepted item, for partner
        // 100701, with the account number that the collection case registers for that partner in
        // dashed form.
        list.write("80102ZKSN89224126    2010042701          000000002010050300000000" +
                   QByteArray(50, ' ') + "KTS" + QByteArray(60, ' ') +
                   "\r\n88000000000100000000012500000HUF          100701              "
                   "117730161111111122222222Kiss Anna                               100" +
                   QByteArray(49, ' ') +
                   "\r\n88888ZKSN89224126    2010042701          "
                   "00000000000000100000000012500000000000000000000000000000" +
                   QByteArray(81, ' ') + "\r\n");
    }
    // The status of -1 remains when the config could not be written and nothing was run, so the
    // check for 0 fails instead of passing by default.
    struct Ran {
        int status = -1;
        QString out;
        QString err;
    };
    // The command, on a config that reaches the server through socket.
    Ran run(const QString& socket, const QStringList& command) {
        // One file name serves all runs and is truncated each time, as the socket in it changes
        // between the direct runs and those through the proxy.
        const QString config = dir.filePath(QStringLiteral("proxied.conf"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
        // The stream is a temporary, so its text is flushed into f at the end of the statement,
        // before f is closed and the program reads the file.
        QTextStream(&f) << "[database]\nsocket=" << socket
                        << "\nuser=lirabo\ndatabase=" << TestDatabase::get().database() << "\n";
        f.close();
        QProcess cli;
        cli.start(QStringLiteral(VZ_CLI_PROGRAM),
                  QStringList{QStringLiteral("--config"), config, QStringLiteral("--workdir"),
                              dir.filePath(QStringLiteral("work"))} +
                      command);
        // Two minutes at most. A program that hangs is killed and waited for, so the test fails on
        // its results instead of blocking.
        if (!cli.waitForFinished(120000)) {
            cli.kill();
            cli.waitForFinished();
        }
        // Both streams are trimmed, so expected texts are written without the closing line end.
        return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(cli.readAllStandardError()).trimmed()};
    }
    // Holds the config, the proxy's socket and the work directory, and is removed with the
    // fixture.
    QTemporaryDir dir;
};

// Each case cuts the connection once the server has answered the storing statement. The books are
// checked first, then the exit status and both streams, so work stored but reported as failed
// shows up as well as work lost.
TEST_F(LostAnswer, WorkStoredBeforeTheConnectionBrokeIsReportedAsDone) {
    // Partner 000100 has a line of 100 on the upper side and a charge of 40 on the lower one, both
    // from 2009, so the opening of 2010.01.01 carries 100 - 40 = 60.
    const QString opening = QStringLiteral(
        "INSERT INTO oszlopkod (oKod) VALUES ('a07001'), ('a07002');"
        "INSERT INTO partner (pKod) VALUES ('000000'), ('000100'), ('999999');"
        "INSERT INTO fej (fBszam, fKkelt) VALUES ('1', '2009.05.01');"
        "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
        "('1', 'f011', 100, 0, '000100');"
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) VALUES "
        "('5', '2009.01.01', 'a021', 0, 40, '000100');");
    // Lists the recorded openings and the charges together. CONCAT turns the date into text on the
    // server, hence 2010-01-01 with dashes in the expected rows.
    const QString openingDone = QStringLiteral(
        "SELECT CONCAT(yBszam, '/', yKkelt) FROM nyitas UNION ALL "
        "SELECT CONCAT(eBszam, '/', eoKod, '/', CAST(eFosszeg AS CHAR)) FROM eloiras");
    const QString template_ = QStringLiteral(
        "INSERT INTO meloiras (lBszam, lKkelt, loKod, lFosszeg, lPkod) VALUES "
        "('7', '2010.05.01', 'f011', 500, '000100'), ('7', '2010.05.01', 'f012', 300, '000100');");
    // The statement that makes the work final differs by command: a COMMIT for posting, unposting
    // and the collection, the UPDATE itself for the template's date, and the RENAME TABLE for the
    // opening and its undo.
    const struct {
        const char* name;
        QString fixture;
        QStringList before;  // run first, without a cut
        QStringList command;
        // Text of the statement after whose answer the proxy cuts. It must be the one that stores
        // the work: a cut at an earlier statement would test a run with nothing stored yet.
        QByteArray cutAfter;
        // Standard output, compared whole; the closing words in told are looked for on standard
        // error.
        QString out;
        QString told;  // the closing words
        QString books;
        // The rows the query in books must return, in full. After the opening's undo this is the
        // original charge alone, with 0 on its upper side, and no recorded opening.
        QStringList stored;
    } cases[] = {
        {"charges post",
         template_,
         {},
         {QStringLiteral("charges"), QStringLiteral("post")},
         "COMMIT",
         QStringLiteral("2"),
         QStringLiteral("2 előírás feladva 2010.05.01 dátummal"),
         QStringLiteral("SELECT CONCAT(eBszam, '/', eoKod) FROM eloiras ORDER BY eID"),
         {QStringLiteral("7/f011"), QStringLiteral("7/f012")}},
        {"charges unpost",
         template_,
         {QStringLiteral("charges"), QStringLiteral("post")},
         {QStringLiteral("charges"), QStringLiteral("unpost")},
         "COMMIT",
         QStringLiteral("2"),
         QStringLiteral("A(z) 2010.05.01 feladás visszavonva: 2 előírás törölve."),
         QStringLiteral("SELECT CONCAT(gBszamtol, '#', gDarab) FROM feladas UNION ALL SELECT "
                        "CONCAT(eBszam, '/', eoKod) FROM eloiras"),
         {}},
        {"charges date",
         template_,
         {},
         {QStringLiteral("charges"), QStringLiteral("date"), QStringLiteral("--date"),
          QStringLiteral("2010.06.01")},
         "UPDATE meloiras SET lKkelt",
         QString(),
         QString(),
         QStringLiteral("SELECT DISTINCT lKkelt FROM meloiras"),
         {QStringLiteral("2010.06.01")}},
        {"opening",
         opening,
         {},
         {QStringLiteral("opening"), QStringLiteral("--date"), QStringLiteral("2010.01.01")},
         "RENAME TABLE",
         QStringLiteral("sumF  sumA\n60    0"),
         QStringLiteral("Nyitás vége. Nyitó tételek az előirásba. "),
         openingDone,
         {QStringLiteral("NY/2010-01-01"), QStringLiteral("NY/a07001/60.0000")}},
        {"opening undo",
         opening,
         {QStringLiteral("opening"), QStringLiteral("--date"), QStringLiteral("2010.01.01")},
         {QStringLiteral("opening"), QStringLiteral("undo")},
         "RENAME TABLE",
         QString(),
         QStringLiteral("A(z) 2010.01.01 nyitás visszavonva: a lecserélt előírások "
                        "visszakerültek, az időszak ismét nyitott."),
         openingDone,
         {QStringLiteral("5/a021/0.0000")}},
        {"collection book",
         QStringLiteral("INSERT INTO partner (pKod, pTulajnev, pCsoportos, pBank) VALUES "
                        "('100701', 'Kiss Anna', 'x', '11773016-11111111-22222222');"
                        "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f012', 'Mindosszesen'), "
                        "('a07100', 'Tagi befizetes');"),
         {},
         {QStringLiteral("collection"), QStringLiteral("book"), QStringLiteral("vissza.txt"),
          QStringLiteral("--settled"), QStringLiteral("2010.05.11")},
         "COMMIT",
         QStringLiteral("CS1005"),
         QStringLiteral("Bekönyvelve! Megtekintés a \"Könyvelés\" menüpontban."),
         QStringLiteral("SELECT CONCAT(tBszam, '/', toKod, '/', CAST(tFosszeg + tAosszeg AS CHAR)) "
                        "FROM tetelek ORDER BY tID"),
         {QStringLiteral("CS1005/a07100/12500.0000"), QStringLiteral("CS1005/f012/12500.0000")}},
    };
    const QString proxySocket = dir.filePath(QStringLiteral("proxy.sock"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case has to clear the tables of the one
        // before.
        TestDatabase::get().cleanTables();
        load(c.fixture);
        // Uses the server's own socket, so the preparing command ends undisturbed and the cut
        // falls in the command under test.
        if (!c.before.isEmpty()) {
            ASSERT_EQ(run(TestDatabase::get().settings().socket, c.before).status, 0);
        }
        // Declared outside the block because the results are checked after the proxy is gone.
        Ran ran;
        {
            CuttingProxy proxy(proxySocket, TestDatabase::get().settings().socket, c.cutAfter);
            ASSERT_TRUE(proxy.listening());
            ran = run(proxySocket, c.command);
            // Without this check a case whose statement text no longer matches would pass as an
            // ordinary, uncut run.
            EXPECT_TRUE(proxy.cut()) << "the connection was cut after the statement";
        }
        // The full list shows work done twice as well as work lost: a posting repeated on the new
        // connection would add 7/f011 and 7/f012 again.
        EXPECT_EQ(rows(c.books), c.stored);
        EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
        EXPECT_EQ(ran.out, c.out);
        EXPECT_FALSE(ran.err.contains(QStringLiteral("Megszakadt a kapcsolat")))
            << ran.err.toStdString();
        // The run has to say that it checked the books, and the usual closing words must come
        // last. They are trimmed because the captured text is, and the opening's words end in a
        // space.
        EXPECT_TRUE(ran.err.contains(QStringLiteral("ellenőrizve")) &&
                    ran.err.endsWith(c.told.trimmed()))
            << ran.err.toStdString();
    }
}

}  // namespace
