// Files and numbers the command-line tool must not take as they come: what is no regular file
// or is far too large is refused before it is opened (a FIFO would hang the tool, /dev/zero fill
// its memory), a settings line with a control character never becomes a stored text, and a
// voucher number beginning with "-" is refused, as it could never be named again.
#include "collection/collection_records.h"
#include "collection/returned_list.h"
#include "files/text_files.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace collection;

namespace {

const QString kNotRegular = QStringLiteral(
    "Ez nem közönséges fájl (hanem például csővezeték vagy eszköz), ezért nem olvasható be.");
const QString kTooLarge = QStringLiteral(
    "A fájl nagyobb 8 MB-nál, ekkora nem lehet a keresett fájl. Ellenőrizze, hogy a megfelelő "
    "fájlt adta-e meg!");

// An item with the partner's account and owner, as the export writes them.
QString item(int sequence, qint64 amount, const QString& partner, const QString& account,
             const QString& owner, QChar status) {
    QString line = itemRecord(sequence, {partner, amount, account, owner, QString()});
    line[126] = status;
    return line;
}

// A returned list of three items, two accepted, valued in May.
QByteArray returnedList() {
    const QStringList items{
        item(1, 12500, QStringLiteral("100701"), QStringLiteral("1177301611111111"),
             QStringLiteral("Kiss Anna"), QLatin1Char('1')),
        item(2, 3000, QStringLiteral("100702"), QStringLiteral("1177301622222222"),
             QStringLiteral("Nagy Béla"), QLatin1Char('0')),
        item(3, 800, QStringLiteral("100703"), QStringLiteral("1177301633333333"),
             QStringLiteral("Tóth Cecília"), QLatin1Char('1'))};
    return *encodeRecords(
        QStringList{headerRecord(BankSettings{}, QDate(2010, 4, 27), QDate(2010, 5, 3))} + items +
        QStringList{trailerRecord(BankSettings{}, QDate(2010, 4, 27), 3, 16300)});
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
        << path.toStdString();
}

// otp.txt with line n (from 1) replaced.
QByteArray otpFile(int n = 0, const QByteArray& line = {}) {
    QList<QByteArray> lines{"100701",     "100703",        "U1010885",
                            "vissza.txt", "OTP csoportos", "Csoportos beszedes",
                            "f012",       "a07100",        "CS10"};
    if (n > 0) lines[n - 1] = line;
    return lines.join("\r\n") + "\r\n";
}

class ForgedInputs : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        config = TestDatabase::get().writeConfig(scratch.path());
        load(QStringLiteral(
            "INSERT INTO partner (pKod, pTulajnev, pCsoportos, pBank) VALUES"
            " ('100701', 'Kiss Anna', 'x', '11773016-11111111'),"
            " ('100702', 'Nagy Béla', 'x', '11773016-22222222'),"
            " ('100703', 'Tóth Cecília', 'x', '11773016-33333333');\n"
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f012', 'Bank'), ('a07100', 'Tagi');"));
    }
    qint64 vouchers() { return count(QStringLiteral("SELECT COUNT(*) AS n FROM fej")); }
    QTemporaryDir scratch;  // the database settings
    QString config;
};

}  // namespace

TEST_F(ForgedInputs, WhatIsNoRegularFileOrFarTooLargeIsRefusedWithoutWaiting) {
    const auto fifo = [](const QString& path) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    };
    const struct {
        const char* name;
        std::function<bool(const QString& work)> prepare;
        QStringList command;  // after --workdir; a leading --config is given instead of ours
        int status;
        std::function<QString(const QString& work)> stderrText;
    } cases[] = {
        {"a FIFO as the returned list",
         [&](const QString& w) { return fifo(w + QStringLiteral("/lista")); },
         {QStringLiteral("collection"), QStringLiteral("read"), QStringLiteral("lista")},
         1,
         [](const QString& w) {
             return QStringLiteral("Az OTP -s fájl nem olvasható: %1/lista (%2)\n")
                 .arg(w, kNotRegular);
         }},
        {"a FIFO as the returned list to book",
         [&](const QString& w) { return fifo(w + QStringLiteral("/lista")); },
         {QStringLiteral("collection"), QStringLiteral("book"), QStringLiteral("lista")},
         1,
         [](const QString& w) {
             return QStringLiteral("Az OTP -s fájl nem olvasható: %1/lista (%2)\n")
                 .arg(w, kNotRegular);
         }},
        {"/dev/zero as the returned list",
         [](const QString&) { return true; },
         {QStringLiteral("collection"), QStringLiteral("read"), QStringLiteral("/dev/zero")},
         1,
         [](const QString&) {
             return QStringLiteral("Az OTP -s fájl nem olvasható: /dev/zero (%1)\n")
                 .arg(kNotRegular);
         }},
        {"a returned list beyond 8 MB",
         [](const QString& w) {
             QFile f(w + QStringLiteral("/lista"));
             return f.open(QIODevice::WriteOnly) && f.resize(9 * 1024 * 1024);
         },
         {QStringLiteral("collection"), QStringLiteral("read"), QStringLiteral("lista")},
         1,
         [](const QString& w) {
             return QStringLiteral("Az OTP -s fájl nem olvasható: %1/lista (%2)\n")
                 .arg(w, kTooLarge);
         }},
        {"a FIFO as a settings file",
         [&](const QString& w) { return fifo(w + QStringLiteral("/banknyito.txt")); },
         {QStringLiteral("--csv"), QStringLiteral("balances")},
         0,
         [](const QString&) {
             return QStringLiteral(
                 "A \"banknyito.txt\" nem olvasható! A kódok az alapértelmezések, a nyitó "
                 "egyenlegek 0.\n");
         }},
        {"a FIFO among the templates the start compares",
         [&](const QString& w) { return fifo(w + QStringLiteral("/Naplofokonyv.frf")); },
         {QStringLiteral("--csv"), QStringLiteral("code"), QStringLiteral("list")},
         0,
         [](const QString&) { return QString(); }},
        {"a FIFO as the database settings",
         [&](const QString& w) { return fifo(w + QStringLiteral("/db.conf")); },
         {QStringLiteral("--config"), QStringLiteral("db.conf"), QStringLiteral("code"),
          QStringLiteral("list")},
         3,
         [](const QString& w) {
             return QStringLiteral("A fájl nem olvasható: %1/db.conf %2\n").arg(w, kNotRegular);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        put(work.filePath(QStringLiteral("otp.txt")), otpFile());
        ASSERT_TRUE(c.prepare(work.path()));
        QStringList args = c.command;
        if (args.first() != QLatin1String("--config"))
            args = QStringList{QStringLiteral("--config"), config} + args;
        QProcess p;
        p.setWorkingDirectory(work.path());
        // An older build read /dev/zero until memory ran out: bounded, so it fails instead.
        p.setChildProcessModifier([] {
            const rlimit limit{4ULL << 30, 4ULL << 30};
            ::setrlimit(RLIMIT_AS, &limit);
        });
        p.start(QStringLiteral(VZ_CLI_PROGRAM),
                QStringList{QStringLiteral("--workdir"), work.path()} + args);
        // A hang is the fault: the run is ended rather than waited for.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "the command did not end";
            continue;
        }
        EXPECT_EQ(p.exitCode(), c.status);
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), c.stderrText(work.path()));
    }
    EXPECT_EQ(vouchers(), 0);
}

TEST_F(ForgedInputs, ControlCharactersInSettingsAndNumbersBeginningWithADashAreRefused) {
    const QByteArray nul("\0", 1);
    const QString dash = QStringLiteral("A bizonylatszám nem kezdődhet kötőjellel: \"%1\"!\n");
    const QStringList book{QStringLiteral("collection"), QStringLiteral("book"),
                           QStringLiteral("vissza.txt"), QStringLiteral("--settled"),
                           QStringLiteral("2010.05.11")};
    const QStringList voucherAdd{QStringLiteral("voucher"),     QStringLiteral("add"),
                                 QStringLiteral("--performed"), QStringLiteral("2010.05.11"),
                                 QStringLiteral("--settled"),   QStringLiteral("2010.05.11"),
                                 QStringLiteral("--text"),      QStringLiteral("Befizetés"),
                                 QStringLiteral("--line"),      QStringLiteral("f012:100"),
                                 QStringLiteral("--line"),      QStringLiteral("a07100:100:100701"),
                                 QStringLiteral("--number")};
    const struct {
        const char* name;
        QByteArray otp;
        QByteArray opening;  // nyito.txt, when given
        QStringList command;
        int status;
        QString stderrText;  // its beginning
        qint64 vouchersAfter;
    } cases[] = {
        {"a NUL in the number stem",
         otpFile(9, "CS" + nul + "1"),
         {},
         book,
         1,
         textfiles::controlCharacterText(QStringLiteral("otp.txt"), 9),
         0},
        {"a NUL in the reference",
         otpFile(5, "OTP" + nul),
         {},
         book,
         1,
         textfiles::controlCharacterText(QStringLiteral("otp.txt"), 5),
         0},
        {"a tab in the text",
         otpFile(6, "Csoportos\tbeszedes"),
         {},
         book,
         1,
         textfiles::controlCharacterText(QStringLiteral("otp.txt"), 6),
         0},
        {"a NUL in a line the command line replaces",
         otpFile(9, "CS" + nul + "1"),
         {},
         book + QStringList{QStringLiteral("--voucher-no"), QStringLiteral("CS1005")},
         0,
         QStringLiteral("Bekönyvelve!"),
         1},
        {"a number stem beginning with a dash",
         otpFile(9, "-CS"),
         {},
         book,
         1,
         dash.arg(QStringLiteral("-CS05")),
         0},
        {"--voucher-no beginning with two dashes",
         otpFile(),
         {},
         book + QStringList{QStringLiteral("--voucher-no"), QStringLiteral("--text")},
         1,
         dash.arg(QStringLiteral("--text")),
         0},
        {"voucher add --number --text",
         otpFile(),
         {},
         voucherAdd + QStringList{QStringLiteral("--text")},
         2,
         dash.arg(QStringLiteral("--text")),
         0},
        {"voucher add --number -5",
         otpFile(),
         {},
         voucherAdd + QStringList{QStringLiteral("-5")},
         2,
         dash.arg(QStringLiteral("-5")),
         0},
        {"a NUL in the opening's number",
         otpFile(),
         "N" + nul + "1\r\nf012\r\na07100\r\n100701\r\n100703\r\n",
         {QStringLiteral("opening"), QStringLiteral("--date"), QStringLiteral("2011.01.01")},
         1,
         textfiles::controlCharacterText(QStringLiteral("nyito.txt"), 1),
         0},
    };
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(devNull, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        put(work.filePath(QStringLiteral("otp.txt")), c.otp);
        put(work.filePath(QStringLiteral("vissza.txt")), returnedList());
        if (!c.opening.isEmpty()) put(work.filePath(QStringLiteral("nyito.txt")), c.opening);
        int status = -1;
        const QString err = runCliOnStreams(QStringList{QStringLiteral("--config"), config,
                                                        QStringLiteral("--workdir"), work.path()} +
                                                c.command,
                                            devNull, status);
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(err.startsWith(c.stderrText)) << err.toStdString();
        EXPECT_EQ(vouchers(), c.vouchersAfter);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM nyitas")), 0);
        data().execute(QStringLiteral("DELETE FROM tetelek"));
        data().execute(QStringLiteral("DELETE FROM fej"));
    }
    ::close(devNull);
}
