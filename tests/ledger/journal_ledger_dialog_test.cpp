// TForm11: its components and defaults, the date check on leaving a box, the build from "OK"
// with its refusals, the grid and navigator moving together over ZQ80, and "Nyomtatás".
#include "ledger/journal_ledger_dialog.h"
#include "db/query.h"
#include "patterns/user_messages.h"
#include "report/report_call.h"
#include "tests/support/test_database.h"
#include "values/formats.h"
#include "widgets/date_box.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture that builds the dialog over two vouchers, one settled in March and one in April 2010.
// Tests fill the date boxes and call or click the buttons, then compare three things that should
// agree: the grid, the navigator and the query ZQ80. What the dialog says to the user ends up in
// messages.
class LedgerDialog : public DbTest {
  protected:
    // Voucher 100 has 1000 on both sides, voucher 101 has 250 on the upper side alone, so the two
    // months and the grand total give different figures. The dialog is built last, when the rows
    // are in place.
    void SetUp() override {
        DbTest::SetUp();
        load(QStringLiteral(
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'Felújítási bank'), ('a021', "
            "'Felújítási bank');\n"
            "INSERT INTO fej (fBszam, fTkelt, fKkelt, fEredeti, fSzoveg) VALUES"
            " ('100', '2010.03.05', '2010.03.05', 'OTP', 'Első'), ('101', '2010.04.05', "
            "'2010.04.05', 'OTP', 'Második');\n"
            "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg) VALUES"
            " ('100', 'f011', 1000, 0), ('100', 'a021', 0, 1000), ('101', 'f011', 250, 0);"));
        form = std::make_unique<TForm11>(nullptr, data(), messages);
    }

    // Shows the dialog as the active window, so that focus moves as it does for the user.
    bool showActive() {
        // Returns false if the window does not become active in time. Tests that look at the focus
        // assert on it, because without an active window the application has no focus widget to
        // compare.
        form->show();
        QApplication::setActiveWindow(form.get());
        return QTest::qWaitForWindowActive(form.get());
    }

    // Declared before the form that uses it, so it is destroyed after the form.
    RecordingMessages messages;
    std::unique_ptr<TForm11> form;
};

}  // namespace

TEST_F(LedgerDialog, ComponentsTextsAndDefaults) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vaduzivevudo"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Dátum:"));
    EXPECT_EQ(form->Label2->text(), QStringLiteral("-tól"));
    EXPECT_EQ(form->Label3->text(), QStringLiteral("-ig"));
    EXPECT_EQ(form->Button2->text(), QStringLiteral("OK"));
    EXPECT_EQ(form->Button2->toolTip(), QStringLiteral("Feladás és lekérdezés"));
    EXPECT_EQ(form->Button5->text(), QStringLiteral("Mégsem"));
    EXPECT_EQ(form->Button5->toolTip(), QStringLiteral("Kilépés"));
    // The components are looked up by object name as well, so the names are part of what is
    // checked.
    for (const char* name : {"Edit1", "Edit2", "Button2", "Button5", "DBGrid1", "DBNavigator1"})
        EXPECT_TRUE(form->findChild<QWidget*>(QString::fromLatin1(name))) << name;

    QStringList titles;
    const QHeaderView* header = form->DBGrid1->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        titles << form->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
    // Other tests here address the columns by position: Szöveg is 4, F1 is 5 and Partner is 35. A
    // column added or moved shifts those indexes.
    EXPECT_EQ(
        titles.join(QLatin1Char(',')),
        QStringLiteral(
            "Bizonylat,Teljesités,Kiegyenlités,Eredeti,Szöveg,F1,A2,F4,A5,A7,A8,A9,F10,F11,F12,"
            "F13,F14,F15,F16,F17,A18,F19,A20,F21,A22,F23,A24,F25,A26,F27,A28,F29,A30,F31,A32,"
            "Partner,ID"));
    EXPECT_GT(form->DBGrid1->columnWidth(3), form->DBGrid1->columnWidth(0)) << "Eredeti is wider";
    EXPECT_GT(form->DBGrid1->columnWidth(4), form->DBGrid1->columnWidth(3)) << "Szöveg is widest";
    EXPECT_TRUE(form->DBGrid1->editTriggers() == QAbstractItemView::NoEditTriggers);

    // The navigator moves first, prior, next, last; it has no refresh button here.
    for (auto b : {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last})
        EXPECT_TRUE(form->DBNavigator1->button(b));
    EXPECT_FALSE(form->DBNavigator1->button(DBNavigator::Refresh));

    // The default dates are checked once the dialog is on screen. They cover the whole current
    // year, with the year taken from today's date.
    ASSERT_TRUE(showActive());
    const QString year = fmt::today().left(4);
    EXPECT_EQ(form->Edit1->text(), year + QStringLiteral(".01.01"));
    EXPECT_EQ(form->Edit2->text(), year + QStringLiteral(".12.31"));
}

TEST_F(LedgerDialog, LeavingABoxWithoutADateKeepsTheFocus) {
    ASSERT_TRUE(showActive());
    // The box needs the focus first, since the check runs when the focus leaves it.
    form->Edit2->setFocus();
    // Neither month 13 nor day 45 exists.
    form->Edit2->setText(QStringLiteral("2010.13.45"));
    QTest::keyClick(form->Edit2, Qt::Key_Tab);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Hibás dátum!")});
    // The focus returns to the box that was left, so a wrong date cannot be walked away from.
    EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("2010.13.45")) << "the text is kept";

    // Any move away runs the check, not only Tab.
    form->Edit1->setFocus();
    // The second message proves that a focus change made by code is checked like one made with a
    // key.
    EXPECT_EQ(messages.texts.size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit2);

    // A date passes; the focus moves on and nothing is said.
    messages.texts.clear();
    // The date has to be corrected before the focus moves, or the box would hold on to it again.
    form->Edit2->setText(QStringLiteral("2010.12.31"));
    form->Edit1->setFocus();
    // Month and day may be typed without leading zeros.
    form->Edit1->setText(QStringLiteral("2010.1.5"));
    QTest::keyClick(form->Edit1, Qt::Key_Tab);
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
}

TEST_F(LedgerDialog, OkBuildsAndTheGridShowsTheListing) {
    ASSERT_TRUE(showActive());
    form->Edit1->setText(QStringLiteral("2010.01.01"));
    form->Edit2->setText(QStringLiteral("2010.12.31"));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty());
    DBGrid* grid = form->DBGrid1;
    // Voucher 100, the total of March, voucher 101, the total of April and the grand total. An
    // assertion, since the cells are read by row number below.
    ASSERT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("100"));
    EXPECT_EQ(grid->cellText(0, 2), QStringLiteral("2010.03.05"));
    EXPECT_EQ(grid->cellText(0, 5), QStringLiteral("1000"));
    // The leading spaces belong to the text, so the comparison is exact about the padding.
    EXPECT_EQ(grid->cellText(1, 4), QStringLiteral("                         Hónap összesen:"));
    EXPECT_EQ(grid->cellText(4, 4), QStringLiteral("                          Mindösszesen:"));
    // 1000 + 250, with the month totals not added in again.
    EXPECT_EQ(grid->cellText(4, 5), QStringLiteral("1250"));
    EXPECT_EQ(grid->cellText(4, 35), QString()) << "the Partner column stays empty";
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(LedgerDialog, RefusalsPutTheFocusOnTheDateToCorrect) {
    ASSERT_TRUE(showActive());
    // The last field says which box should get the focus. A wrong order and a range over two years
    // send the user to the start date, an end date that does not exist (30 February) to the end
    // date.
    const struct {
        const char* from;
        const char* to;
        const char* message;
        bool startFocused;
    } cases[] = {
        {"2010.05.01", "2010.04.30", "Kezdő dátum nagyobb a vég dátumnál!", true},
        {"2010.12.01", "2011.01.31", "Csak azonos éven belül lehet a dátum!", true},
        {"2010.01.01", "2010.02.30", "Hibás dátum!", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        messages.texts.clear();
        form->Edit1->setText(QString::fromUtf8(c.from));
        form->Edit2->setText(QString::fromUtf8(c.to));
        // Starting from the button means that the focus found afterwards was put there by the
        // refusal. The start dates in the table are valid, so leaving Edit1 after an earlier case
        // adds no message.
        form->Button2->setFocus();
        form->Button2Click();
        EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(QApplication::focusWidget(), c.startFocused ? form->Edit1 : form->Edit2);
    }
    // A refused range builds nothing, so the grid is still empty after the three cases.
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 0);
}

TEST_F(LedgerDialog, GridAndNavigatorMoveTheQueryTogether) {
    form->Edit1->setText(QStringLiteral("2010.01.01"));
    form->Edit2->setText(QStringLiteral("2010.12.31"));
    form->Button2Click();
    // Grid and navigator share the current row of this query; the test moves one of the three and
    // looks at the others.
    Query& q = data().ZQ80;
    DBGrid* grid = form->DBGrid1;
    DBNavigator* nav = form->DBNavigator1;
    ASSERT_EQ(q.rowCount(), 5);
    // On the first of the rows 0 to 4 there is nothing to go back to, so the two backward buttons
    // are off.
    EXPECT_FALSE(nav->button(DBNavigator::First)->isEnabled());
    EXPECT_FALSE(nav->button(DBNavigator::Prior)->isEnabled());
    EXPECT_TRUE(nav->button(DBNavigator::Next)->isEnabled());

    nav->button(DBNavigator::Next)->click();
    EXPECT_EQ(q.row(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    nav->button(DBNavigator::Last)->click();
    EXPECT_EQ(q.row(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 4);
    // On the last row it is the other way round.
    EXPECT_FALSE(nav->button(DBNavigator::Next)->isEnabled());
    EXPECT_FALSE(nav->button(DBNavigator::Last)->isEnabled());
    EXPECT_TRUE(nav->button(DBNavigator::First)->isEnabled());

    // Choosing a row in the grid makes it the query's current row.
    grid->setCurrentIndex(grid->model()->index(2, 3));
    EXPECT_EQ(q.row(), 2);
    // Row 2 is voucher 101, because the total of March stands between the two vouchers.
    EXPECT_EQ(q.text(QStringLiteral("nBszam")), QStringLiteral("101"));
    nav->button(DBNavigator::Prior)->click();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), 3) << "the column stays";
    nav->button(DBNavigator::First)->click();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // The selection follows the current row and does not pile up over the moves; selectedRows()
    // counts rows selected across their full width.
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);

    // Closing the dialog leaves nf and the listing as they are.
    form->Button5Click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(q.rowCount(), 5);
}

// "Nyomtatás" previews the listing of the range in the boxes: built first when the grid does not
// show it; a refused range shows its message and no preview.
TEST_F(LedgerDialog, PrintPreviewsTheListingOfTheRangeInTheBoxes) {
    EXPECT_EQ(form->Button3->text(), QStringLiteral("Nyomtatás"));
    // The test works from the site folder and goes back to this one at the end, since the working
    // folder belongs to the whole process.
    const QString before = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(VZ_SOURCE_DIR "/site"));
    QStringList shown;
    // Stands in for the preview window: the prepared pages are turned into text and collected in
    // shown, one entry a preview. The function refers to a local variable, so it has to be
    // withdrawn before the test returns.
    report::setPreviewOverride(
        [&](const report::PreparedReport& r, const report::ReportRequest& request) {
            EXPECT_EQ(request.templateName, QStringLiteral("Naplofokonyv.frf"));
            EXPECT_TRUE(r.page.landscape);
            QString text;
            for (const report::PreparedPage& p : r.pages)
                for (const report::PlacedItem& i : p.items) text += i.content + QLatin1Char('|');
            // With a '|' between items a search for "|100|" finds a whole item, not the start of
            // 1000.
            shown << text;
        });
    form->Edit1->setText(QStringLiteral("2010.01.01"));
    form->Edit2->setText(QStringLiteral("2010.03.31"));
    // Nothing was built with "OK" before, so this press has to build the listing itself.
    form->Button3Click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("|Időszak: 2010.01.01 – 2010.03.31|")));
    EXPECT_TRUE(shown[0].contains(QStringLiteral("|100|")));
    EXPECT_FALSE(shown[0].contains(QStringLiteral("|101|"))) << "settled in April";
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Mindösszesen:")));
    // Voucher 100, the total of March and the grand total.
    EXPECT_EQ(data().ZQ80.rowCount(), 3) << "the grid shows what was printed";

    // The grid's listing is printed as it is; a changed range is built first.
    form->Edit2->setText(QStringLiteral("2010.12.31"));
    form->Button2Click();
    // Removed behind the dialog's back, after the listing was built. If 101 is still printed, the
    // print used the listing as it stood and did not build it again.
    load(QStringLiteral("DELETE FROM fej WHERE fBszam = '101'"));
    form->Button3Click();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains(QStringLiteral("|101|")));
    // One day less covers the same vouchers, so the loss of 101 can come only from building again,
    // which now sees the deletion.
    form->Edit2->setText(QStringLiteral("2010.12.30"));
    form->Button3Click();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_FALSE(shown[2].contains(QStringLiteral("|101|")));
    EXPECT_TRUE(messages.texts.isEmpty());

    form->Edit1->setText(QStringLiteral("2010.05.01"));
    form->Edit2->setText(QStringLiteral("2010.04.30"));
    form->Button3Click();
    // The count stays at 3: the refusal comes before a preview is made.
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Kezdő dátum nagyobb a vég dátumnál!")});
    report::setPreviewOverride({});
    QDir::setCurrent(before);
}
