// The voucher browser, voucher editor and line editor offscreen against the database: following
// the current voucher, sorting and searching, numbering and the clean-up after "Mégsem", the
// editor's checks and focus, the line editor's checks, pickers and amount split, change mode,
// delete and print.
#include "column_code_list_dialog.h"
#include "date_box.h"
#include "db_grid.h"
#include "db_navigator.h"
#include "formats.h"
#include "handover.h"
#include "partner_list_dialog.h"
#include "report_call.h"
#include "report_test_support.h"
#include "scripted_dialogs.h"
#include "test_database.h"
#include "user_messages.h"
#include "voucher_browser_dialog.h"
#include "voucher_editor_dialog.h"
#include "voucher_line_dialog.h"
#include "voucher_list.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the voucher browser (TForm8), the editor (TForm9) and the line editor (TForm10) with
// clicks and keys, then compares boxes, messages and tables. A test seeds its vouchers, opens the
// browser, queues one ScriptedDialogs step per expected dialog and clicks the button that opens
// the first; a step may open the next dialog, whose step then runs inside it. The windows share
// the queries of data(): ZQ10 stands on the voucher, ZQ20 on its lines. Edited lines stay in
// voucher_draft until the voucher is saved. The script must exist before the click, and messages
// must be cleared before an exact comparison.
class VoucherDialogs : public DbTest {
  protected:
    // Loads partners and column codes but no vouchers; each test adds its own. The f and a codes
    // come in pairs with the same name, such as f011 and a021. Partner 100 is the first one, which
    // the browser shows for a voucher without lines.
    void SetUp() override {
        DbTest::SetUp();
        load(QStringLiteral(
            "INSERT INTO partner (pKod, pCim, pTulajnev, pTulajTel, pBank) VALUES"
            " ('100', 'Akác u. 1.', 'Bíró Béla', '+36 1 111 1111', '11773016-00000000'),"
            " ('101', 'Béke tér 2.', 'Kovács Anna', '', ''), ('102', 'Cser u. 3.', 'Ács Éva', '', "
            "'');"
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'Felújítási bank'), ('a021', "
            "'Felújítási bank'),"
            " ('f012', 'Üzemeltetési bank'), ('a022', 'Üzemeltetési bank');"));
    }

    // Focus checks and typed keys need an active window, so this waits until it is one. The ASSERT
    // leaves just this function when it fails: the failure is recorded, but the calling test goes
    // on.
    static void activate(QWidget& w) {
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // Moves the focus as the user does, so that the box's leave check runs.
    static void leaveTo(QWidget* next) { next->setFocus(Qt::TabFocusReason); }

    // Clicks the middle of the title, away from the edges where a header starts resizing. A
    // section that begins at 100 and is 80 wide is clicked at 140. The header takes mouse events
    // in its viewport, so both the position and the click refer to that.
    static void clickTitle(DBGrid* grid, int column) {
        QHeaderView* h = grid->horizontalHeader();
        const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                        h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }

    // visualRect() gives viewport coordinates, so the click must go to the viewport and not to the
    // grid. The row has to be in view, since this does not scroll.
    static void clickRow(DBGrid* grid, int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // A line typed into the line editor and stored with "OK"; the editor must close.
    ScriptedDialogs::Step typeLine(const char* code, const char* partner, const char* amount) {
        // The step runs after typeLine has returned, so it captures by value. Just the pointers to
        // the texts are copied: pass string literals or something else that outlives the script.
        return [=, this](QDialog& d) {
            auto& line = static_cast<TForm10&>(d);
            activate(line);
            EXPECT_EQ(line.windowTitle(), QStringLiteral("Tételsor"));
            // The order follows the window: each leaveTo() runs the check of the box just left,
            // which looks up the code and then the partner before the amount is typed.
            line.Edit1->setFocus();
            QTest::keyClicks(line.Edit1, QString::fromLatin1(code));
            leaveTo(line.Edit7);
            QTest::keyClicks(line.Edit7, QString::fromLatin1(partner));
            leaveTo(line.Edit2);
            // The amount box of a new line already holds 0, which would otherwise mix with the
            // typed digits.
            line.Edit2->clear();
            QTest::keyClicks(line.Edit2, QString::fromLatin1(amount));
            QTest::mouseClick(line.Button2, Qt::LeftButton);
            // The click on OK has already closed the editor if the line was accepted. If it was
            // refused, the recorded messages tell why.
            EXPECT_EQ(d.result(), QDialog::Accepted) << messages.texts.join('|').toStdString();
            return d.result();
        };
    }

    // Texts pile up here until a test clears them. Replies to yes/no questions are set beforehand
    // in answers, in the order in which the questions come.
    RecordingMessages messages;
};

// Vouchers 5 and 6 have two lines each and 7 has none. The test moves among them by mouse, keys,
// search and navigator, and after each move checks that lines and partner belong to the voucher
// now current.
TEST_F(VoucherDialogs, BrowserPanesFollowTheCurrentVoucherHoweverItMoves) {
    load(QStringLiteral(
        "INSERT INTO fej (fBszam, fTkelt, fKkelt, fSzoveg) VALUES ('5', '2010.01.05', "
        "'2010.01.05', 'Öt'),"
        " ('6', '2010.01.06', '2010.01.06', 'Hat'), ('7', '2010.01.07', '2010.01.07', 'Hét');"
        "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES ('5', 'f011', 10, "
        "0, '101'),"
        " ('5', 'a021', 0, 10, '100'), ('6', 'f012', 20, 0, '102'), ('6', 'a022', 0, 20, '100');"));
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    activate(browser);
    EXPECT_EQ(browser.windowTitle(), QStringLiteral("Könyvelés"));
    EXPECT_EQ(browser.Label18->text(), QStringLiteral("A lista, \"Bizonylat\" szerint"));
    // The browser opens on the first voucher, 5, and has loaded its two lines without a click.
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 2);
    EXPECT_EQ(browser.DBGrid2->cellText(0, 2), QStringLiteral("Felújítási bank"));
    EXPECT_EQ(browser.DBGrid2->cellText(0, 3), QStringLiteral("10,00"));
    EXPECT_EQ(browser.partnerText(QStringLiteral("pTulajnev")), QStringLiteral("Kovács Anna"))
        << "the partner of the first line";

    clickRow(browser.DBGrid1, 1);
    // ZQ20 holds the lines on show, so its tBszam tells whose lines they are, while ZQ10 tells
    // which voucher is current. The two must agree after every move.
    EXPECT_EQ(data().ZQ20.text(QStringLiteral("tBszam")), QStringLiteral("6"));
    EXPECT_EQ(browser.partnerText(QStringLiteral("pKod")), QStringLiteral("102"));
    // The partner on show is also put into the shared hand-over, here 102 from the first line of
    // voucher 6.
    EXPECT_EQ(handOver().LocateKey, QStringLiteral("102"));

    // The keys move the panes along: voucher 7 has no lines and shows the first partner.
    browser.DBGrid1->setFocus();
    // From row 1, voucher 6, one step down reaches voucher 7.
    QTest::keyClick(browser.DBGrid1, Qt::Key_Down);
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("7"));
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 0);
    EXPECT_EQ(browser.partnerText(QStringLiteral("pKod")), QStringLiteral("100"));
    QTest::keyClick(browser.DBGrid1, Qt::Key_Up);
    EXPECT_EQ(data().ZQ20.text(QStringLiteral("tBszam")), QStringLiteral("6"));
    EXPECT_EQ(browser.partnerText(QStringLiteral("pKod")), QStringLiteral("102"));

    // A search moves the list and the panes with it.
    browser.Edit1->setText(QStringLiteral("5"));
    browser.Button4Click();
    EXPECT_EQ(data().ZQ20.text(QStringLiteral("tBszam")), QStringLiteral("5"));
    // In a Qt table End alone moves within the row; with Ctrl it goes to the last row, which is
    // voucher 7 again.
    QTest::keyClick(browser.DBGrid1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("7"));
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 0);

    // Jumps from the last voucher back to the first, so the panes have to go from empty to the
    // lines of 5.
    QTest::mouseClick(browser.DBNavigator1->button(DBNavigator::First), Qt::LeftButton);
    EXPECT_EQ(data().ZQ20.text(QStringLiteral("tBszam")), QStringLiteral("5"));

    // A voucher without lines: no lines, and the first partner.
    clickRow(browser.DBGrid1, 2);
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 0);
    EXPECT_EQ(browser.partnerText(QStringLiteral("pKod")), QStringLiteral("100"));
    EXPECT_EQ(browser.partnerText(QStringLiteral("pTulajTel")), QStringLiteral("+36 1 111 1111"));
}

// Numbers sort by value, a second click on a title sorts downwards (with the header's mark), a
// column that does not sort leaves list and mark alone, and the search takes letters.
TEST_F(VoucherDialogs, BrowserSortsByTitleAndSearchesByNumber) {
    // The numbers are chosen so that sorting by value and by text differ: as text, 10, 12, 120 and
    // 1200 would come before 2. The dates give yet another order. Voucher 2 alone has a line,
    // which makes its partner, 102, a sign that the panes follow it.
    load(QStringLiteral(
        "INSERT INTO fej (fBszam, fTkelt, fKkelt) VALUES ('12', '2010.03.01', '2010.03.01'),"
        " ('1200', '2010.01.01', '2010.01.02'), ('120', '2010.02.01', '2010.02.01'), ('2', "
        "'2009.12.31', '2010.01.01'), ('CS2612', '2010.04.01', '2010.04.01'), ('10', "
        "'2010.05.01', '2010.05.01');"
        "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES ('2', 'f011', 3, 0, "
        "'102');"));
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    activate(browser);
    // Joins the shown texts of one column from top to bottom, so a whole order can be compared as
    // one string.
    const auto column = [&](int c) {
        QStringList texts;
        for (int r = 0; r < browser.DBGrid1->model()->rowCount(); ++r)
            texts << browser.DBGrid1->cellText(r, c);
        return texts.join(QLatin1Char(' '));
    };
    QHeaderView* header = browser.DBGrid1->horizontalHeader();
    // Gives the header's sort mark as column and direction, such as "0 up", or "none" when no mark
    // is shown.
    const auto mark = [&] {
        if (!header->isSortIndicatorShown()) return QStringLiteral("none");
        return QStringLiteral("%1 %2")
            .arg(header->sortIndicatorSection())
            .arg(header->sortIndicatorOrder() == Qt::AscendingOrder ? QStringLiteral("up")
                                                                    : QStringLiteral("down"));
    };
    // Numbers come first, by value, and the one with letters after them.
    EXPECT_EQ(column(0), QStringLiteral("2 10 12 120 1200 CS2612"));
    EXPECT_EQ(mark(), QStringLiteral("0 up"));
    clickTitle(browser.DBGrid1, 0);
    // The list opened sorted upwards by this column, so a single click is enough to turn it round,
    // letters included.
    EXPECT_EQ(column(0), QStringLiteral("CS2612 1200 120 12 10 2"));
    EXPECT_EQ(mark(), QStringLiteral("0 down"));
    EXPECT_EQ(browser.Label18->text(), QStringLiteral("A lista, \"Bizonylat\" szerint"));
    // Sorting also moves the current voucher to the new top row.
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("CS2612"));

    clickTitle(browser.DBGrid1, 1);
    EXPECT_EQ(browser.Label18->text(), QStringLiteral("A lista, \"Teljesítés\" szerint"));
    // By date the order runs from 2009.12.31 (voucher 2) to 2010.05.01 (voucher 10), unlike any
    // order by number.
    EXPECT_EQ(column(0), QStringLiteral("2 1200 120 12 CS2612 10"));
    EXPECT_EQ(mark(), QStringLiteral("1 up"));
    EXPECT_EQ(browser.partnerText(QStringLiteral("pKod")), QStringLiteral("102"))
        << "a sort follows the first voucher";
    clickTitle(browser.DBGrid1, 1);
    EXPECT_EQ(column(0), QStringLiteral("10 CS2612 12 120 1200 2"));
    EXPECT_EQ(mark(), QStringLiteral("1 down"));
    clickTitle(browser.DBGrid1, 6);
    // The click on column 6 must change neither the caption nor the order nor the mark.
    EXPECT_EQ(browser.Label18->text(), QStringLiteral("A lista, \"Teljesítés\" szerint"))
        << "ID does not sort";
    EXPECT_EQ(column(0), QStringLiteral("10 CS2612 12 120 1200 2"));
    EXPECT_EQ(mark(), QStringLiteral("1 down"));
    // After another title, the first click on a title sorts upwards again.
    clickTitle(browser.DBGrid1, 0);
    EXPECT_EQ(mark(), QStringLiteral("0 up"));

    // The search takes letters, without regard to case, and lists by number upwards.
    clickTitle(browser.DBGrid1, 0);
    // The click just before left the list sorted downwards, so the "0 up" after the search shows
    // that the search itself sets the order.
    browser.Edit1->setFocus();
    QTest::keyClicks(browser.Edit1, QStringLiteral("cs26"));
    EXPECT_EQ(browser.Edit1->text(), QStringLiteral("cs26"));
    QTest::mouseClick(browser.Button4, Qt::LeftButton);
    EXPECT_EQ(browser.Label18->text(), QStringLiteral("A lista, \"Bszám\" szerint"));
    // The beginning of a number is enough: cs26 finds CS2612.
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("CS2612"));
    EXPECT_EQ(mark(), QStringLiteral("0 up"));
    browser.Edit1->setText(QStringLiteral("12"));
    QTest::mouseClick(browser.Button4, Qt::LeftButton);
    // The numbers 120 and 1200 also begin with 12, but the exact one is found. The row after it
    // being 120 shows that the list is sorted by value upwards.
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("12"));
    EXPECT_EQ(browser.DBGrid1->cellText(data().ZQ10.row() + 1, 0), QStringLiteral("120"));
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 0);

    // Enter moves on like Tab.
    browser.Edit1->setFocus();
    QTest::keyClick(browser.Edit1, Qt::Key_Return);
    EXPECT_EQ(browser.focusWidget(), browser.Button4);
}

// Enters a new voucher twice in the same browser, first cancelled and then saved. The counter
// starts at 41, so both must be offered 42.
TEST_F(VoucherDialogs, NewVoucherLeftWithMegsemStoresNothingAndItsNumberComesBack) {
    load(QStringLiteral("UPDATE sorszam SET sJel = '41'"));
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    {
        // The first step belongs to the voucher editor. Its click on Button4 opens the line
        // editor, so the second step runs during that click, and the new line is already in the
        // list when the click returns.
        ScriptedDialogs script({[&](QDialog& d) {
                                    auto& editor = static_cast<TForm9&>(d);
                                    activate(editor);
                                    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Új bizonylat"));
                                    EXPECT_EQ(editor.Edit4->text(), QStringLiteral("42"));
                                    // A new voucher has no ID yet; in change mode this box is
                                    // filled.
                                    EXPECT_EQ(editor.Edit8->text(), QString());
                                    EXPECT_EQ(editor.Edit3->text(), fmt::today());
                                    EXPECT_EQ(editor.Edit7->text(), fmt::today());
                                    EXPECT_EQ(editor.Edit5->text(), QStringLiteral("0,00"));
                                    EXPECT_EQ(editor.focusWidget(), editor.Edit1);
                                    QTest::mouseClick(editor.Button4, Qt::LeftButton);
                                    // Edit5 sums the f side and Edit9 the a side. The single line
                                    // is f011 with 1000, so the other sum stays 0,00.
                                    EXPECT_EQ(editor.Edit5->text(), QStringLiteral("1 000,00"));
                                    EXPECT_EQ(editor.Edit9->text(), QStringLiteral("0,00"));
                                    QTest::mouseClick(editor.Button3, Qt::LeftButton);
                                    return d.result();
                                },
                                typeLine("f011", "100", "1000")});
        // The click returns after the editor has closed, so all steps must be queued beforehand
        // and the count can be checked right after it.
        QTest::mouseClick(browser.Button2, Qt::LeftButton);
        EXPECT_EQ(script.ran(), 2u);
    }
    // The cancelled voucher leaves no trace: the counter is back at 41, and neither table has a
    // row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT sJel FROM sorszam")), QStringLiteral("41"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek")), QStringLiteral("0"))
        << "a cancelled voucher's lines never reach the books";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM fej")), QStringLiteral("0"));

    {
        // Two lines this time, so three steps: the editor, then one line editor for each click on
        // Button4, in the order of the list.
        ScriptedDialogs script(
            {[&](QDialog& d) {
                 auto& editor = static_cast<TForm9&>(d);
                 activate(editor);
                 // The cancelled voucher did not use up its number.
                 EXPECT_EQ(editor.Edit4->text(), QStringLiteral("42"));
                 EXPECT_EQ(editor.DBGrid1->model()->rowCount(), 0) << "the cancelled line is gone";
                 EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek")),
                           QStringLiteral("0"));
                 editor.Edit1->insert(QStringLiteral("OTP kivonat 5."));
                 editor.Edit2->insert(QStringLiteral("Közös költség"));
                 QTest::mouseClick(editor.Button4, Qt::LeftButton);
                 QTest::mouseClick(editor.Button4, Qt::LeftButton);
                 EXPECT_EQ(data().ZQ20.row(), 0) << "after a new line the first line is current";
                 // The second line was typed with partner 101, whose owner name is shown in column
                 // 7.
                 EXPECT_EQ(editor.DBGrid1->cellText(1, 7), QStringLiteral("Kovács Anna"));
                 EXPECT_EQ(editor.Edit5->text(), QStringLiteral("1 000,00"));
                 EXPECT_EQ(editor.Edit9->text(), QStringLiteral("1 000,00"));
                 // 1 000,00 stands on both sides, so OK accepts the voucher and closes the editor.
                 QTest::mouseClick(editor.Button2, Qt::LeftButton);
                 return d.result();
             },
             typeLine("f011", "100", "1000"), typeLine("a021", "101", "1000")});
        QTest::mouseClick(browser.Button2, Qt::LeftButton);
        EXPECT_EQ(script.ran(), 3u);
    }
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    // Saving moves the counter to the number used, 42.
    EXPECT_EQ(scalar(QStringLiteral("SELECT sJel FROM sorszam")), QStringLiteral("42"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(fBszam, '/', fEredeti, '/', fSzoveg) FROM fej")),
              QStringLiteral("42/OTP kivonat 5./Közös költség"));
    // The browser has reloaded its list and stands on the voucher just saved.
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("42"));
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 2)
        << "the browser shows the saved voucher's lines";
    EXPECT_EQ(browser.Label18->text(), QStringLiteral("A lista, \"Bizonylat\" szerint"));
}

// All the checks run in one open editor, because a refused OK leaves it open. The contents of the
// boxes carry over from one check to the next, so the steps can't be reordered freely. The faults
// are put right in the order in which the editor tests them: text, dates, lines, then sums.
TEST_F(VoucherDialogs, EditorChecksTellAndPutTheFocus) {
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    ScriptedDialogs script({[&](QDialog& d) {
        auto& editor = static_cast<TForm9&>(d);
        activate(editor);
        const QString number = editor.Edit4->text();
        // Clicks OK and expects exactly one message, the focus on the control named and the window
        // still open. Clearing first keeps earlier messages out of the comparison.
        auto ok = [&](const char* expected, QWidget* focus) {
            messages.texts.clear();
            QTest::mouseClick(editor.Button2, Qt::LeftButton);
            EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(expected)});
            EXPECT_EQ(editor.focusWidget(), focus) << expected;
            EXPECT_TRUE(editor.isVisible());
        };
        // The voucher has no lines either, but the text is tested first and a single message
        // appears.
        ok("Nincs megadva szöveg!", editor.Edit2);

        editor.Edit2->insert(QStringLiteral("Teszt"));
        editor.Edit3->setFocus();
        // The box opens with today's date, so it is emptied before typing. The letter a is then
        // dropped by the box and the rest, 2010.05.31, stays.
        editor.Edit3->clear();
        QTest::keyClicks(editor.Edit3, QStringLiteral("2010a.05.31"));
        EXPECT_EQ(editor.Edit3->text(), QStringLiteral("2010.05.31"));
        leaveTo(editor.Edit6);
        EXPECT_EQ(editor.Edit6->text(), QStringLiteral("2010.05.31"))
            << "leaving Telj.kelt proposes it";
        leaveTo(editor.Edit7);
        EXPECT_EQ(editor.focusWidget(), editor.Button4)
            << "leaving Kiegy.kelt goes on to the lines";
        // One day before the performed date of 2010.05.31. The focus goes to the performed date,
        // not to the box changed last.
        editor.Edit6->setText(QStringLiteral("2010.05.30"));
        ok("Teljesítés későbbi mint a kiegyenlítés!", editor.Edit3);

        // February has no 30th. Both dates are wrong now, and the performed one is reported.
        editor.Edit3->setText(QStringLiteral("2010.02.30"));
        editor.Edit6->setText(QStringLiteral("2010.02.30"));
        ok("Hibás a teljesítés dátuma!", editor.Edit3);
        editor.Edit3->setText(QStringLiteral("2010.05.10"));
        leaveTo(editor.Edit6);
        // Set after the box for the performed date has been left, since leaving that one can write
        // its own date in here. Day 32 makes it invalid.
        editor.Edit6->setText(QStringLiteral("2010.5.32"));
        ok("Hibás a kiegyenlités dátuma!", editor.Edit6);
        editor.Edit6->setText(QStringLiteral("2010.05.12"));
        // The header is in order at last, so the missing lines are found. The focus goes to the
        // button that adds one.
        ok("Nincs a bizonylatnak tételsora!", editor.Button4);

        // Lines put straight into the voucher's draft, as the line editor leaves them there.
        load(QStringLiteral(
                 "INSERT INTO voucher_draft (tBszam, toKod, tFosszeg, tAosszeg, tPkod) "
                 "VALUES ('%1', 'f011', 1000, 0, '100'), ('%1', 'a021', 0, 999.99, '100')")
                 .arg(number));
        // 1000 against 999,99: a difference of 0,01 is enough to refuse. With lines present, the
        // focus goes to the button that changes them.
        ok("Alsó-felső összeg nem egyenlő!", editor.Button5);
        // Zero on both sides would pass as balanced, so it needs a check of its own.
        load(QStringLiteral("UPDATE voucher_draft SET tFosszeg = 0, tAosszeg = 0"));
        ok("Alsó, felső összeg nulla!", editor.Button5);

        // Exact sums: 0,10 + 0,20 balances 0,30.
        load(QStringLiteral(
                 "DELETE FROM voucher_draft;"
                 "INSERT INTO voucher_draft (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
                 "('%1', 'f011', 0.10, 0, '100'), ('%1', 'f012', 0.20, 0, '100'), "
                 "('%1', 'a021', 0, 0.30, '101')")
                 .arg(number));
        messages.texts.clear();
        // No check is left to fail, so this click stores the voucher and closes the editor.
        QTest::mouseClick(editor.Button2, Qt::LeftButton);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
        return d.result();
    }});
    QTest::mouseClick(browser.Button2, Qt::LeftButton);
    EXPECT_EQ(script.ran(), 1u);
    // The dates stored are those last in the boxes. The database writes them with hyphens when it
    // joins them into text, while the boxes use dots.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(fTkelt, ' ', fKkelt) FROM fej")),
              QStringLiteral("2010-05-10 2010-05-12"));
}

// Goes through the checks of the line editor within a single line, then its pickers. The five
// steps are the voucher editor, the line editor, the column code picker and the partner picker
// twice, in the order in which they open.
TEST_F(VoucherDialogs, LineEditorChecksPickersAndTheAmountSide) {
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    ScriptedDialogs script(
        {[&](QDialog& d) {
             auto& editor = static_cast<TForm9&>(d);
             activate(editor);
             // This one click covers the whole life of the line editor, including the three
             // pickers opened from it. What follows looks at the line it left behind.
             QTest::mouseClick(editor.Button4, Qt::LeftButton);
             EXPECT_EQ(editor.DBGrid1->model()->rowCount(), 1);
             // The amount typed was 1500 and the code picked a021, so it stands in column 4, the a
             // side, and column 3 shows 0,00.
             EXPECT_EQ(editor.DBGrid1->cellText(0, 1), QStringLiteral("a021"));
             EXPECT_EQ(editor.DBGrid1->cellText(0, 3), QStringLiteral("0,00"));
             EXPECT_EQ(editor.DBGrid1->cellText(0, 4), QStringLiteral("1 500,00"));
             EXPECT_EQ(editor.Edit9->text(), QStringLiteral("1 500,00"));
             QTest::mouseClick(editor.Button3, Qt::LeftButton);
             return d.result();
         },
         [&](QDialog& d) {
             auto& line = static_cast<TForm10&>(d);
             activate(line);
             // The counter was set to 0 before the browser's button was clicked, so the new
             // voucher is number 1.
             EXPECT_EQ(line.Edit4->text(), QStringLiteral("1"));
             EXPECT_EQ(line.Edit2->text(), QStringLiteral("0"));
             // Calls the handler directly, so the checks that run on leaving a box stay out of it.
             // That makes it possible to press OK on a code that has been typed but not yet looked
             // up.
             auto ok = [&](const char* expected, QWidget* focus) {
                 messages.texts.clear();
                 line.Button2Click();  // as Enter on the button: the focus does not pass through a
                                       // box
                 EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(expected)});
                 EXPECT_EQ(line.focusWidget(), focus) << expected;
             };
             ok("Nincs megadva az oszlopkód!", line.Edit1);
             // The box drops the x and the capital A and keeps the lower-case f and the digits:
             // f1x1A0 becomes f110.
             QTest::keyClicks(line.Edit1, QStringLiteral("f1x1A0"));
             EXPECT_EQ(line.Edit1->text(), QStringLiteral("f110"));
             line.Edit1->setText(QStringLiteral("f011"));
             // The code exists, but setText() does not leave the box, so its name has not been
             // looked up and OK treats it as not chosen.
             ok("Nincs kiválasztva az oszlopkód!", line.Edit1);
             // Leaving the box runs the lookup, which fills in the name; now OK gets past the code
             // and stops at the amount.
             leaveTo(line.Edit7);
             EXPECT_EQ(line.Label5->text(), QStringLiteral("Felújítási bank"));
             ok("Az összeg nulla!", line.Edit2);
             line.Edit2->clear();
             // An empty amount and an amount of 0 get different messages.
             ok("Nincs összeg megadva!", line.Edit2);
             // The x is dropped here too. The 1500 stays in the box for the rest of the test and
             // is the amount finally stored.
             QTest::keyClicks(line.Edit2, QStringLiteral("15x00"));
             EXPECT_EQ(line.Edit2->text(), QStringLiteral("1500"));
             // The partner box is still empty, which counts as an unknown code. It is tested after
             // the column code and the amount.
             ok("Nincs ilyen partnerkód!", line.Edit7);

             // An unknown code empties the name at once; "OK" refuses it.
             line.Edit1->setFocus();
             line.Edit1->setText(QStringLiteral("f999"));
             leaveTo(line.Edit7);
             EXPECT_EQ(line.Label5->text(), QString());
             ok("Nincs ilyen oszlopkód!", line.Edit1);

             // The pickers: a button for the column code, a double click for the partner.
             QTest::mouseClick(line.Button1, Qt::LeftButton);
             activate(line);  // back from the picker's window
             // The picker's choice replaced the unknown f999, and the name came with it without
             // leaving the box.
             EXPECT_EQ(line.Edit1->text(), QStringLiteral("a021"));
             EXPECT_EQ(line.Label5->text(), QStringLiteral("Felújítási bank"));
             EXPECT_EQ(line.focusWidget(), line.Edit1);
             // A picker left with Escape changes nothing; "Kiválaszt" takes the partner.
             line.Edit7->setText(QStringLiteral("10"));
             // A double click opens the partner picker. This first time its step moves to another
             // partner and presses Escape, so the unfinished 10 must stay.
             QTest::mouseDClick(line.Edit7, Qt::LeftButton);
             activate(line);
             EXPECT_EQ(line.Edit7->text(), QStringLiteral("10"));
             EXPECT_EQ(line.focusWidget(), line.Edit7);
             // The second double click runs the last step of the script, which takes 101.
             QTest::mouseDClick(line.Edit7, Qt::LeftButton);
             activate(line);
             EXPECT_EQ(line.Edit7->text(), QStringLiteral("101"));
             EXPECT_EQ(line.Label6->text(), QStringLiteral("Béke tér 2."));
             EXPECT_EQ(line.Label7->text(), QStringLiteral("Kovács Anna"));
             EXPECT_EQ(line.focusWidget(), line.Edit7);
             line.Edit7->setText(QStringLiteral("999"));
             // Leaving the box with the unknown partner 999 empties the address and the name
             // without a message.
             leaveTo(line.Edit1);
             EXPECT_EQ(line.Label7->text(), QString()) << "the silent check empties the names";
             // The focus has to be in the partner box again, or the next leaveTo() would not leave
             // it and its check would not run.
             line.Edit7->setFocus();
             line.Edit7->setText(QStringLiteral("101"));
             leaveTo(line.Edit2);
             EXPECT_EQ(line.Label7->text(), QStringLiteral("Kovács Anna"));
             leaveTo(line.Button3);
             EXPECT_EQ(line.focusWidget(), line.Button2) << "leaving the amount goes on to OK";
             messages.texts.clear();
             // Code, amount and partner are valid now, so the line goes into the draft and the
             // editor closes without a message.
             QTest::mouseClick(line.Button2, Qt::LeftButton);
             EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
             return d.result();
         },
         [&](QDialog& d) {
             EXPECT_EQ(data().ZQ110.text(QStringLiteral("oKod")), QStringLiteral("a021"))
                 << "no code begins with f999: the first row";
             // Places the picker on the wanted row explicitly; the button clicked next takes the
             // current row.
             data().ZQ110.locate(QStringLiteral("oKod"), QStringLiteral("a021"));
             QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
             return d.result();
         },
         [&](QDialog& d) {
             // Moves to another partner first, so that Escape has a choice to throw away.
             data().ZQ30.locate(QStringLiteral("pKod"), QStringLiteral("102"));
             QTest::keyClick(&d, Qt::Key_Escape);
             return d.result();
         },
         [&](QDialog& d) {
             data().ZQ30.locate(QStringLiteral("pKod"), QStringLiteral("101"));
             QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
             return d.result();
         }});
    // Must come before the click, because the editor takes its number from the counter when it
    // opens.
    load(QStringLiteral("UPDATE sorszam SET sJel = '0'"));
    QTest::mouseClick(browser.Button2, Qt::LeftButton);
    EXPECT_EQ(script.ran(), 5u);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek")), QStringLiteral("0"))
        << "the line was in the voucher shown, and went with it at Mégsem";
}

// Makes the same line edits to one voucher twice. The first time they are cancelled, and the books
// must be as before; the second time they are refused while unbalanced, then balanced and saved.
TEST_F(VoucherDialogs, ChangeModeStoresLineEditsOnlyWithTheBalancedVoucher) {
    // The voucher balances: 1000 on the f side against 250 + 750 on the a side. Both a lines have
    // the code a021, so key or amount tells them apart.
    load(
        QStringLiteral("INSERT INTO fej (fBszam, fEredeti, fSzoveg, fTkelt, fKkelt, fRkelt) VALUES "
                       "('5', 'Eredeti', 'Szöveg', '2010.01.05', '2010.01.06', '2010.01.07');"
                       "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
                       "('5', 'f011', 1000, 0, '100'),"
                       " ('5', 'a021', 0, 250, '101'), ('5', 'a021', 0, 750, '100');"));
    // The key of the 250 line, kept to show that the line is changed in place and not stored anew.
    const QString secondId = scalar(QStringLiteral("SELECT tID FROM tetelek WHERE tAosszeg = 250"));
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    ScriptedDialogs script(
        {[&](QDialog& d) {
             auto& editor = static_cast<TForm9&>(d);
             activate(editor);
             EXPECT_EQ(editor.windowTitle(), QStringLiteral("Bizonylat módositás"));
             EXPECT_EQ(editor.Edit4->text(), QStringLiteral("5"));
             EXPECT_FALSE(editor.Edit8->text().isEmpty());
             EXPECT_EQ(editor.Edit3->text(), QStringLiteral("2010.01.05"));
             EXPECT_EQ(editor.Edit6->text(), QStringLiteral("2010.01.06"));
             EXPECT_EQ(editor.Edit7->text(), QStringLiteral("2010.01.07"));
             EXPECT_EQ(data().ZQ20.row(), 2) << "the list stands on its last line";
             // The buttons for changing and deleting work on the current row of ZQ20; row 1 is the
             // 250 line.
             data().ZQ20.setRow(1);
             // Opens the line editor, whose step turns 250 into 300 before this click returns.
             QTest::mouseClick(editor.Button5, Qt::LeftButton);
             EXPECT_EQ(data().ZQ20.text(QStringLiteral("tID")), secondId)
                 << "back on the changed line";
             // 300 + 750 on the a side. The f side is still 1000, so the draft is out of balance
             // from here on.
             EXPECT_EQ(editor.Edit9->text(), QStringLiteral("1 050,00"));
             // Changing the line left the list on row 1, so it has to move to the 750 line before
             // the delete.
             data().ZQ20.last();
             // Asked once, naming the line: "Nem" keeps it, "Igen" takes it out.
             const QString question = QStringLiteral("Törli a(z) a021 tételsort (750 Ft, 100)?");
             // The first click on delete is answered with no, the second with yes.
             messages.answers = {false, true};
             QTest::mouseClick(editor.Button6, Qt::LeftButton);
             EXPECT_EQ(messages.texts, QStringList{question});
             EXPECT_EQ(editor.DBGrid1->model()->rowCount(), 3);
             EXPECT_EQ(editor.Edit9->text(), QStringLiteral("1 050,00"));
             messages.texts.clear();
             QTest::mouseClick(editor.Button6, Qt::LeftButton);
             EXPECT_EQ(messages.texts,
                       (QStringList{question, QStringLiteral("Az tételsor törölve!")}));
             EXPECT_EQ(editor.DBGrid1->model()->rowCount(), 2);
             // With the last row gone, the row before it becomes current, and its 300 is all that
             // is left on the a side.
             EXPECT_EQ(data().ZQ20.row(), 1);
             EXPECT_EQ(editor.Edit9->text(), QStringLiteral("300,00"));
             // A header edit made just before cancelling, to show that it is dropped along with
             // the line edits.
             editor.Edit2->setText(QStringLiteral("Nem tárolódik"));
             QTest::mouseClick(editor.Button3, Qt::LeftButton);
             return d.result();
         },
         [&](QDialog& d) {
             auto& line = static_cast<TForm10&>(d);
             activate(line);
             EXPECT_EQ(line.windowTitle(), QStringLiteral("Tételek módositás"));
             EXPECT_EQ(line.Edit5->text(), secondId);
             // The amount of the line's own side, without decimals. The line has an a code, so
             // this comes from tAosszeg.
             EXPECT_EQ(line.Edit2->text(), QStringLiteral("250"));
             EXPECT_EQ(line.Label5->text(), QStringLiteral("Felújítási bank"));
             EXPECT_EQ(line.Label6->text(), QStringLiteral("Béke tér 2."));
             EXPECT_EQ(line.Label7->text(), QStringLiteral("Kovács Anna"));
             line.Edit2->setText(QStringLiteral("300"));
             QTest::mouseClick(line.Button2, Qt::LeftButton);
             return d.result();
         }});
    // Whole rows with their keys, taken before the editor opens. The refused save in the second
    // round is compared with the same snapshot.
    const QStringList before = rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID")) +
                               rows(QStringLiteral("SELECT * FROM fej"));
    QTest::mouseClick(browser.Button3, Qt::LeftButton);
    EXPECT_EQ(script.ran(), 2u);
    // "Mégsem" leaves the voucher exactly as it was: the changed and the deleted line too.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID")) +
                  rows(QStringLiteral("SELECT * FROM fej")),
              before);
    // The browser lists the stored lines again, all three, and not the two left in the abandoned
    // draft.
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 3);

    // The same edits, balanced and saved: stored together, the kept lines under their own keys.
    messages.texts.clear();
    ScriptedDialogs save(
        {[&](QDialog& d) {
             auto& editor = static_cast<TForm9&>(d);
             activate(editor);
             editor.Edit2->setText(QStringLiteral("Javított"));
             data().ZQ20.setRow(1);
             QTest::mouseClick(editor.Button5, Qt::LeftButton);
             data().ZQ20.last();
             QTest::mouseClick(editor.Button6, Qt::LeftButton);
             // Drops the question and the confirmation of the delete, so that the list holds what
             // OK says and nothing else.
             messages.texts.clear();
             QTest::mouseClick(editor.Button2, Qt::LeftButton);
             // 1000 on the f side against 300 on the a side.
             EXPECT_EQ(messages.texts,
                       QStringList{QStringLiteral("Alsó-felső összeg nem egyenlő!")});
             EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID")) +
                           rows(QStringLiteral("SELECT * FROM fej")),
                       before)
                 << "a refused save stores nothing";
             // Brings the f line down to 300 directly in the draft, so both sides are equal and
             // the same OK now goes through.
             load(QStringLiteral("UPDATE voucher_draft SET tFosszeg = 300 WHERE toKod = 'f011'"));
             messages.texts.clear();
             QTest::mouseClick(editor.Button2, Qt::LeftButton);
             EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
             return d.result();
         },
         [&](QDialog& d) {
             auto& line = static_cast<TForm10&>(d);
             activate(line);
             line.Edit2->setText(QStringLiteral("300"));
             QTest::mouseClick(line.Button2, Qt::LeftButton);
             return d.result();
         }});
    QTest::mouseClick(browser.Button3, Qt::LeftButton);
    EXPECT_EQ(save.ran(), 2u);
    // The text is the new one, and the recorded date is still that of the voucher, not today's.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(fSzoveg, ' ', fRkelt) FROM fej")),
              QStringLiteral("Javított 2010-01-07"));
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fSzoveg")), QStringLiteral("Javított"));
    // One a021 line is left, under the key it had from the start and with its new amount on the a
    // side. The four decimals come from the database column.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(tID, ':', tFosszeg, ':', tAosszeg)"
                                    " ORDER BY tID) FROM tetelek WHERE toKod = 'a021'")),
              secondId + QStringLiteral(":0.0000:300.0000"));
    // The f011 line and the changed a021 line; the deleted one is now gone from the books too.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek")), QStringLiteral("2"));
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 2);
}

// The books are empty here, so there is no current voucher for the buttons to work on.
TEST_F(VoucherDialogs, ChangeWithoutAVoucherTellsAndOpensNothing) {
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    // A script without steps: its count of 0 at the end shows that no dialog opened.
    ScriptedDialogs none({});
    QTest::mouseClick(browser.Button3, Qt::LeftButton);
    EXPECT_EQ(
        messages.texts,
        QStringList{QStringLiteral("Hiba az fejsor módosítás Edit-ben való megjelenitésekor!")});
    messages.texts.clear();
    // Unlike change, delete does nothing at all without a voucher: no question and no message.
    QTest::mouseClick(browser.Button1, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << "nothing to delete";
    EXPECT_EQ(none.ran(), 0u);
}

// Deletes the middle one of three vouchers, first answered with no and then with yes. Voucher 4
// has no lines and 6 has one, so the neighbours differ in what the panes show.
TEST_F(VoucherDialogs, DeleteAsksNamingTheVoucherShownAndTakesItWithItsLines) {
    load(
        QStringLiteral("INSERT INTO fej (fBszam) VALUES ('4'), ('5'), ('6');"
                       "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
                       "('5', 'f011', 10, 0, '101'),"
                       " ('5', 'a021', 0, 10, '101'), ('6', 'f011', 5, 0, '102');"));
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    activate(browser);
    // Moved with the keys: the lines shown and the voucher asked about are the same one.
    browser.DBGrid1->setFocus();
    // One step down from voucher 4, where the browser opens, to voucher 5.
    QTest::keyClick(browser.DBGrid1, Qt::Key_Down);
    EXPECT_EQ(data().ZQ20.text(QStringLiteral("tBszam")), QStringLiteral("5"));
    const QStringList before = rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID")) +
                               rows(QStringLiteral("SELECT * FROM fej ORDER BY fID"));
    messages.answers = {false};
    QTest::mouseClick(browser.Button1, Qt::LeftButton);
    // The question names the voucher by its number. After a no it stays the one message.
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("Biztosan törli a(z) 5 számú bizonylatot?")});
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID")) +
                  rows(QStringLiteral("SELECT * FROM fej ORDER BY fID")),
              before)
        << "Nem deletes nothing";

    messages.texts.clear();
    messages.answers = {true};
    QTest::mouseClick(browser.Button1, Qt::LeftButton);
    // After a yes the question is followed by the report on the lines and then the one on the
    // header.
    EXPECT_EQ(
        messages.texts,
        (QStringList{QStringLiteral("Biztosan törli a(z) 5 számú bizonylatot?"),
                     QStringLiteral("A sor törlölve!"), QStringLiteral("Az fej sor törlölve!")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek WHERE tBszam = '5'")),
              QStringLiteral("0"));
    // Both neighbours are still there.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(fBszam ORDER BY fID) FROM fej")),
              QStringLiteral("4,6"));
    // Either neighbour may be current now. The next check allows for both: on 6 the line query
    // must hold the line of 6, on 4 it must be empty.
    EXPECT_EQ(browser.DBGrid1->model()->rowCount(), 2);
    // The list now stands on another voucher, and the panes show that one's lines.
    EXPECT_EQ(data().ZQ20.rowCount() > 0 ? data().ZQ20.text(QStringLiteral("tBszam")) : QString(),
              data().ZQ10.text(QStringLiteral("fBszam")) == QStringLiteral("6")
                  ? QStringLiteral("6")
                  : QString());
}

// Catches the report at the preview to check its data, then renders the same request to a PDF to
// check the printed text.
TEST_F(VoucherDialogs, PrintsTheCurrentVoucherWithItsSums) {
    // Voucher 42 balances with 600 + 400 against 1000. Voucher 41 is there to be left out: its
    // text and its line must not get into the print.
    load(QStringLiteral(
        "INSERT INTO fej (fBszam, fEredeti, fSzoveg, fTkelt, fKkelt, fRkelt) VALUES "
        "('41', 'Pénztár 3.', 'Vízdíj', '2010.05.01', '2010.05.02', '2010.05.03'),"
        "('42', 'OTP 2010/05', 'Közös költség május', '2010.05.10', '2010.05.12', '2010.05.13');"
        "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES ('41', 'f012', 5, "
        "0, '100'),"
        " ('42', 'f011', 600, 0, '100'), ('42', 'f012', 400, 0, '102'), ('42', 'a021', 0, 1000, "
        "'101');"));
    // The working directory counts for the whole process, so it is remembered here and put back
    // once both the preview and the PDF have been made.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(VZ_SOURCE_DIR "/site"));
    report::PreparedReport printed;
    report::ReportRequest asked;
    // Hands the report to the test in place of the preview. The function writes into the local
    // variables printed and asked, so the old one must be put back before they go out of scope.
    const auto old = report::setPreviewOverride(
        [&](const report::PreparedReport& r, const report::ReportRequest& req) {
            printed = r;
            asked = req;
        });
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    activate(browser);
    // Moved to 42 with the keys: the lines of 41 are in view, yet 42 prints with its own lines.
    browser.DBGrid1->setFocus();
    // Moves from 41 to 42. The print has to go by the current voucher and not by the one the
    // browser opened on.
    QTest::keyClick(browser.DBGrid1, Qt::Key_Down);
    QTest::mouseClick(browser.Button6, Qt::LeftButton);
    EXPECT_EQ(asked.templateName, QStringLiteral("bizonylat.frf"));
    // The sums are handed over as plain values, 1000 and not 1 000,00. A missing variable gives an
    // empty text, so the comparison fails without a crash.
    EXPECT_EQ(asked.variables.value(QStringLiteral("v_Fossz")).value_or(QVariant()).toString(),
              QStringLiteral("1000"));
    EXPECT_EQ(asked.variables.value(QStringLiteral("v_Aossz")).value_or(QVariant()).toString(),
              QStringLiteral("1000"));
    EXPECT_EQ(printed.pages.size(), 1u);

    // The temporary directory and the PDF in it are removed when out goes out of scope.
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("bizonylat.pdf"));
    // Uses the captured request, so the PDF is made from the same template and variables that the
    // browser asked for.
    report::renderReportToPdf(data(), asked, pdf);
    report::setPreviewOverride(old);
    QDir::setCurrent(previous);
    const QString text = pdfText(pdf);
    // Header fields, dates, column names, amounts and a partner code of voucher 42, and the
    // captions for the signatures. A failure prints the missing text and all that was found.
    for (const char* expected :
         {"Bizonylatszám: 42", "OTP 2010/05", "Közös költség május", "2010.05.10", "2010.05.12",
          "2010.05.13", "Felújítási bank", "Üzemeltetési bank", "600,00", "400,00", "102",
          "Kiállította", "Ellenőrizte", "Könyvelte"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    // The text of voucher 41, which would show up here if its header had been printed.
    EXPECT_FALSE(text.contains(QStringLiteral("Vízdíj")));
    // The total line counts three lines and shows equal sums for the two sides. The gaps are
    // matched loosely, since the space between columns in text taken from a PDF depends on the
    // layout.
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral("Összesen \\(3 tétel\\):\\s+1 000,00\\s+1 000,00"))))
        << text.toStdString();
}

}  // namespace
