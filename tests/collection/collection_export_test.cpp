// The collection export against a small database: the file byte for byte, the refusals, and a
// file that is written completely or not at all.
#include "collection/collection_export.h"

#include "db/db_error.h"
#include "db/query.h"
#include "patterns/user_messages.h"
#include "tests/support/full_disk.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace collection;

namespace {

// A file that cannot be opened gives the same empty result as an empty file, so a caller that
// compares two files must first make sure that one of them has content.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CollectionExport : public DbTest {
  protected:
    // The balances come from dated rows. 100701: 15000 - 2500 = 12500, where the charge of
    // 2010.02.01 and the 12500 paid on 2009.12.31 stay out; counting that payment would bring the
    // debt to zero. 100703: 1000 - 4000 = -3000. The mark is given both as 'x' and as 'X', and
    // both have to count.
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_TRUE(work.isValid());
        // 100701 owes 12500 (three-group account); 100702 owes 3000,5 (a generated fraction, two
        // groups, a 20-character name and address); 100703 paid more than it owes; 100704 owes
        // but is not marked; 100705 owes 0,4, which is no whole forint; a line of a partner that
        // does not exist; a charge after the to date.
        load(QStringLiteral(
            "INSERT INTO partner (pKod, pTulajnev, pTulajcim, pCsoportos, pBank) VALUES"
            " ('100701', '  Kiss Anna', ' 1011 Budapest, Fő utca 1.', 'x', "
            "'11773016-11111111-22222222'),"
            " ('100702', 'Szőke Bálint Gergely', '1111 Budapest, Fő u.', 'X', '11773016-11111111'),"
            " ('100703', 'Nagy Béla', 'Kert utca 2.', 'x', '11773016-33333333'),"
            " ('100704', 'Tóth Cecília', 'Kert utca 3.', '', '11773016-44444444'),"
            " ('100705', 'Fehér Dóra', 'Kert utca 4.', 'x', 'hibás'),"
            " ('100706', 'Utolsó Ödön', 'Kert utca 5.', '', '');\n"
            "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) VALUES"
            " ('E1', '2010.01.01', 'a07211', 15000, 0, '100701'),"
            " ('E2', '2010.01.01', 'a07211', 3000.5, 0, '100702'),"
            " ('E3', '2010.01.01', 'a07211', 1000, 0, '100703'),"
            " ('E4', '2010.01.01', 'a07211', 5000, 0, '100704'),"
            " ('E5', '2010.01.01', 'a07211', 0.4, 0, '100705'),"
            " ('E6', '2010.02.01', 'a07211', 9999, 0, '100701');\n"
            "INSERT INTO fej (fBszam, fKkelt) VALUES ('B1', '2010.01.15'), ('B2', '2009.12.31');\n"
            "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES"
            " ('B1', 'a07100', 0, 2500, '100701'), ('B1', 'a07100', 0, 4000, '100703'),"
            " ('B1', 'a07100', 700, 0, '999999'), ('B2', 'a07100', 0, 12500, '100701')"));
    }
    // A request that passes each check without a warning; tests change what they need and leave
    // the rest. The upper limit 100706 is not marked for collection but does exist, which is
    // enough for a limit.
    ExportRequest request() const {
        ExportRequest r;
        r.from = QDate(2010, 1, 1);
        r.to = QDate(2010, 1, 25);
        r.fromPartner = QStringLiteral("100701");
        r.toPartner = QStringLiteral("100706");
        // Gives the file suffix: 3 January becomes ".031".
        r.created = QDate(2010, 1, 3);
        // Five days after the creation date, which brings no question about the value date.
        r.valueDate = QDate(2010, 1, 8);
        r.listName = QStringLiteral("U1010885");
        r.workDir = work.path();
        return r;
    }
    // Resolves a name the same way the export does with workDir, so both mean the same folder.
    QString pathOf(const QString& name) const { return QDir(work.path()).filePath(name); }
    QTemporaryDir work;
    RecordingMessages messages;
};

TEST_F(CollectionExport, WritesTheExpectedFileByteForByte) {
    // Collects the progress steps. Their first and last values are fixed below, the ones between
    // are left open.
    std::vector<int> steps;
    const ExportResult r =
        exportCollection(data(), messages, request(), [&](int s) { steps.push_back(s); });
    ASSERT_TRUE(r.done()) << messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(r.path, pathOf(QStringLiteral("U1010885.031")));
    // Of the four marked partners two remain: 100703 has paid too much and the 0,4 of 100705 makes
    // no whole forint.
    EXPECT_EQ(r.items, 2);
    // 12500 + 3001: the 3000,5 is rounded up to a whole forint in its item, and the total adds up
    // the rounded amounts.
    EXPECT_EQ(r.total, 15501);  // the sum of the items: the overpaid partner changes nothing
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), 4);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("OTP -nek a lista elkészült !")});
    const QByteArray expected = fileBytes(QStringLiteral(COLLECTION_FIXTURES "/export_golden.031"));
    // fileBytes() returns nothing for a missing file, so without this line a lost fixture and an
    // unwritten export would compare as equal.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(fileBytes(r.path), expected);
    // The list name without the suffix must not be left behind as a file of its own.
    EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("U1010885"))));
}

// A partner marked for collection outside the range never reaches the file: the export names
// them, the first twenty and how many more.
TEST_F(CollectionExport, MarkedPartnersOutsideTheRangeAreNamed) {
    QStringList values, codes;
    // Makes the marked partners 200001 to 200025, above the range. 099999 is added below it, so
    // both ends are tested and 26 marked partners lie outside.
    for (int i = 1; i <= 25; ++i) {
        const QString code = QStringLiteral("2%1").arg(i, 5, 10, QLatin1Char('0'));
        values << QStringLiteral("('%1', 'Kívül', 'x', '11773016-55555555')").arg(code);
        // Twenty codes are collected but 19 are used: 099999 sorts first and takes one of the
        // twenty places. The remainder told is 26 - 20 = 6.
        if (i <= 20) codes << code;
    }
    load(QStringLiteral("INSERT INTO partner (pKod, pTulajnev, pCsoportos, pBank) VALUES ") +
         values.join(QStringLiteral(", ")) +
         QStringLiteral(", ('099999', 'Előtte', 'X', ''), ('100800', 'Nem jelölt', '', '')"));
    // Partners left out are a notice, not a refusal: the export still finishes. 100800 is outside
    // as well but not marked, so it is neither counted nor named.
    ASSERT_TRUE(exportCollection(data(), messages, request()).done());
    EXPECT_EQ(messages.texts,
              (QStringList{QStringLiteral("26 csoportos beszedésre jelölt partner a tartományon "
                                          "(100701-100706) kívül: nem kerül a listára\r099999, ") +
                               codes.mid(0, 19).join(QStringLiteral(", ")) +
                               QStringLiteral(" és további 6"),
                           QStringLiteral("OTP -nek a lista elkészült !")}));
}

TEST_F(CollectionExport, NoMarkedPartnerGivesHeaderAndEmptyTrailer) {
    ExportRequest r = request();
    // An existing partner without the mark: the range passes the check of the codes and yet gives
    // no item.
    r.fromPartner = r.toPartner = QStringLiteral("100704");
    ASSERT_TRUE(exportCollection(data(), messages, r).done());
    // Splitting at LF leaves the CR on the end of a line and gives an empty last element after the
    // final line end.
    const QList<QByteArray> lines = fileBytes(pathOf(QStringLiteral("U1010885.031"))).split('\n');
    ASSERT_EQ(lines.size(), 3);  // header, trailer, and nothing after the last CR LF
    EXPECT_TRUE(lines[0].startsWith("80102"));
    // The 24 digits from index 49 of the trailer have to be zeros when there is no item, not
    // blanks.
    EXPECT_EQ(lines[1].mid(49, 24), QByteArray("000000000000000000000000"));
    EXPECT_EQ(lines[1].size(), 179);  // 178 and the CR
}

TEST_F(CollectionExport, WarnsAboutTheValueDateAndStillWrites) {
    ExportRequest r = request();
    // 27 days after the creation date, against five in the plain request.
    r.valueDate = QDate(2010, 1, 30);
    EXPECT_TRUE(exportCollection(data(), messages, r).done());
    // The question comes before the success message and does not hold up the file.
    EXPECT_EQ(messages.texts.first(), QStringLiteral("Értéknap helyes?"));
    EXPECT_TRUE(QFile::exists(pathOf(QStringLiteral("U1010885.031"))));
}

TEST_F(CollectionExport, RefusalsWriteNothing) {
    const QString kControlCharacter = QStringLiteral(
        "A lista neve vezérlőkaraktert (például sortörést vagy tabulátort) tartalmaz, "
        "ezért nem lehet fájlnév. Javítsa a nevet (az otp.txt 3. sorát is)!");
    // Pairs one change to the valid request with the box to be named and the exact message. Among
    // the names, a single blank counts as no name, and the line break at the end of "U1\r\n" is
    // refused, not trimmed away.
    const struct {
        std::function<void(ExportRequest&)> change;
        QString box;
        QString message;
    } cases[] = {
        {[](ExportRequest& r) { r.to = QDate(2009, 12, 31); }, QStringLiteral("from"),
         QStringLiteral("Kezdő dátum nagyobb a vég dátumnál!")},
        {[](ExportRequest& r) { r.fromPartner = QStringLiteral("1007"); },
         QStringLiteral("fromPartner"), QStringLiteral("Nincs ilyen partnerkód!")},
        {[](ExportRequest& r) { r.toPartner = QStringLiteral("999999"); },
         QStringLiteral("toPartner"), QStringLiteral("Nincs ilyen partnerkód!")},
        {[](ExportRequest& r) { r.listName = QStringLiteral(" "); }, QStringLiteral("listName"),
         QStringLiteral("Nincs megadva a lista neve!")},
        {[](ExportRequest& r) { r.listName = QStringLiteral("../U1"); }, QStringLiteral("listName"),
         QStringLiteral("A lista neve nem tartalmazhat mappát (\"/\" vagy \"\\\")!")},
        {[](ExportRequest& r) { r.listName = QString::fromUtf8("U1\0x", 4); },
         QStringLiteral("listName"), kControlCharacter},
        {[](ExportRequest& r) { r.listName = QStringLiteral("U1\r\n"); },
         QStringLiteral("listName"), kControlCharacter},
        {[](ExportRequest& r) { r.listName = QStringLiteral(".."); }, QStringLiteral("listName"),
         QStringLiteral("A lista neve nem lehet \".\" vagy \"..\"!")},
    };
    for (const auto& c : cases) {
        // A new recorder and a new request for each case, so neither an earlier message nor an
        // earlier change can make a later case pass.
        RecordingMessages m;
        ExportRequest r = request();
        c.change(r);
        const Refusal refusal = exportCollection(data(), m, r).refusal;
        // A refusal is set but not marked as failed: the request was turned down because of what
        // it holds.
        EXPECT_TRUE(refusal && !refusal.failed) << c.message.toStdString();
        EXPECT_EQ(refusal.field, c.box) << c.message.toStdString();
        EXPECT_EQ(m.texts, QStringList{c.message});
    }
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());
    // "../U1" would have written beside the work folder, where the listing above does not look.
    EXPECT_FALSE(QFile::exists(QDir(work.path()).filePath(QStringLiteral("../U1.031"))));
}

TEST_F(CollectionExport, ATotalBeyondTheFilesFieldIsRefusedNotCut) {
    // Two debts that each fit 14 digits, together not: the trailer would have been cut to
    // 20000000000000.
    load(QStringLiteral(
        "UPDATE eloiras SET eFosszeg = 60000000000000 WHERE ePkod IN ('100701', '100702');"));
    // 100701 now owes 60000000000000 - 2500 and 100702 owes 60000000000000, together
    // 119999999997500. That has 15 digits, one more than the field holds.
    const ExportResult r = exportCollection(data(), messages, request());
    // The field is empty because no single box is at fault; the debts themselves are too large.
    EXPECT_TRUE(r.refusal && !r.refusal.failed && r.refusal.field.isEmpty());
    // value() gives an empty text when nothing was told, so the test then fails on the comparison
    // and not on an index out of range.
    const QString told = messages.texts.value(messages.texts.size() - 1);
    EXPECT_TRUE(
        told.startsWith(QStringLiteral("A lista összege (1199999999")) &&
        told.endsWith(QStringLiteral(" Ft) nem fér el az állomány 14 jegyű mezőjében, a "
                                     "lista nem készült el. Ellenőrizze a nagy tartozásokat!")))
        << told.toStdString();
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(CollectionExport, AWrongAccountStopsTheExportAndKeepsTheEarlierFile) {
    ASSERT_TRUE(exportCollection(data(), messages, request()).done());
    // Kept to show that a later refused export with the same file name leaves this content alone.
    const QByteArray before = fileBytes(pathOf(QStringLiteral("U1010885.031")));
    // 100705 now owes a whole forint: its account "hibás" must be corrected first; so must the
    // one-group account of 100701.
    load(
        QStringLiteral("UPDATE eloiras SET eFosszeg = 1 WHERE ePkod = '100705';\n"
                       "UPDATE partner SET pBank = '11773016' WHERE pKod = '100701'"));
    RecordingMessages m;
    const Refusal refusal = exportCollection(data(), m, request()).refusal;
    EXPECT_TRUE(refusal && !refusal.failed && refusal.field.isEmpty());
    // The accounts are looked through to the end before the export stops, so one message names
    // both partners and the user can correct them in one go. The name appears without the blanks
    // stored in front of it.
    ASSERT_EQ(m.texts.size(), 1);
    EXPECT_TRUE(m.texts[0].contains(QStringLiteral("100701 Kiss Anna: \"11773016\"")));
    EXPECT_TRUE(m.texts[0].contains(QStringLiteral("100705 Fehér Dóra: \"hibás\"")));
    // 100702 has a valid account and must not be listed among the wrong ones.
    EXPECT_FALSE(m.texts[0].contains(QStringLiteral("100702")));
    EXPECT_EQ(fileBytes(pathOf(QStringLiteral("U1010885.031"))), before);
    // The listing would also show a half-written or temporary file left by the refused run.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("U1010885.031")});
}

TEST_F(CollectionExport, AFullDiskEndsTheExportWithoutSuccessAndKeepsTheEarlierFile) {
    FullDisk disk;
    // The earlier list has to be stored before fill() takes up the space.
    disk.put(QStringLiteral("U1010885.031"), "the earlier list");
    disk.fill();
    ExportRequest r = request();
    r.workDir = disk.path();
    // A write error arrives as an AppError and not as a refusal in the result. If nothing is
    // thrown, ADD_FAILURE marks the test as failed and the checks below still run.
    try {
        exportCollection(data(), messages, r);
        ADD_FAILURE() << "exported to a full disk";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("A fájl nem írható: ") +
                                        disk.filePath(QStringLiteral("U1010885.031"))))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(disk.expectedReason())) << e.text().toStdString();
    }
    EXPECT_FALSE(messages.texts.contains(QStringLiteral("OTP -nek a lista elkészült !")));
    // The old content must survive a failed write, so the new list may not be written straight
    // over it.
    EXPECT_EQ(fileBytes(disk.filePath(QStringLiteral("U1010885.031"))),
              QByteArray("the earlier list"));
    // No partly written file may stay beside the earlier one.
    EXPECT_EQ(disk.entries(), QStringList{QStringLiteral("U1010885.031")});
}

TEST_F(CollectionExport, WorkLedgerKeepsTheMarkedPartnersRows) {
    ASSERT_TRUE(exportCollection(data(), messages, request()).done());
    Query& q = data().ZQ31;
    q.close();
    q.setSql(QStringLiteral(
        "SELECT GROUP_CONCAT(DISTINCT mPkod ORDER BY mPkod) AS p, COUNT(*) AS n FROM munka"));
    q.open();
    // The rows are chosen by the mark, not by the debt: 100703 and 100705 are here although they
    // give no item, while the unmarked 100704 and the unknown 999999 are missing.
    EXPECT_EQ(q.text(QStringLiteral("p")), QStringLiteral("100701,100702,100703,100705"));
    // Two rows each for 100701 and 100703, a charge and a payment, and one charge each for 100702
    // and 100705. The rows dated outside the range, 2010.02.01 and 2009.12.31, do not count.
    EXPECT_EQ(q.integer(QStringLiteral("n")), 6);
}

}  // namespace
