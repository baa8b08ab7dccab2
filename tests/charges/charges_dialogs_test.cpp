// The charges list and editor, the template list and row editor, and the generation, dating and
// posting dialogs offscreen: boxes, focus, messages and the stored rows.
#include "charges/charge_editor_dialog.h"
#include "charges/charge_list_dialog.h"
#include "charges/template_list_dialog.h"
#include "charges/template_operations.h"
#include "charges/template_posting.h"
#include "charges/template_run_dialogs.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"
#include "widgets/db_grid.h"
#include "widgets/edit_checks.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include "widgets/date_box.h"

namespace {

// Drives the dialogs as a user would and then compares boxes, recorded messages and stored rows.
// Each test starts from the same small set of partners, column codes and charges, opens a list or
// dialog on the shared data module, and takes its prompts through a recording message object.
// Modal dialogs are handled by a ScriptedDialogs list whose entries run in the order the dialogs
// open, so a picker opened from inside an editor takes the next entry while the editor's own entry
// is still running. Queries such as ZQ70 and ZQ100 and the handOver() record are shared between
// dialogs, so the row one dialog leaves current is what the next one sees.
class ChargeDialogs : public DbTest {
  protected:
    void SetUp() override {
        // The base set-up has to come first, since load() writes into the database it prepares.
        // The rows are chosen for their edges: charge numbers 9, 10 and 11 sort differently as
        // text and as numbers, two charges share number 10, and charge 11 belongs to partner 999,
        // who does not exist. The expected numbers, totals and row counts in the tests all rest on
        // these rows, so a change here reaches most of them.
        DbTest::SetUp();
        load(QStringLiteral(
            "INSERT INTO partner (pKod, pCim, pTulajnev, pm2, pFeluj, pUzem, pTart) VALUES"
            " ('100', 'Akác u. 1.', 'Bíró Béla', 80, 25, 10.5, 0), ('101', 'Béke tér 2.', 'Kovács "
            "Anna', 53.37, 12.5, 1, 2);"
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'Felújítási előírás'), ('a021', "
            "'Üzemeltetési előírás'),"
            " ('a022', 'Tartalék előírás');"
            "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) VALUES"
            " ('9', '2010.03.01', 'a021', 10, 0, '101'), ('10', '2010.01.01', 'f011', 0, 250, "
            "'100'),"
            " ('10', '2010.02.01', 'f011', 2000, 0, '100'), ('11', '2010.02.01', 'f011', 5, 0, "
            "'999');"));
    }
    // Reads the title from the model, not from the painted header, so a column scrolled out of
    // view can be checked too.
    static QString header(DBGrid* grid, int column) {
        return grid->model()->headerData(column, Qt::Horizontal).toString();
    }
    // Collects every text in texts, questions included, and replies to questions from answers in
    // order. Texts pile up through a test, so a step that compares the whole list has to clear it
    // first.
    RecordingMessages messages;
};

}  // namespace

TEST_F(ChargeDialogs, ChargesListShowsEveryColumnAndSortsByItsTitles) {
    // Three of the four seeded charges can appear here, because charge 11 has no partner to join.
    TForm19 list(nullptr, data(), messages);
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Előírás"));
    EXPECT_EQ(list.Label1->text(), QStringLiteral("Feladott tételek listája"));
    EXPECT_EQ(list.Label2->text(), charges::kOpeningCaption);
    EXPECT_EQ(list.PageControl1->tabText(0), QStringLiteral("Előírások"));
    EXPECT_EQ(list.PageControl1->currentIndex(), 0);
    // The charge's columns, then the column code's, then the partner's; the orphan is not listed.
    EXPECT_EQ(header(list.DBGrid1, 0), QStringLiteral("eID"));
    EXPECT_EQ(header(list.DBGrid1, 7), QStringLiteral("oID"));
    EXPECT_EQ(header(list.DBGrid1, 9), QStringLiteral("oMegn"));
    // Written as a sum of the three joined tables, so a column added to one of them changes one
    // term.
    EXPECT_EQ(list.DBGrid1->model()->columnCount(), 7 + 5 + 16);
    EXPECT_EQ(list.DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(list.DBGrid1->cellText(0, 1), QStringLiteral("10")) << "charge numbers in text order";
    EXPECT_TRUE(child<QLabel>(list, "Partner_pKod")->text().isEmpty())
        << "the partner query was never opened";

    // A real click on the date's title.
    QHeaderView* titles = list.DBGrid1->horizontalHeader();
    // The position comes from the header itself, five pixels inside the section, so the click hits
    // the date title whatever the column widths are. The later title clicks are emitted as signals
    // and test just the list's reaction to them.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(list.Label2->text(), QStringLiteral("Előírás lista, dátum szerint"));
    EXPECT_EQ(list.DBGrid1->cellText(0, 2), QStringLiteral("2010.01.01"));
    Q_EMIT list.DBGrid1->titleClicked(4, QStringLiteral("eFosszeg"), false);
    EXPECT_EQ(list.Label2->text(), QStringLiteral("Előírás lista, dátum szerint"))
        << "an amount does not sort";
    // Caption and rows are checked together: a refused sort must leave both as the date sort set
    // them.
    EXPECT_EQ(list.DBGrid1->cellText(0, 2), QStringLiteral("2010.01.01"));
    Q_EMIT list.DBGrid1->titleClicked(6, QStringLiteral("ePkod"), false);
    EXPECT_EQ(list.Label2->text(), QStringLiteral("Előírás lista, partner szerint"));

    // Delete at once, without a question.
    data().ZQ70.first();
    QTest::mouseClick(list.Button1, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{charges::kDeleted});
    EXPECT_EQ(list.DBGrid1->model()->rowCount(), 2);
}

TEST_F(ChargeDialogs, NewChargeThroughTheEditorAndThePartnerPicker) {
    TForm19 list(nullptr, data(), messages);
    list.show();
    // Two entries for one button click: the first is the editor, the second the partner picker
    // that opens from the double click on Edit3 while the first is still running.
    ScriptedDialogs script(
        {[&](QDialog& d) {
             auto& e = static_cast<TForm20&>(d);
             // Focus events reach a widget when its window is active, and offscreen nobody
             // activates it. Without this, the steps that depend on entering and leaving a box
             // would not run as they do for a user.
             QApplication::setActiveWindow(&e);
             EXPECT_EQ(e.windowTitle(), QStringLiteral("Előírások"));
             // The next number follows the highest one by value: as text, "9" would be the highest
             // and the result would be 10. Charge 11 counts although the list cannot show it.
             EXPECT_EQ(e.Edit7->text(), QStringLiteral("12")) << "after 9, 10 and 11";
             EXPECT_EQ(e.Edit4->text(), QStringLiteral("0"));
             EXPECT_TRUE(e.Edit6->text().isEmpty());
             EXPECT_FALSE(e.Edit8->isVisible());
             EXPECT_TRUE(e.Edit7->isReadOnly());
             e.Button2Click();
             EXPECT_EQ(messages.texts.value(0), QStringLiteral("Nincs megadva a dátum!"));
             EXPECT_EQ(e.focusWidget(), e.Edit1);
             // The stray x is dropped while typing and the rest goes through, so the box ends with
             // a well-formed date. The b typed into the code box below is dropped in the same way.
             QTest::keyClicks(e.Edit1, QStringLiteral("2010.05.x01"));
             EXPECT_EQ(e.Edit1->text(), QStringLiteral("2010.05.01"));
             QTest::keyClick(e.Edit1, Qt::Key_Return);
             EXPECT_EQ(e.focusWidget(), e.Edit2);
             QTest::keyClicks(e.Edit2, QStringLiteral("f0b11"));
             EXPECT_EQ(e.Edit2->text(), QStringLiteral("f011"));
             // Edit2 holds what is typed and the hidden Edit8 the code accepted when the box is
             // left. OK is refused while Edit8 is still empty, even though Edit2 already reads
             // f011.
             e.Button2Click();  // typed, but the box was never left
             EXPECT_EQ(messages.texts.value(1), QStringLiteral("Nincs kiválasztva az oszlopkód!"));
             // Return leaves the box, which looks the code up, shows its name, fills Edit8 and
             // moves on to the partner box.
             QTest::keyClick(e.Edit2, Qt::Key_Return);
             EXPECT_EQ(e.Label1->text(), QStringLiteral("Felújítási előírás"));
             EXPECT_EQ(e.Edit8->text(), QStringLiteral("f011"));
             EXPECT_EQ(e.focusWidget(), e.Edit3);
             QTest::mouseDClick(e.Edit3, Qt::LeftButton);
             // The picker was a window of its own, so the editor is made active again before focus
             // is checked and more keys are sent.
             QApplication::setActiveWindow(&e);
             EXPECT_EQ(e.Edit3->text(), QStringLiteral("101"));
             EXPECT_EQ(e.Edit9->text(), QStringLiteral("101"));
             EXPECT_EQ(e.Label6->text(), QStringLiteral("Béke tér 2."));
             EXPECT_EQ(e.Label7->text(), QStringLiteral("Kovács Anna"));
             EXPECT_EQ(e.focusWidget(), e.Edit3);
             e.Edit4->setFocus();
             // The amount box starts with 0. Selecting it first makes the typed digits replace
             // that 0 instead of joining it.
             e.Edit4->selectAll();
             QTest::keyClicks(e.Edit4, QStringLiteral("1500"));
             QTest::keyClick(e.Edit4, Qt::Key_Return);
             EXPECT_EQ(e.focusWidget(), e.Button2) << "leaving the amount goes on to OK";
             QTest::keyClick(e.Button2, Qt::Key_Return);
             return d.result();
         },
         [&](QDialog& d) {
             // The choice is handed back through the shared query: the picker's OK takes the row
             // on which ZQ30 stands, so moving the query stands for clicking a row in the grid.
             data().ZQ30.locate(QStringLiteral("pKod"), QStringLiteral("101"));
             QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
             return d.result();
         }});
    QTest::mouseClick(list.Button2, Qt::LeftButton);
    EXPECT_EQ(script.ran(), 2u);
    // The two refusals above are all that was said: the final save gives no message of its own.
    EXPECT_EQ(messages.texts.size(), 2) << messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(handOver().SavedChargeNo, QStringLiteral("12"));
    const Query& q = data().ZQ70;
    EXPECT_EQ(q.text(QStringLiteral("eBszam")), QStringLiteral("12"))
        << "the list stands on the new charge";
    EXPECT_EQ(q.text(QStringLiteral("eKkelt")), QStringLiteral("2010.05.01"));
    // The 1500 must be on one side alone. A new charge with an f code takes the lower amount,
    // eAosszeg, and leaves eFosszeg at zero.
    EXPECT_EQ(q.number(QStringLiteral("eFosszeg")), 0.0);
    EXPECT_EQ(q.number(QStringLiteral("eAosszeg")), 1500.0) << "f: the lower amount";
    // Three listed charges plus the new one, which is listed because partner 101 exists.
    EXPECT_EQ(list.DBGrid1->model()->rowCount(), 4);
    EXPECT_EQ(child<QLabel>(list, "Partner_pTulajnev")->text(), QStringLiteral("Kovács Anna"))
        << "the Partner page shows where the picker left the partner query";
}

TEST_F(ChargeDialogs, AChangeKeepsItsSideUnlessTheCodeLetterChanges) {
    TForm19 list(nullptr, data(), messages);
    list.show();
    Query& q = data().ZQ70;
    // In text order the rows are 10 of January, 10 of February and 9, so index 1 is the February
    // charge of 2000. It has an f code but its amount is on the upper side, which the rule for new
    // charges would not give.
    q.setRow(1);  // number 10, f011, the upper amount 2000: a posted template charge
    // Two charges carry number 10, so the number cannot tell them apart. The row is followed by
    // its eID.
    const QString postedId = q.text(QStringLiteral("eID"));
    // The first entry answers the first press of Button3 and the second the press after the move
    // to row 0, so the entries must stay in the order of the clicks below.
    ScriptedDialogs script({[&](QDialog& d) {
                                auto& e = static_cast<TForm20&>(d);
                                EXPECT_EQ(e.windowTitle(), QStringLiteral("Előírás módositás"));
                                EXPECT_EQ(e.Edit6->text(), postedId);
                                EXPECT_EQ(e.Edit7->text(), QStringLiteral("10"));
                                EXPECT_EQ(e.Edit1->text(), QStringLiteral("2010.02.01"));
                                EXPECT_EQ(e.Edit8->text(), QStringLiteral("f011"));
                                EXPECT_EQ(e.Edit9->text(), QStringLiteral("100"));
                                EXPECT_EQ(e.Edit4->text(), QStringLiteral("2000"));
                                EXPECT_EQ(e.Label1->text(), QStringLiteral("Felújítási előírás"));
                                EXPECT_EQ(e.Label7->text(), QStringLiteral("Bíró Béla"));
                                // A save without any edit is the case at risk: if the side were
                                // worked out again from the letter f, the 2000 would move to the
                                // lower amount.
                                e.Button2Click();  // saved unchanged
                                return d.result();
                            },
                            [&](QDialog& d) {
                                auto& e = static_cast<TForm20&>(d);
                                QApplication::setActiveWindow(&e);
                                EXPECT_EQ(e.Edit4->text(), QStringLiteral("250"));
                                e.Edit2->setFocus();
                                // The box already holds f011 and must be emptied, or the new code
                                // would be typed onto the old one.
                                e.Edit2->clear();
                                QTest::keyClicks(e.Edit2, QStringLiteral("a021"));
                                // Leaving the box makes the new code count: the name changes to
                                // that of a021, and the save that follows works with the new
                                // letter.
                                QTest::keyClick(e.Edit2, Qt::Key_Return);
                                EXPECT_EQ(e.Label1->text(), QStringLiteral("Üzemeltetési előírás"));
                                e.Button2Click();
                                return d.result();
                            }});
    QTest::mouseClick(list.Button3, Qt::LeftButton);
    EXPECT_EQ(q.text(QStringLiteral("eID")), postedId) << "the list stands on the changed row";
    EXPECT_EQ(q.number(QStringLiteral("eFosszeg")), 2000.0) << "the amount stays on its side";
    EXPECT_EQ(q.number(QStringLiteral("eAosszeg")), 0.0);
    EXPECT_EQ(child<QLabel>(list, "Partner_pCim")->text(), QStringLiteral("Akác u. 1."));

    q.setRow(0);  // number 10, f011, the lower amount 250
    QTest::mouseClick(list.Button3, Qt::LeftButton);
    EXPECT_EQ(q.text(QStringLiteral("eoKod")), QStringLiteral("a021"));
    // Both sides are checked, since a save that wrote 250 to the upper amount without clearing the
    // lower one would charge it twice.
    EXPECT_EQ(q.number(QStringLiteral("eFosszeg")), 250.0) << "f -> a moves the amount up";
    EXPECT_EQ(q.number(QStringLiteral("eAosszeg")), 0.0);
    // All four seeded rows are counted, the unlisted charge 11 among them, so a change that
    // inserted a second row would show up as five.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM eloiras")), 4)
        << "changes replace their rows";
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(ChargeDialogs, EditorTabOrderAndTheTemplateEditorsCaptions) {
    // The editor takes its mode from the shared hand-over record, which a list normally fills in.
    // With no list here, it has to be set before the dialog is constructed. The same holds for the
    // template editor below.
    handOver().DialogMode = charges::chargeTable().newMode;
    TForm20 charge(nullptr, data(), messages);
    // The picker buttons ("Oszlopkód", "Partner") are for the mouse: Tab passes over them.
    QWidget* order[] = {charge.Edit1,   charge.Edit2,   charge.Edit3, charge.Edit4,
                        charge.Button2, charge.Button3, charge.Edit6, charge.Edit7};
    // Compares neighbours in the chain, seven pairs for eight widgets. The number boxes Edit6 and
    // Edit7 come after the buttons, and the step from the last widget back to the first is not
    // checked.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_EQ(nextInTabOrder(&charge, order[i], true), order[i + 1]) << i;
    EXPECT_EQ(charge.Button1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(charge.Button4->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(charge.Button2->toolTip(), QStringLiteral("Adat letárolás. Ablak bezárás."));
    EXPECT_TRUE(charge.Button1->toolTip().isEmpty());
    // The charge editor must not have this label at all, while the template editor below must.
    EXPECT_EQ(charge.findChild<QLabel*>(QStringLiteral("Label9")), nullptr);

    handOver().DialogMode = charges::templateTable().newMode;
    TForm18 row(nullptr, data(), messages);
    EXPECT_EQ(row.windowTitle(), QStringLiteral("Új havi (sablon) előírás bevitel"));
    EXPECT_EQ(child<QLabel>(row, "Label8")->text(), QStringLiteral("Oszlopkód"));
    EXPECT_EQ(child<QLabel>(row, "Label9")->text(), QStringLiteral("Partnerkód"));
}

TEST_F(ChargeDialogs, TemplateListGeneratesDatesAndPostsAMonth) {
    TForm14 list(nullptr, data(), messages);
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Havi előírás sablon"));
    EXPECT_EQ(list.Label1->text(), QStringLiteral("Sablon (egy) havi előírás tételek"));
    EXPECT_EQ(list.PageControl1->tabText(0), QStringLiteral("Havi előírás"));
    QPushButton* row[] = {list.Button4, list.Button6, list.Button7, list.Button2,
                          list.Button3, list.Button1, list.Button5};
    const char* captions[] = {"Nyitó",   "Dátum beírása", "Feladás", "Új",
                              "Módosít", "Töröl",         "Mégsem"};
    // The array is in the expected order from left to right, so comparing each x with the one
    // before checks the layout as well as the captions.
    for (size_t i = 0; i < std::size(row); ++i) {
        EXPECT_EQ(row[i]->text(), QString::fromUtf8(captions[i]));
        if (i > 0) {
            EXPECT_LT(row[i - 1]->x(), row[i]->x()) << captions[i];
        }
    }
    EXPECT_EQ(header(list.DBGrid1, 0), QStringLiteral("Előírás száma"));
    EXPECT_EQ(header(list.DBGrid1, 8), QStringLiteral("Tulaj.neve"));

    // A leftover template row gives the generation something to replace, so that it has to ask.
    // Its number 7 makes it easy to find again after the refusal.
    load(
        QStringLiteral("INSERT INTO meloiras (lBszam, loKod, lFosszeg, lPkod) VALUES ('7', "
                       "'a021', 99, '100');"));
    // Entries in opening order: generation, the code picker opened from it, dating, a posting that
    // succeeds, and a second posting that is refused. Buttons 4, 6, 7 and 7 are pressed below in
    // that order.
    ScriptedDialogs script({
        [&](QDialog& d) {
            auto& g = static_cast<TForm15&>(d);
            EXPECT_EQ(g.windowTitle(), QStringLiteral("Sablon (nyitó) előírás"));
            EXPECT_EQ(g.Edit1->toolTip(), QStringLiteral("Dupla klikkre oszlopkód ablak nyitás"));
            EXPECT_TRUE(g.Edit1->text().isEmpty());
            // The picker entry runs to its end inside this double click, so Edit1 can be checked
            // on the very next line.
            QTest::mouseDClick(g.Edit1, Qt::LeftButton);
            EXPECT_EQ(g.Edit1->text(), QStringLiteral("f011"));
            QTest::keyClicks(g.Edit2, QStringLiteral("a021x"));
            QTest::keyClicks(g.Edit3, QStringLiteral("a022"));
            EXPECT_EQ(g.Edit2->text(), QStringLiteral("a021"));
            // Asked once, naming the rows replaced: "Nem" keeps the template and the dialog.
            const QString question =
                QStringLiteral("A havi előírássablon (1 sor) helyébe az új lép. Folytatja?");
            // One reply for each press of Button5 below: the first refuses, the second agrees.
            messages.answers = {false, true};
            QTest::mouseClick(g.Button5, Qt::LeftButton);
            EXPECT_EQ(messages.texts, QStringList{question});
            EXPECT_TRUE(d.isVisible());
            // The refusal must come before anything is deleted, so the old row is looked for while
            // the dialog is still open.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM meloiras WHERE lBszam = "
                                           "'7'")),
                      1);
            // Cleared so that the second press is compared by itself: the question again, then the
            // report.
            messages.texts.clear();
            QTest::mouseClick(g.Button5, Qt::LeftButton);
            EXPECT_EQ(messages.texts,
                      (QStringList{question, QStringLiteral("2 partner előírása elkészült")}));
            messages.texts.clear();
            return d.result();
        },
        [&](QDialog& d) {  // the column-code picker
            data().ZQ110.locate(QStringLiteral("oKod"), QStringLiteral("f011"));
            QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
            return d.result();
        },
        [&](QDialog& d) {
            auto& t = static_cast<TForm16&>(d);
            EXPECT_EQ(t.windowTitle(), QStringLiteral("Előírás dátuma"));
            EXPECT_EQ(t.DateTimePicker1->date(), QDate::currentDate());
            // Typed as people type it; a day that does not exist writes nothing.
            t.DateTimePicker1->setFocus();
            // Selects the whole date first, so the typed text replaces today's date.
            QTest::keyClick(t.DateTimePicker1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(t.DateTimePicker1, QStringLiteral("2010.02.30"));
            QTest::mouseClick(t.Button5, Qt::LeftButton);
            EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Hibás dátum!")});
            EXPECT_TRUE(t.isVisible());
            // Six undated rows are two partners times three codes. All six must still be undated,
            // so the refused date was not written to a part of them.
            EXPECT_EQ(
                count(QStringLiteral("SELECT COUNT(*) AS n FROM meloiras WHERE lKkelt IS NULL")),
                6);
            messages.texts.clear();
            QTest::keyClick(t.DateTimePicker1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(t.DateTimePicker1, QStringLiteral("2010.05.01"));
            QTest::mouseClick(t.Button5, Qt::LeftButton);
            EXPECT_EQ(t.DateTimePicker1->text(), QStringLiteral("2010.05.01"));
            return d.result();
        },
        [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Havi előírás feladása"));
            QTest::mouseClick(static_cast<TForm17&>(d).Button5, Qt::LeftButton);
            EXPECT_EQ(messages.texts,
                      QStringList{QStringLiteral("6 előírás feladva 2010.05.01 dátummal")});
            messages.texts.clear();
            return d.result();
        },
        [&](QDialog& d) {
            QTest::mouseClick(static_cast<TForm17&>(d).Button5, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible()) << "a refused posting leaves the dialog open";
            // The refusal names the month, not the day, and the six charges already posted for it.
            EXPECT_EQ(messages.texts,
                      QStringList{charges::alreadyPostedText(QStringLiteral("2010.05"), 6)});
            // The dialog stayed open after the refusal, so it has to be closed here for the click
            // that opened it to return.
            QTest::mouseClick(static_cast<TForm17&>(d).Button1, Qt::LeftButton);
            return d.result();
        },
    });
    QTest::mouseClick(list.Button4, Qt::LeftButton);
    // An assertion that ends the test, because the cells read next would not exist if the
    // generation had failed. It also shows that the leftover row 7 is gone, or there would be
    // seven.
    ASSERT_EQ(list.DBGrid1->model()->rowCount(), 6);
    EXPECT_EQ(list.DBGrid1->cellText(0, 0), QStringLiteral("12")) << "after the charges up to 11";
    EXPECT_EQ(list.DBGrid1->cellText(0, 2), QStringLiteral("f011"));
    // 80 x 25 = 2000 for partner 100. A generated row with an f code has its amount on the upper
    // side, unlike one entered by hand.
    EXPECT_EQ(list.DBGrid1->cellText(0, 4), QStringLiteral("2000"));
    EXPECT_TRUE(list.DBGrid1->cellText(0, 1).isEmpty()) << "undated";
    EXPECT_TRUE(list.DBGrid1->cellText(0, 3).isEmpty()) << "the bare template has no names";
    // Partner 100 fills rows 0 to 2, one for each code, so row 3 is the first of partner 101.
    EXPECT_EQ(list.DBGrid1->cellText(3, 4), QStringLiteral("667")) << "53,37 x 12,5 = 667,125";
    QTest::mouseClick(list.Button6, Qt::LeftButton);
    EXPECT_EQ(list.DBGrid1->cellText(5, 1), QStringLiteral("2010.05.01"));
    QTest::mouseClick(list.Button7, Qt::LeftButton);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) AS n FROM eloiras WHERE eKkelt = '2010.05.01'")), 6);
    QTest::mouseClick(list.Button7, Qt::LeftButton);
    // Still six: the refused second posting added nothing to the charges.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) AS n FROM eloiras WHERE eKkelt = '2010.05.01'")), 6);
    EXPECT_EQ(script.ran(), 5u);

    // A sort switches from the bare template to the joined list, so the column for the code's
    // name, empty until now, is filled.
    Q_EMIT list.DBGrid1->titleClicked(0, QStringLiteral("lBszam"), false);
    EXPECT_EQ(list.Label2->text(), QStringLiteral("Partner lista, bizonylat szerint"));
    EXPECT_EQ(list.DBGrid1->cellText(0, 3), QStringLiteral("Felújítási előírás"));
    Q_EMIT list.DBGrid1->titleClicked(4, QStringLiteral("lFosszeg"), false);
    EXPECT_EQ(list.Label2->text(), QStringLiteral("Partner lista, bizonylat szerint"));
}

TEST_F(ChargeDialogs, AGeneratedRowIsChangedAndANewRowAdded) {
    TForm14 list(nullptr, data(), messages);
    list.show();
    // Calls the generation directly instead of through its dialog. The list shows the result
    // because both work on the same data module. Without two generated partners the rest has no
    // meaning, hence the assertion.
    ASSERT_EQ(charges::generateTemplate(data(), messages, QStringLiteral("f011"),
                                        QStringLiteral("a021"), QStringLiteral("a022"))
                  .partners,
              2);
    // Drops what the generation reported, since the first entry below compares the complete list
    // of messages.
    messages.texts.clear();
    data().ZQ100.first();  // the bare template: renovation of partner 100, upper 2000, no date
    ScriptedDialogs script(
        {[&](QDialog& d) {
             auto& e = static_cast<TForm18&>(d);
             EXPECT_EQ(e.windowTitle(), QStringLiteral("Havi (sablon) előírás módosítás"));
             EXPECT_TRUE(e.Edit1->text().isEmpty());
             EXPECT_EQ(e.Edit4->text(), QStringLiteral("2000"));
             EXPECT_EQ(e.Label1->text(), QStringLiteral("Felújítási előírás"));
             EXPECT_EQ(e.Label7->text(), QStringLiteral("Bíró Béla"));
             // A generated row has no date yet, so the first OK is refused and the editor stays
             // open for the date to be filled in.
             e.Button2Click();
             EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Nincs megadva a dátum!")});
             e.Edit1->setText(QStringLiteral("2010.05.01"));
             e.Button2Click();
             return d.result();
         },
         [&](QDialog& d) {
             auto& e = static_cast<TForm18&>(d);
             EXPECT_EQ(e.windowTitle(), QStringLiteral("Új havi (sablon) előírás bevitel"));
             EXPECT_EQ(e.Edit7->text(), QStringLiteral("14"))
                 << "after the charges up to 11 and the generated 12 and 13";
             e.Edit1->setText(QStringLiteral("2010.05.01"));
             e.Edit2->setText(QStringLiteral("f011"));
             // setText does not go through leaving the box, so no lookup fills the accepted codes.
             // Edit8 and Edit9 are therefore set by hand next to the visible Edit2 and Edit3.
             e.Edit8->setText(QStringLiteral("f011"));
             e.Edit3->setText(QStringLiteral("101"));
             e.Edit9->setText(QStringLiteral("101"));
             e.Edit4->setText(QStringLiteral("1500"));
             e.Button2Click();
             return d.result();
         }});
    QTest::mouseClick(list.Button3, Qt::LeftButton);
    const Query& q = data().ZQ100;
    EXPECT_EQ(q.text(QStringLiteral("lBszam")), QStringLiteral("12"));
    EXPECT_EQ(q.text(QStringLiteral("lKkelt")), QStringLiteral("2010.05.01"));
    EXPECT_EQ(q.number(QStringLiteral("lFosszeg")), 2000.0) << "a generated f011 row stays upper";
    EXPECT_EQ(q.text(QStringLiteral("oMegn")), QStringLiteral("Felújítási előírás"))
        << "the save reloads the joined list";
    EXPECT_EQ(handOver().SavedTemplateNo, QStringLiteral("12"));
    QTest::mouseClick(list.Button2, Qt::LeftButton);
    EXPECT_EQ(handOver().SavedTemplateNo, QStringLiteral("14"));
    EXPECT_EQ(q.number(QStringLiteral("lAosszeg")), 1500.0) << "a new f011 row follows the rule";
    // Six generated rows and the one added by hand. The changed row replaced itself.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM meloiras")), 7);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM sorszam WHERE sEsorszam = '14'")), 1)
        << "a hand row moves the counter on to its number: the next generation starts after it";
}

// "Utolsó" on a long list shows its end without reading what lies before it; scrolling back up
// to the rows not read reads them, and the rows in view stay where they are.
TEST_F(ChargeDialogs, ALongListShowsItsEndAndScrollsBackOverWhatWasNotRead) {
    // Sixty blocks of fifty give 3000 charges, numbered from 0 x 50 + 0 + 1 = 1 to 59 x 50 + 49 +
    // 1 = 3000. The leading X sorts after the digits, so they follow the three listed seed charges
    // and the list has 3003 rows. The zero padding keeps text order equal to number order.
    load(QStringLiteral(
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod)"
        " WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 59)"
        " SELECT CONCAT('X', LPAD(a.i * 50 + b.i + 1, 5, '0')), '2011.01.01', 'a021', 1, 0, '100'"
        " FROM n AS a JOIN n AS b ON b.i < 50"));
    TForm19 list(nullptr, data(), messages);
    list.resize(1000, 600);
    list.show();
    // The rows read at the start are counted next, so the window must be up first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    Query& q = data().ZQ70;
    DBGrid* grid = list.DBGrid1;
    const int head = q.rowsRead();
    // If the whole list had been read on opening, there would be no unread middle and the checks
    // below would prove nothing.
    ASSERT_LT(head, 3003);
    QTest::mouseClick(list.findChild<QToolButton*>(QStringLiteral("Last")), Qt::LeftButton);
    EXPECT_EQ(q.text(QStringLiteral("eBszam")), QStringLiteral("X03000"));
    EXPECT_EQ(grid->currentIndex().row(), q.row());
    EXPECT_LT(q.rowsRead(), 3003) << "the rows between were not read";
    const int readAtLast = q.rowsRead();

    // The first row read from the end at the top of the view, the last row of the start below it.
    grid->scrollTo(grid->model()->index(head, 0), QAbstractItemView::PositionAtTop);
    const int top = grid->rowAt(0);
    // Remembered by its text, because rows read into the gap push the later ones to higher
    // indexes. The same row is then found again by asking which row is at the top.
    const QString shown = grid->cellText(top, 0);
    // Painting and a pass through the event loop let the grid read what the scroll asked for
    // before the count is compared.
    grid->viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_GT(q.rowsRead(), readAtLast);
    EXPECT_EQ(grid->cellText(grid->rowAt(0), 0), shown) << "the view moved with its rows";
    EXPECT_EQ(q.text(QStringLiteral("eBszam")), QStringLiteral("X03000"))
        << "the current row stays";
    // The current row's index may have grown with the rows put in before it, so grid and query
    // must have moved together.
    EXPECT_EQ(grid->currentIndex().row(), q.row());
    // Row by row back from the end, every number once, in order.
    for (int n = 2999; n >= 1; --n) {
        q.prior();
        ASSERT_EQ(q.text(QStringLiteral("eBszam")),
                  QStringLiteral("X%1").arg(n, 5, 10, QLatin1Char('0')));
    }
    q.prior();
    // The seed charges stand in text order 10, 10, 9, so the row just before X00001 is 9.
    EXPECT_EQ(q.text(QStringLiteral("eBszam")), QStringLiteral("9"));
    // 3000 + 3: the full list has now been read, and a row counted twice would make the total
    // larger.
    EXPECT_EQ(q.rowsRead(), 3003);
}

// The posting dialog shows the last posting and takes it back after a question ("Nem" by default);
// a month posted for some partners is offered for the rest.
TEST_F(ChargeDialogs, ThePostingDialogShowsAndTakesBackTheLastPosting) {
    ASSERT_EQ(charges::generateTemplate(data(), messages, QStringLiteral("f011"),
                                        QStringLiteral("a021"), QStringLiteral("a022"))
                  .partners,
              2);
    // A false result here goes with a date that was written: the posting below carries it.
    ASSERT_FALSE(charges::dateTemplate(data(), messages, QDate(2010, 5, 1)));
    {
        // This dialog lives in its own block so that the posting is done and the dialog gone
        // before a second one is built. The last posting is already shown here without show(), so
        // it is filled in on construction, and a new dialog is needed to see the new posting.
        TForm17 post(nullptr, data(), messages);
        EXPECT_EQ(post.LastPosting->text(), QStringLiteral("Még nincs feladás."));
        EXPECT_FALSE(post.Button2->isEnabled());
        EXPECT_EQ(post.Button2->text(), QStringLiteral("Feladás visszavonása"));
        post.Button5Click();
    }
    const QStringList posted = rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID"));
    // Four seeded charges and six posted ones. The complete rows are kept, so the refusal below
    // can be checked for changed values as well as for the count.
    ASSERT_EQ(posted.size(), 10);
    messages.texts.clear();

    TForm17 post(nullptr, data(), messages);
    post.show();
    // The sum is taken from the rounded rows: 2000 + 840 + 0 for partner 100 and 667 + 53 + 107
    // for partner 101 make 3667. The row of zero still counts as one of the six. The part in
    // brackets is left out of the comparison.
    EXPECT_TRUE(post.LastPosting->text().startsWith(
        QStringLiteral("Utolsó feladás: 2010.05.01, 6 előírás, 3 667 Ft (")))
        << post.LastPosting->text().toStdString();
    EXPECT_TRUE(post.Button2->isEnabled());
    messages.answers = {false};
    QTest::mouseClick(post.Button2, Qt::LeftButton);
    EXPECT_TRUE(post.isVisible()) << "Nem: nothing taken back";
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID")), posted);
    messages.answers = {true};
    QTest::mouseClick(post.Button2, Qt::LeftButton);
    EXPECT_FALSE(post.isVisible());
    // The questions were recorded too, so the report is looked for at the end of the list.
    EXPECT_EQ(messages.texts.last(),
              QStringLiteral("A(z) 2010.05.01 feladás visszavonva: 6 előírás törölve."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM eloiras")), 4);
    // The record of the posting must go along with its charges, not just the charges themselves.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM feladas")), 0);
}
