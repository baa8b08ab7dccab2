// The rates by stairwell (TForm13, also from the partner list's "Ft/m2") and the year opening
// (TForm28) offscreen: what they show, what they write, their focus and messages.
#include "charges/stairwell_rates.h"
#include "charges/stairwell_rates_dialog.h"
#include "charges/year_opening_dialog.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "registers/partner_list_dialog.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"
#include "values/formats.h"
#include "widgets/edit_checks.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>

namespace {

class OpeningDialogs : public DbTest {
  protected:
    // The base SetUp comes first because load() needs its database. Of the partners, 010001 and
    // 020003 lie inside the two stairwell ranges and 010037 is one past the end of the first.
    // 100000 and 199999 are the exact ends of the opening range, so an off-by-one at either end
    // shows.
    void SetUp() override {
        DbTest::SetUp();
        previous_ = QDir::currentPath();
        QDir::setCurrent(work_.path());
        // The lines are written in descending order, so a list that shows 010001 first has been
        // sorted and not just read.
        write(QStringLiteral("lepcsohazak.txt"),
              "020001-020005 Fő utca 2.\r\n010001-010036 Fő utca 1.\r\n");
        // The lines fill, in this order, the document number, the two codes and the first and last
        // partner code: Edit1, Edit3, Edit4, Edit7 and Edit8. The date has no line here.
        write(QStringLiteral("nyito.txt"), "NY2011\r\na07001\r\na07002\r\n100000\r\n199999\r\n");
        load(
            QStringLiteral("INSERT INTO partner (pKod, pFeluj, pUzem, pTart) VALUES "
                           "('010001', 1, 1, 1), ('010037', 1, 1, 1), ('020003', 1, 1, 1);"
                           "INSERT INTO partner (pKod) VALUES ('100000'), ('199999');"
                           "INSERT INTO oszlopkod (oKod) VALUES ('a07001'), ('a07002');"));
    }
    // Charges and openings in one list, so a single comparison shows that a run touched neither
    // table. SELECT * takes in the row ids as well: a row deleted and inserted again under a new
    // id counts as a change.
    QStringList books() {
        return rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID")) +
               rows(QStringLiteral("SELECT * FROM nyitas ORDER BY yID"));
    }
    // Runs before work_ is destroyed. QTemporaryDir deletes its directory then, and some platforms
    // refuse to delete the current one.
    void TearDown() override { QDir::setCurrent(previous_); }
    // WriteOnly truncates, so a second call with the same name replaces the file. Without the Text
    // flag the \r\n reaches the disk as written. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(QDir(work_.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The casts give the decimals as text with four places, so 12,5 typed in a box is expected as
    // 12.5000. Ordering by code puts 010001 at index 0 and the three stairwell partners before
    // 100000 and 199999.
    QStringList partnerRates() {
        return rows(QStringLiteral(
            "SELECT pKod, CAST(pFeluj AS CHAR), CAST(pUzem AS CHAR), CAST(pTart AS CHAR) "
            "FROM partner ORDER BY pKod"));
    }
    QTemporaryDir work_;
    QString previous_;
    // A question takes the next entry of answers. With none queued it counts as agreed, which the
    // tests that set no answers rely on.
    RecordingMessages messages;
};

TEST_F(OpeningDialogs, RatesDialogShowsSortedUncheckedStairwellsAndWritesTheCheckedOnesThenCloses) {
    TForm13 dialog(nullptr, data(), messages);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Előírás (Ft/m2)"));
    auto* list = child<QListWidget>(dialog, "CheckListBox1");
    // ASSERT, because item(0) below would be a null pointer in an empty list.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("010001-010036 Fő utca 1."));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->toolTip(), QStringLiteral("Lépcsőházak tól-ig kódjai"));
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("0"));
    EXPECT_EQ(child<QPushButton>(dialog, "Button1")->text(), QStringLiteral(">>>"));
    EXPECT_EQ(child<QPushButton>(dialog, "Button1")->toolTip(),
              QStringLiteral("A kipipáltakba beírja."));

    // Only the amount keys reach the boxes.
    dialog.Edit1->clear();
    // Typed key by key, since setText does not pass through the key handling: the x is dropped and
    // 12,5 remains.
    QTest::keyClicks(dialog.Edit1, "12x,5");
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("12,5"));
    dialog.Edit2->setText(QStringLiteral("8"));
    list->item(0)->setCheckState(Qt::Checked);
    // Asked once, after the rates read: "Nem" writes nothing and keeps the dialog open.
    const QString question =
        QStringLiteral("A(z) 1 lépcsőház 1 partnerének díjai átíródnak. Folytatja?");
    const QStringList before = partnerRates();
    // One answer for each of the two clicks. The second click repeats the first with the ticks and
    // rates still in place, so a refusal must not reset the dialog.
    messages.answers = {false, true};
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{question});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(partnerRates(), before);
    messages.texts.clear();
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(messages.texts, QStringList{question});
    // 010001 gets 12.5, 8 and the 0 that Edit3 started with. 010037 lies just past the ticked
    // range and 020003 belongs to the unticked stairwell, so both keep 1.
    EXPECT_EQ(partnerRates().mid(0, 3),
              (QStringList{"010001|12.5000|8.0000|0.0000", "010037|1.0000|1.0000|1.0000",
                           "020003|1.0000|1.0000|1.0000"}));
}

TEST_F(OpeningDialogs, AnEmptiedRateBoxFailsAndTheDialogStaysOpen) {
    TForm13 dialog(nullptr, data(), messages);
    dialog.show();
    // An empty box is not read as 0, although 0 is what the box shows at the start.
    dialog.Edit3->clear();
    auto* list = child<QListWidget>(dialog, "CheckListBox1");
    list->item(0)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Checked);
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    // The failure text stands alone: the rates are read before the question, so nobody is asked
    // about a run that cannot start.
    EXPECT_EQ(messages.texts, QStringList{charges::ratesFailedText()});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(partnerRates()[0], QStringLiteral("010001|1.0000|1.0000|1.0000"));
}

TEST_F(OpeningDialogs, ARateThatIsNoNumberTakesTheFocus) {
    TForm13 dialog(nullptr, data(), messages);
    dialog.show();
    // setText can put in what the keys might not allow, so the check made on the click is what
    // gets tested here.
    dialog.Edit2->setText(QStringLiteral("1,2,3"));
    child<QListWidget>(dialog, "CheckListBox1")->item(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    // focusWidget() gives the child that last took the focus inside the dialog, even if the window
    // itself is not active, which suits an offscreen run.
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit2);
    EXPECT_EQ(partnerRates()[0], QStringLiteral("010001|1.0000|1.0000|1.0000"));
}

TEST_F(OpeningDialogs, AMissingStairwellFileIsAnnouncedAndLeavesTheListEmpty) {
    QFile::remove(QDir(work_.path()).filePath(QStringLiteral("lepcsohazak.txt")));
    TForm13 dialog(nullptr, data(), messages);
    dialog.show();
    EXPECT_EQ(child<QListWidget>(dialog, "CheckListBox1")->count(), 0);
    // Counted before the click, so the message comes from opening the dialog.
    EXPECT_EQ(messages.texts.size(), 1);
    // With no line ticked there is nothing to ask or write, and the run counts as done: the dialog
    // closes as accepted.
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(OpeningDialogs, PartnerListsRatesButtonOpensTheRatesDialogInItsMode) {
    TForm3 partners(nullptr, data(), messages);
    partners.show();
    QString title;
    // Stands in for the user in the dialog that the click opens: it keeps the title and answers
    // with Rejected, so no rates are written. It has to exist before the click.
    ScriptedDialogs script({[&](QDialog& d) {
        title = d.windowTitle();
        return int(QDialog::Rejected);
    }});
    // A click on a disabled button does nothing, and the failure would then show up only as a
    // script that did not run.
    ASSERT_TRUE(partners.Button8->isEnabled());
    QTest::mouseClick(partners.Button8, Qt::LeftButton);
    EXPECT_EQ(script.ran(), 1u);
    EXPECT_EQ(title, QStringLiteral("Előírás (Ft/m2)"));
    // The constructor takes no mode, so the partner list leaves it in handOver().
    EXPECT_EQ(handOver().DialogMode, QStringLiteral("Alap előirás"));
}

// The register's partners outside the range of nyito.txt.
const QString kOutside = QStringLiteral(
    "3 partner a tartományon kívül: egyenlegük nem kerül át\r010001, 010037, 020003");

TEST_F(OpeningDialogs, OpeningDialogFillsItsBoxesRunsAndShowsTheTotals) {
    // One balance of each sign: 100001 stands at 1234567 - 0, and 100002 at 0 - 2500, which is
    // negative. Neither is in the partner table, yet both lie within the range.
    load(QStringLiteral(
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) VALUES "
        "('1', '2010.02.01', 'a021', 1234567, 0, '100001'), ('1', '2010.02.01', 'a021', 0, 2500, "
        "'100002');"));
    TForm28 dialog(nullptr, data(), messages);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nyitás"));
    EXPECT_EQ(QStringList({dialog.Edit1->text(), dialog.Edit3->text(), dialog.Edit4->text(),
                           dialog.Edit7->text(), dialog.Edit8->text()}),
              QStringList({"NY2011", "a07001", "a07002", "100000", "199999"}));
    // The date is proposed from today's year and not read from the file.
    EXPECT_EQ(dialog.Edit2->text(),
              QDate::currentDate().toString(QStringLiteral("yyyy")) + QStringLiteral(".01.01"));
    EXPECT_TRUE(dialog.Edit5->text().isEmpty());
    EXPECT_EQ(dialog.focusWidget(), dialog.Button7);
    // The walk starts at the run button, which has the focus on opening, and takes nine steps:
    // Button8 and then the eight boxes in order.
    QWidget* w = dialog.Button7;
    QStringList order;
    // Visszavonás is left out while there is no opening to take back.
    for (int i = 0; i < 9; ++i) order << (w = nextInTabOrder(&dialog, w, true))->objectName();
    EXPECT_EQ(order, QStringList({"Button8", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6",
                                  "Edit7", "Edit8"}));

    // A fixed date keeps the expected texts and rows independent of the day of the run.
    dialog.Edit2->setText(QStringLiteral("2011.01.01"));
    QTest::mouseClick(dialog.Button7, Qt::LeftButton);
    // The notice about partners left out comes before the question, so the user knows of them when
    // deciding. The 2 in the question are the registered partners 100000 and 199999, not the two
    // that have charges here.
    EXPECT_EQ(messages.texts,
              (QStringList{kOutside,
                           QStringLiteral("A(z) 2011.01.01 nyitás 2 partner előírását cseréli le. "
                                          "Folytatja?"),
                           QStringLiteral("Nyitás vége. Nyitó tételek az előirásba. ")}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Edit5->text(), fmt::whole(1234567));
    // The negative balance is shown without its sign, as 2500, because its box already stands for
    // that side.
    EXPECT_EQ(dialog.Edit6->text(), fmt::whole(2500));
    // Each total is labelled with what it adds up, on the row of the code it was written on.
    for (const auto& [box, label, code] :
         {std::tuple{dialog.Edit5, "F.összegek (0 vagy több egyenleg)", dialog.Edit3},
          std::tuple{dialog.Edit6, "A.összegek (negatív egyenleg)", dialog.Edit4}}) {
        // The label is found through its buddy link to the total's box, so a label that merely
        // stands nearby does not count.
        QLabel* named = nullptr;
        for (QLabel* l : dialog.findChildren<QLabel*>())
            if (l->buddy() == box) named = l;
        ASSERT_NE(named, nullptr) << label;
        EXPECT_EQ(named->text(), QString::fromUtf8(label));
        // The label is centred on the row of the code box. With a box 24 high at y 100 and a label
        // 16 high, its y has to be 100 + (24 - 16) / 2 = 104.
        EXPECT_EQ(named->y(), code->y() + (code->height() - named->height()) / 2) << label;
        EXPECT_LT(code->x(), named->x());
        EXPECT_LT(named->x(), box->x());
    }
    // The old charges are gone and each balance has become one opening row: zero or more under the
    // code of Edit3, negative under that of Edit4.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT eBszam, eKkelt, eoKod, ePkod FROM eloiras ORDER BY ePkod")),
        (QStringList{"NY2011|2011.01.01|a07001|100001", "NY2011|2011.01.01|a07002|100002"}));
}

TEST_F(OpeningDialogs, OpeningRefusesABadDateWithFocusOnItAndChangesNothing) {
    // This charge lies inside the range, so a run that started in spite of the bad date would
    // replace it.
    load(QStringLiteral(
        "INSERT INTO eloiras (eBszam, eKkelt, ePkod) VALUES ('1', '2010.02.01', '100001');"));
    TForm28 dialog(nullptr, data(), messages);
    dialog.show();
    // Well formed but not in the calendar, so a check of the pattern alone would let it through.
    dialog.Edit2->setText(QStringLiteral("2011.02.30"));
    QTest::mouseClick(dialog.Button7, Qt::LeftButton);
    // The notice about partners outside the range is absent: the date is checked before it.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Hibás dátum!")});
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit2);
    EXPECT_TRUE(dialog.Edit5->text().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT eBszam FROM eloiras")), QStringList{"1"});
}

TEST_F(OpeningDialogs, AShortSettingsFileFillsNothingAndTheRunWaitsForTheBoxes) {
    load(QStringLiteral(
        "INSERT INTO eloiras (eBszam, eKkelt, ePkod) VALUES ('1', '2010.02.01', '100001');"));
    const QStringList before = books();
    // Two of the five lines. The file is replaced before the dialog is built.
    write(QStringLiteral("nyito.txt"), "NY2011\r\na07001\r\n");
    TForm28 dialog(nullptr, data(), messages);
    dialog.show();
    EXPECT_EQ(messages.texts.size(), 1);
    // Even the two values that are present are not filled in, so the user does not start from a
    // half set. Edit2 is not in the loop because its date does not come from the file.
    for (QLineEdit* box : {dialog.Edit1, dialog.Edit3, dialog.Edit4, dialog.Edit7, dialog.Edit8})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    messages.texts.clear();
    QTest::mouseClick(dialog.Button7, Qt::LeftButton);
    // Several boxes are empty, but the run stops at the first and tells one thing at a time.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Adja meg a bizonylatszámot!")});
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit1);
    EXPECT_EQ(books(), before);
}

TEST_F(OpeningDialogs, AReversedRangeIsRefusedWithFocusOnItsFirstBox) {
    TForm28 dialog(nullptr, data(), messages);
    dialog.show();
    dialog.Edit7->setText(QStringLiteral("199999"));
    dialog.Edit8->setText(QStringLiteral("100000"));
    QTest::mouseClick(dialog.Button7, Qt::LeftButton);
    // The reversed range is caught before the notice and the question, both of which depend on the
    // range.
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("A kezdő partnerkód (199999) nagyobb a záró partnerkódnál "
                                         "(100000)!")});
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit7);
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM nyitas")).isEmpty());
}

TEST_F(OpeningDialogs, TheQuestionBeforeTheRunNamesDateAndPartnersAndNemChangesNothing) {
    // Only 100000 has a charge, yet the question below still says 2 partners: it counts the
    // registered partners in the range.
    load(
        QStringLiteral("INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES "
                       "('1', '2010.02.01', 'a021', 500, '100000');"));
    const QStringList before = books();
    TForm28 dialog(nullptr, data(), messages);
    dialog.show();
    dialog.Edit2->setText(QStringLiteral("2011.01.01"));
    const QString question =
        QStringLiteral("A(z) 2011.01.01 nyitás 2 partner előírását cseréli le. Folytatja?");
    // The notice about partners outside does not use up an answer, so this one reaches the
    // question.
    messages.answers = {false};
    QTest::mouseClick(dialog.Button7, Qt::LeftButton);
    EXPECT_EQ(messages.texts, (QStringList{kOutside, question}));
    EXPECT_EQ(books(), before);
    EXPECT_TRUE(dialog.Edit5->text().isEmpty());
    EXPECT_TRUE(dialog.isVisible());

    messages.texts.clear();
    messages.answers = {true};
    QTest::mouseClick(dialog.Button7, Qt::LeftButton);
    EXPECT_EQ(messages.texts,
              (QStringList{kOutside, question,
                           QStringLiteral("Nyitás vége. Nyitó tételek az előirásba. ")}));
    EXPECT_EQ(dialog.Edit5->text(), fmt::whole(500));
    // One row: 199999 is in the range but has no charge, so it gets no opening row.
    EXPECT_EQ(rows(QStringLiteral("SELECT eBszam, eoKod, ePkod FROM eloiras")),
              QStringList{"NY2011|a07001|100000"});
}

TEST_F(OpeningDialogs, VisszavonasTakesBackTheLastOpeningAfterItsQuestion) {
    // One charge inside the range and one outside, so the undo is checked for both.
    load(
        QStringLiteral("INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES "
                       "('1', '2010.02.01', 'a021', 500, '100000'), "
                       "('2', '2010.03.01', 'a021', 70, '300000');"));
    const QStringList before = books();
    TForm28 dialog(nullptr, data(), messages);
    dialog.show();
    // Nothing to take back yet.
    EXPECT_FALSE(dialog.Button9->isEnabled());
    dialog.Edit2->setText(QStringLiteral("2011.01.01"));
    QTest::mouseClick(dialog.Button7, Qt::LeftButton);
    // A finished run leaves one row in nyitas, which is what the undo needs to find.
    ASSERT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM nyitas")), QStringList{"1"});
    // The button follows the run at once, without the dialog being opened again.
    ASSERT_TRUE(dialog.Button9->isEnabled());

    const QString question = QStringLiteral(
        "A(z) 2011.01.01 nyitás visszavonása visszahozza az általa lecserélt előírásokat, és "
        "törli a nyitó előírásait. Folytatja?");
    messages.texts.clear();
    messages.answers = {false};
    QTest::mouseClick(dialog.Button9, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{question});
    // The opening is still recorded after "Nem", so the undo can be asked for again in the same
    // dialog.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM nyitas")), QStringList{"1"});

    messages.texts.clear();
    messages.answers = {true};
    QTest::mouseClick(dialog.Button9, Qt::LeftButton);
    EXPECT_EQ(messages.texts,
              (QStringList{question, QStringLiteral("A(z) 2011.01.01 nyitás visszavonva: a "
                                                    "lecserélt előírások visszakerültek, az "
                                                    "időszak ismét nyitott.")}));
    // The partner outside the range has its charge back too.
    EXPECT_EQ(books(), before);
    // The opening's row went with the undo, so there is nothing left to take back a second time.
    EXPECT_FALSE(dialog.Button9->isEnabled());
}

}  // namespace
