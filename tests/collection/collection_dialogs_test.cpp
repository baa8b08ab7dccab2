// The collection dialogs offscreen: defaults from otp.txt, the export and the look at the written
// file, reading the returned list (ticks, a second read) and booking it.
#include "collection/collection_booking_dialog.h"
#include "collection/collection_export_dialog.h"
#include "collection/collection_records.h"

#include "db/query.h"
#include "patterns/user_messages.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include "widgets/date_box.h"

using namespace collection;

// Stands in for the desktop's text editor.
class OpenedUrls : public QObject {
    Q_OBJECT
  public:
    // Holds the urls in the order they were opened, so a test can check both how many were opened
    // and which.
    QList<QUrl> urls;
  public Q_SLOTS:
    // QDesktopServices finds this method by the name "open" given in SetUp, so it has to stay a
    // slot taking one QUrl; renaming it alone would leave the test without any recorded url.
    void open(const QUrl& url) { urls << url; }
};

namespace {

// Replaces what the file held before, which the tests use to swap one returned list for another.
// The file is opened without text mode, so the CR LF pairs and single-byte letters arrive on disk
// as given. A failed ASSERT here leaves just this helper; the calling test runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An item with the account and owner of the partner (100701 or 100702), as the export writes it.
QString item(int sequence, qint64 amount, const QString& partner, QChar status) {
    // A partner other than 100701 gets the account and owner of 100702, so a third code would need
    // its own branch here.
    const bool first = partner == QLatin1String("100701");
    QString line = itemRecord(
        sequence, {partner,
                   amount,
                   first ? QStringLiteral("1177301611111111") : QStringLiteral("1177301622222222"),
                   first ? QStringLiteral("Kiss Anna") : QStringLiteral("Nagy Béla"),
                   {}});
    // The status sits at index 126 of the record. It is set on the QString, where one position is
    // one character, before encodeRecords turns the line into bytes. '1' makes the item accepted,
    // '0' refused.
    line[126] = status;
    return line;
}

// The returned list of the two partners: 12500 accepted, 3000 refused; value date in May unless
// told.
QByteArray returnedList(const QStringList& extraItems = {}, const QDate& valueDate = {2010, 5, 3}) {
    // Extra items land between the second item and the trailer, while the trailer goes on stating
    // 2 items and 15500 (12500 + 3000, the refused one included). A test that needs a line after
    // the trailer has to append its encoded bytes to the result instead.
    const QStringList records =
        QStringList{headerRecord(BankSettings{}, QDate(2010, 4, 27), valueDate),
                    item(1, 12500, QStringLiteral("100701"), QLatin1Char('1')),
                    item(2, 3000, QStringLiteral("100702"), QLatin1Char('0'))} +
        extraItems + QStringList{trailerRecord(BankSettings{}, QDate(2010, 4, 27), 2, 15500)};
    return *encodeRecords(records);
}

// The dialogs are given bare names such as vissza.txt, so the fixture makes a temporary folder the
// current one. That folder and the url handler belong to the whole process, which is why TearDown
// has to put both back.
class CollectionDialogs : public DbTest {
  protected:
    // The base class goes first because load() needs its database. The account 11773016-11111111
    // is the one item() writes without the hyphen. The charge is dated 1 January of the running
    // year, the day on which the export dialog's default range begins. Of the column codes used by
    // the tests, f012 and a07100 are registered, so a code such as a0710 can be refused.
    void SetUp() override {
        DbTest::SetUp();
        previous_ = QDir::currentPath();
        QDir::setCurrent(work_.path());
        // The handler takes "file" urls away from the desktop: an opened file ends up in the list
        // of `opened` and no editor starts.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
        load(QStringLiteral(
            "INSERT INTO partner (pKod, pTulajnev, pTulajcim, pCsoportos, pBank) VALUES"
            " ('100701', 'Kiss Anna', 'Fő utca 1.', 'x', '11773016-11111111'),"
            " ('100702', 'Nagy Béla', 'Fő utca 2.', 'x', '11773016-22222222');\n"
            "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) VALUES"
            " ('E1', CONCAT(YEAR(CURDATE()), '.01.01'), 'a07211', 15000, 0, '100701');\n"
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f012', 'Mindösszesen'),"
            " ('a07100', 'Tagi befizetés')"));
    }
    // Runs before the members are destroyed: the handler must not point at `opened` once that is
    // gone, and the process should have left the temporary folder by the time work_ removes it.
    void TearDown() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDir::setCurrent(previous_);
    }
    // Nine lines whose order carries the meaning. The first three fill Edit1 to Edit3 of the
    // export dialog; the booking dialog takes vissza.txt, the text after it, and the last three
    // lines for Edit6 to Edit8. The é is the single byte e9, not UTF-8, so the check of "OTP
    // beszedés" also covers the decoding. Call it before a dialog is built, since the boxes are
    // already filled when the constructor returns.
    void writeOtp() {
        writeFile(work_.filePath(QStringLiteral("otp.txt")),
                  "100701\r\n100702\r\nU1010885\r\nvissza.txt\r\nOTP "
                  "beszed\xe9s\r\nCsoportos\r\nf012\r\na07100\r\nCS10\r\n");
    }
    QTemporaryDir work_;
    QString previous_;
    // Registered by address in SetUp, so it has to live as long as the handler does.
    OpenedUrls opened;
    // Collects the texts of each dialog a test builds on it, so tests clear `texts` before they
    // compare the whole list. `answers` holds the replies to coming questions, in order.
    RecordingMessages messages;
};

TEST_F(CollectionDialogs, ExportDialogDefaultsFromOtpTxtOrItsOwn) {
    {
        // Without otp.txt the dialog tells so once and falls back to its own partner range and
        // list name.
        TForm12 dialog(nullptr, data(), messages);
        EXPECT_EQ(messages.texts.size(), 1);  // no otp.txt
        EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("100701"));
        EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("293712"));
        EXPECT_EQ(dialog.Edit3->text(), QStringLiteral("U1010885"));
        const QDate today = QDate::currentDate();
        EXPECT_EQ(dialog.DateTimePicker1->date(), QDate(today.year(), 1, 1));
        // The to date is the 25th of the running month, even when that day has already passed.
        EXPECT_EQ(dialog.DateTimePicker2->date(), QDate(today.year(), today.month(), 25));
        EXPECT_EQ(dialog.DateTimePicker3->date(), today.addDays(5));
        EXPECT_EQ(dialog.DateTimePicker4->date(), today.addDays(5));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("OTP -nek feladás"));
        EXPECT_EQ(dialog.Button2->toolTip(), QStringLiteral("Új számla készítése"));
    }
    writeFile(work_.filePath(QStringLiteral("otp.txt")), "200001\r\n200099\r\n");
    messages.texts.clear();
    // The two lines present are used, and the missing third leaves the built-in list name in
    // place. One message covers the short file, however many lines it lacks.
    TForm12 dialog(nullptr, data(), messages);
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("200001"));
    EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("200099"));
    EXPECT_EQ(dialog.Edit3->text(), QStringLiteral("U1010885"));
    EXPECT_EQ(messages.texts.size(), 1);  // a short file is told
}

TEST_F(CollectionDialogs, OkWritesTheFileAndNyomtatOpensItWithoutTouchingTheListName) {
    writeOtp();
    TForm12 dialog(nullptr, data(), messages);
    // A fixed end of the year keeps the charge of 1 January inside the range in whatever month the
    // test runs.
    dialog.DateTimePicker2->setDate(QDate(QDate::currentDate().year(), 12, 31));
    // This date gives the file its suffix: 27 January becomes ".271", the day followed by the
    // month.
    dialog.DateTimePicker4->setDate(QDate(2010, 1, 27));
    dialog.Button2->click();
    const QString file = work_.filePath(QStringLiteral("U1010885.271"));
    // The recorded messages are printed on failure, so a refused export shows its reason instead
    // of just a missing file.
    ASSERT_TRUE(QFile::exists(file)) << messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.texts.last(), QStringLiteral("OTP -nek a lista elkészült !"));
    // 4 is the last step the export reports, so the bar has run to its end.
    EXPECT_EQ(dialog.ProgressBar1->value(), 4);

    // "Nyomtat" has to open the very file "OK" wrote, while the list name box keeps the name
    // without the suffix. If the suffix got into the box, the next export would add it again.
    dialog.Button5->click();
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(file));
    EXPECT_EQ(dialog.Edit3->text(), QStringLiteral("U1010885"));
    // A second OK writes the same file again, never one whose name carries the suffix twice.
    dialog.Button2->click();
    // The wildcard would also catch a name like U1010885.271.271, so the comparison fails on a
    // second file as well as on a missing one.
    EXPECT_EQ(QDir(work_.path()).entryList({QStringLiteral("U1010885*")}, QDir::Files),
              QStringList{QStringLiteral("U1010885.271")});
}

TEST_F(CollectionDialogs, ExportRefusalPutsTheFocusOnTheBox) {
    writeOtp();
    TForm12 dialog(nullptr, data(), messages);
    dialog.show();
    // No partner has this code. The from box still holds the valid 100701, so the focus must go to
    // the second box.
    dialog.Edit2->setText(QStringLiteral("999999"));
    dialog.Button2->click();
    EXPECT_EQ(messages.texts.last(), QStringLiteral("Nincs ilyen partnerkód!"));
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit2);
    // Put right first, so that the next refusal can come from the dates alone.
    dialog.Edit2->setText(QStringLiteral("100702"));
    // The to date is the one moved, to a day before the from date, yet the refusal puts the focus
    // on the from box.
    dialog.DateTimePicker2->setDate(dialog.DateTimePicker1->date().addDays(-1));
    dialog.Button2->click();
    EXPECT_EQ(messages.texts.last(), QStringLiteral("Kezdő dátum nagyobb a vég dátumnál!"));
    EXPECT_EQ(dialog.focusWidget(), dialog.DateTimePicker1);
    // A date box typed the way people type dates; one that names no day is refused.
    dialog.DateTimePicker2->setText(QStringLiteral("20101231"));
    EXPECT_EQ(dialog.DateTimePicker2->date(), QDate(2010, 12, 31));
    // The from box still holds 1 January of this year, which is later than 2010.12.31. Getting
    // "Hibás dátum!" here therefore also shows that a box without a real day is refused before the
    // order of the range is looked at.
    dialog.DateTimePicker3->setText(QStringLiteral("2010.02.30"));
    dialog.Button2->click();
    EXPECT_EQ(messages.texts.last(), QStringLiteral("Hibás dátum!"));
    EXPECT_EQ(dialog.focusWidget(), dialog.DateTimePicker3);
    // "Nyomtat" before any "OK" looks for the file the boxes name: its day must be a date.
    dialog.DateTimePicker4->setText(QStringLiteral("2010.1.32"));
    // Marks where the new messages begin, so that mid(told) proves the click gave exactly one.
    const int told = messages.texts.size();
    dialog.Button5->click();
    EXPECT_EQ(messages.texts.mid(told), QStringList{QStringLiteral("Hibás dátum!")});
    // DateTimePicker3 still holds the impossible 2010.02.30, but the file name does not depend on
    // it, so the focus goes to the box that gives the suffix.
    EXPECT_EQ(dialog.focusWidget(), dialog.DateTimePicker4);
    EXPECT_TRUE(QDir(work_.path()).entryList({QStringLiteral("U1010885*")}, QDir::Files).isEmpty());
}

TEST_F(CollectionDialogs, AListNameThatIsNoFileNameIsRefusedAtItsBox) {
    // A NUL in otp.txt's list name would cut the file's name short.
    writeFile(work_.filePath(QStringLiteral("otp.txt")),
              QByteArray("100701\r\n100702\r\nU1\0x\r\n", 22));
    TForm12 dialog(nullptr, data(), messages);
    dialog.show();
    dialog.DateTimePicker2->setDate(QDate(QDate::currentDate().year(), 12, 31));
    // Makes sure that the NUL really reached the box; otherwise the refusal below would prove
    // nothing. The lengths are spelled out because a plain C string ends at its first NUL: 4
    // characters here, and 22 bytes in the file (8 + 8 for the partner lines, 6 for "U1", NUL, "x"
    // and CR LF).
    ASSERT_EQ(dialog.Edit3->text(), QString::fromUtf8("U1\0x", 4));
    dialog.Button2->click();
    EXPECT_TRUE(messages.texts.last().startsWith(QStringLiteral("A lista neve vezérlőkaraktert")))
        << messages.texts.last().toStdString();
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit3);
    // A name cut at the NUL would have left a file beginning with "U1" next to otp.txt.
    EXPECT_EQ(QDir(work_.path()).entryList(QDir::Files), QStringList{QStringLiteral("otp.txt")});
}

TEST_F(CollectionDialogs, ReadingTicksTheAcceptedItemsAndASecondReadReplacesTheFirst) {
    writeOtp();
    // Built from the same settings and dates as the header in returnedList(), so it can be
    // compared with the start of the text shown after the read.
    const QString header = headerRecord(BankSettings{}, QDate(2010, 4, 27), QDate(2010, 5, 3));
    writeFile(work_.filePath(QStringLiteral("vissza.txt")), returnedList());
    TForm25 dialog(nullptr, data(), messages);
    // A complete otp.txt is taken over silently, unlike a missing or short one.
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("vissza.txt"));
    EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("OTP beszedés"));
    EXPECT_EQ(dialog.Edit6->text(), QStringLiteral("f012"));
    EXPECT_EQ(dialog.Edit7->text(), QStringLiteral("a07100"));
    EXPECT_EQ(dialog.Edit8->text(), QStringLiteral("CS10"));
    EXPECT_EQ(dialog.Memo2->toPlainText(), QStringLiteral("Az OTP-ből érkező fálj tartalma"));

    // The second pass must end exactly like the first: 2 items and not 4, and CS1005 rather than
    // CS100505. The month 05 comes from the value date 2010-05-03 and is put after the CS10 of
    // otp.txt, not after what the box holds from the read before.
    for (int read = 0; read < 2; ++read) {
        dialog.Button3->click();
        ASSERT_EQ(dialog.CheckListBox1->count(), 2);
        EXPECT_EQ(dialog.CheckListBox1->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(dialog.CheckListBox1->item(1)->checkState(), Qt::Unchecked);
        EXPECT_EQ(dialog.Edit8->text(), QStringLiteral("CS1005"));
    }
    EXPECT_TRUE(dialog.Memo2->toPlainText().startsWith(header));

    // The user ticks the refused item as well; booking closes the dialog.
    dialog.CheckListBox1->item(1)->setCheckState(Qt::Checked);
    dialog.Edit5->setText(QStringLiteral("2010.05.11"));
    // Asked once, naming the items, their sum and the voucher: "Nem" books nothing.
    const QString question = QStringLiteral(
        "A visszaküldött lista 2 tételét (összesen 15 500 Ft) könyveli a(z) CS1005 bizonylatra. "
        "Folytatja?");
    messages.texts.clear();
    // The first click gets "Nem", the second "Igen". Both replies are set at once because the
    // question comes up again on the second click.
    messages.answers = {false, true};
    dialog.Button6->click();
    EXPECT_EQ(messages.texts, QStringList{question});
    // Rejected is also the result of a QDialog that has not been closed yet, so this says just
    // that the booking was not accepted; the two counts below show that nothing was stored.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM fej")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tetelek")), 0);
    messages.texts.clear();
    dialog.Button6->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Two messages in this order: the same question again, then the confirmation, whose line break
    // is a bare CR.
    EXPECT_EQ(
        messages.texts,
        (QStringList{question,
                     QStringLiteral("Bekönyvelve!\rMegtekintés a \"Könyvelés\" menüpontban.")}));
    // The query object is shared through data(), so it is closed before it gets a new statement.
    Query& q = data().ZQ31;
    q.close();
    q.setSql(
        QStringLiteral("SELECT COUNT(*) AS n, CAST(SUM(tFosszeg) AS SIGNED) AS f, "
                       "CAST(SUM(tAosszeg) AS SIGNED) AS a "
                       "FROM tetelek WHERE tBszam = 'CS1005'"));
    q.open();
    // Two ticked items give three lines, and both sides come to 15500 = 12500 + 3000. The item the
    // bank refused is in the sum because the user ticked it; the ticks decide, not the status in
    // the file.
    EXPECT_EQ(q.integer(QStringLiteral("n")), 3);
    EXPECT_EQ(q.integer(QStringLiteral("f")), 15500);
    EXPECT_EQ(q.integer(QStringLiteral("a")), 15500);
}

TEST_F(CollectionDialogs, BookingRefusalKeepsTheDialogOpen) {
    writeOtp();
    writeFile(work_.filePath(QStringLiteral("vissza.txt")), returnedList());
    // Takes the number the read will propose: CS10 and the month 05.
    load(QStringLiteral("INSERT INTO fej (fBszam, fKkelt) VALUES ('CS1005', '2010.05.11')"));
    TForm25 dialog(nullptr, data(), messages);
    dialog.show();
    dialog.Button3->click();
    ASSERT_EQ(dialog.CheckListBox1->count(), 2);
    dialog.Button6->click();
    EXPECT_TRUE(messages.texts.last().contains(QStringLiteral("már foglalt")));
    // The refusal has to turn to the page that holds the box, otherwise the focus would sit on a
    // page the user cannot see.
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 1);
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit8);
    EXPECT_TRUE(dialog.isVisible());
    // A code box that names no registered column code takes the focus.
    dialog.Edit8->setText(QStringLiteral("CS1006"));
    // Page 0 is chosen on purpose, so that finding page 1 afterwards can only come from the
    // refusal.
    dialog.PageControl1->setCurrentIndex(0);
    // One digit short of the registered a07100: the code has to match as a whole, a beginning is
    // not enough.
    dialog.Edit7->setText(QStringLiteral("a0710"));
    dialog.Button6->click();
    EXPECT_EQ(messages.texts.last(),
              QStringLiteral("A \"Tagi befizetés\" kódja (a0710) nincs az oszlopkódok között!"));
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 1);
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit7);
    EXPECT_TRUE(dialog.isVisible());
}

// June's file holding May's payments again: the dialog asks, and "Nem" stores nothing.
TEST_F(CollectionDialogs, AListBookedBeforeIsAskedAbout) {
    writeOtp();
    writeFile(work_.filePath(QStringLiteral("vissza.txt")), returnedList());
    {
        TForm25 dialog(nullptr, data(), messages);
        dialog.Button3->click();
        dialog.Edit5->setText(QStringLiteral("2010.05.11"));
        // No answers are queued here, and the assert below shows that the question then counts as
        // agreed to. One item is ticked, the accepted 12500.
        dialog.Button6->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << messages.texts.join('|').toStdString();
    }
    // The items stay the same and the value date moves to June, so the voucher becomes CS1006,
    // which is free. The repeat must therefore be recognised by something other than the voucher
    // number or the value date.
    writeFile(work_.filePath(QStringLiteral("vissza.txt")), returnedList({}, QDate(2010, 6, 3)));
    // Whole rows are kept instead of counts, so a changed row would be noticed too.
    const QStringList before =
        rows(QStringLiteral("SELECT * FROM fej")) + rows(QStringLiteral("SELECT * FROM tetelek"));
    TForm25 dialog(nullptr, data(), messages);
    dialog.show();
    dialog.Button3->click();
    ASSERT_EQ(dialog.Edit8->text(), QStringLiteral("CS1006"));
    messages.texts.clear();
    messages.answers = {false};
    dialog.Button6->click();
    // The full list is compared: after "Nem" to this question, the usual one about the number of
    // items and their sum must not follow.
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("Ezt a listát már bekönyvelte a(z) CS1005 bizonylatra. "
                                         "Mégis bekönyveli még egyszer?")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(
        rows(QStringLiteral("SELECT * FROM fej")) + rows(QStringLiteral("SELECT * FROM tetelek")),
        before);
}

// "Könyvel" books only a list that was read well: not before any read, not after a read that
// failed, and not after a good read that a bad one replaced.
TEST_F(CollectionDialogs, KonyvelWithoutAWellReadListIsRefused) {
    writeOtp();
    // Includes sorszam, so a refused booking that had already changed that table would show up as
    // well.
    auto snapshot = [this] {
        return rows(QStringLiteral("SELECT * FROM fej")) +
               rows(QStringLiteral("SELECT * FROM tetelek")) +
               rows(QStringLiteral("SELECT * FROM sorszam"));
    };
    const QStringList before = snapshot();
    const QString noList = QStringLiteral(
        "Nincs beolvasott lista! Olvassa be a bank visszaküldött listáját a \"Beolvas\" gombbal, "
        "majd könyveljen.");
    TForm25 dialog(nullptr, data(), messages);
    dialog.show();
    // Starts from page 1, so that page 0 afterwards is the work of the refusal, which leads the
    // user back to the box with the file name. The trace tells which of the four calls failed,
    // since they share these checks.
    auto bookRefused = [&](const char* when) {
        SCOPED_TRACE(when);
        dialog.PageControl1->setCurrentIndex(1);
        dialog.Button6->click();
        EXPECT_EQ(messages.texts.last(), noList);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.PageControl1->currentIndex(), 0);
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit1);
    };
    bookRefused("nothing read");

    // There is no such file in the temporary folder. The failed read tells its own reason, and the
    // booking afterwards still has to refuse.
    dialog.Edit1->setText(QStringLiteral("nincs.txt"));
    dialog.Button3->click();
    EXPECT_TRUE(messages.texts.last().startsWith(QStringLiteral("Az OTP -s fájl nem olvasható")));
    EXPECT_TRUE(messages.texts.last().endsWith(QStringLiteral("(A fájl nem található.)")))
        << messages.texts.last().toStdString();
    bookRefused("a file that is not there");

    // A line after the trailer: the list is shown but gives no item and no month.
    dialog.Edit1->setText(QStringLiteral("vissza.txt"));
    const QString extra = item(3, 800, QStringLiteral("100701"), QLatin1Char('1'));
    writeFile(work_.filePath(QStringLiteral("vissza.txt")),
              returnedList() + *encodeRecords({extra}));
    dialog.Button3->click();
    EXPECT_EQ(messages.texts.last(),
              QStringLiteral(
                  "A visszaküldött lista 5. sora hibás: a zárórekord (4. sor) után nem következhet "
                  "több sor. Ellenőrizze a fájlt!"));
    // The two items before the trailer were well formed, yet none is offered: one bad line
    // discards the whole list.
    EXPECT_EQ(dialog.CheckListBox1->count(), 0);
    // Without a well read list there is no month, so the box shows the bare CS10 of otp.txt.
    EXPECT_EQ(dialog.Edit8->text(), QStringLiteral("CS10"));
    // The text view still shows the file down to the offending line, so the user can look it up.
    EXPECT_TRUE(dialog.Memo2->toPlainText().endsWith(extra));
    bookRefused("a malformed list");

    // A good read, then a bad one: the bad one takes the items and the month away again.
    writeFile(work_.filePath(QStringLiteral("vissza.txt")), returnedList());
    dialog.Button3->click();
    ASSERT_EQ(dialog.CheckListBox1->count(), 2);
    EXPECT_EQ(dialog.Edit8->text(), QStringLiteral("CS1005"));
    writeFile(work_.filePath(QStringLiteral("vissza.txt")), returnedList().left(400));
    dialog.Button3->click();
    EXPECT_TRUE(
        messages.texts.last().startsWith(QStringLiteral("A visszaküldött lista 3. sora hibás: ")));
    EXPECT_EQ(dialog.CheckListBox1->count(), 0);
    // The CS1005 of the good read must not survive, or a voucher for May would stand beside an
    // empty list.
    EXPECT_EQ(dialog.Edit8->text(), QStringLiteral("CS10"));
    bookRefused("a good list replaced by a cut one");

    // Compared once at the end, it covers the four refused bookings and the reads between them.
    EXPECT_EQ(snapshot(), before);
}

}  // namespace

#include "collection_dialogs_test.moc"
