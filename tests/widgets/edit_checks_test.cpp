// The shared edit habits: key filters, Enter as Tab, and the navigator's refresh.
#include "edit_checks.h"
#include "db_navigator.h"
#include "query.h"
#include "test_database.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sends key strokes to line edits and checks what the installed filters let through, how Enter
// moves the focus in a dialog, and how a navigator's buttons act on a query. The filter tests type
// into a lone edit that is not shown. The Enter tests use Form, whose widgets follow each other in
// tab order; the helpers are installed first, then showActive() must succeed before focus is set
// or read. The navigator test needs rows in the database and a query opened on them.
struct Form {
    Form() {
        auto* layout = new QVBoxLayout(&dialog);
        // Widgets with one parent are tabbed through in the order they are made, so the order here
        // fixes the path first, second, button, last.
        for (QLineEdit** e : {&first, &second}) {
            *e = new QLineEdit(&dialog);
            layout->addWidget(*e);
        }
        button = new QPushButton(QStringLiteral("OK"), &dialog);
        // In a QDialog a push button is an auto-default one unless told otherwise, and Enter in a
        // line edit would then press it. With this off, clicks counts only presses of the button
        // itself.
        button->setAutoDefault(false);
        last = new QLineEdit(&dialog);
        layout->addWidget(button);
        layout->addWidget(last);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    // QApplication::focusWidget() gives null while no window of the program is active, so callers
    // assert this result before they look at the focus.
    bool showActive() {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        return QTest::qWaitForWindowActive(&dialog);
    }
    QDialog dialog;
    QLineEdit* first;
    QLineEdit* second;
    QPushButton* button;
    QLineEdit* last;
    int clicks = 0;
};

QString typed(KeyFilter* (*install)(QLineEdit*), const QString& keys) {
    QLineEdit edit;
    install(&edit);
    QTest::keyClicks(&edit, keys);
    return edit.text();
}

}  // namespace

TEST(KeyFilters, OnlyTheirCharactersPass) {
    EXPECT_EQ(typed(installDigitFilter, QStringLiteral("1a2 -3")), QStringLiteral("123"));
    // The comma passes and the dot is dropped: 12,5 followed by 0 gives 12,50.
    EXPECT_EQ(typed(installAmountFilter, QStringLiteral("12,5.0")), QStringLiteral("12,50"));
    // Characters are judged singly, not the date as a whole, so dropping a, x and / leaves
    // 2010.1231.
    EXPECT_EQ(typed(installDateFilter, QStringLiteral("2010.1a2x/31")),
              QStringLiteral("2010.1231"));
    // Case counts here: F is dropped and f is kept.
    EXPECT_EQ(typed(installColumnCodeFilter, QStringLiteral("Fa07b1f")), QStringLiteral("a071f"));
    EXPECT_EQ(typed(installAccountFilter, QStringLiteral("11773016-0 12x")),
              QStringLiteral("11773016-012"));
    EXPECT_EQ(typed(installFlagFilter, QStringLiteral("aXyx")), QStringLiteral("Xx"));
}

TEST(KeyFilters, BackspaceAndMovingPassControlKeysDoNot) {
    QLineEdit edit;
    installDateFilter(&edit);
    QTest::keyClicks(&edit, QStringLiteral("2010.05"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("2010.0"));
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("010.0"));
    QTest::keyClick(&edit, Qt::Key_End);
    // The selection is lifted and the cursor put at the end before Ctrl+V, so pasted text would
    // lengthen 010.0 instead of replacing it with its own copy.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    edit.deselect();
    edit.end(false);
    QApplication::clipboard();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);  // paste is a control character
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("010.0"));
}

TEST(EnterAsTabTest, EnterMovesOnShiftEnterBackAButtonIsPressed) {
    Form f;
    // One object given the dialog serves the boxes and the button alike.
    new EnterAsTab(&f.dialog);
    installDigitFilter(f.second);  // a filtered box drops the Enter it passes on
    ASSERT_TRUE(f.showActive());
    f.first->setFocus();
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.second);
    // The keypad's Enter is another key code than Key_Return, so it is tried separately.
    QTest::keyClick(f.second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.button);
    EXPECT_EQ(f.clicks, 0);
    QTest::keyClick(f.button, Qt::Key_Return);
    EXPECT_EQ(f.clicks, 1) << "the focused button gets the key too";
    EXPECT_EQ(QApplication::focusWidget(), f.last);
    // Going back onto the button only focuses it: clicks stays at 1.
    QTest::keyClick(f.last, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.button);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_EQ(f.dialog.result(), 0);
    EXPECT_TRUE(f.dialog.isVisible()) << "Enter closes nothing";
    EXPECT_EQ(f.second->text(), QString());
}

TEST(EnterAsTabTest, WithoutItEnterInAFilteredBoxDoesNothing) {
    Form f;
    installDigitFilter(f.first);
    ASSERT_TRUE(f.showActive());
    f.first->setFocus();
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.first);
    EXPECT_EQ(f.clicks, 0);
    EXPECT_TRUE(f.dialog.isVisible());
}

class NavigatorTest : public DbTest {};

TEST_F(NavigatorTest, RefreshKeepsTheRowAndSeesNewRows) {
    load(QStringLiteral(
        "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'a'), ('f012', 'b'), ('f013', 'c')"));
    Query& q = data().ZQ110;
    q.setSql(QStringLiteral("SELECT * FROM oszlopkod ORDER BY oKod"));
    q.open();
    DBNavigator nav;
    EXPECT_FALSE(nav.button(DBNavigator::Refresh)->isEnabled()) << "no query yet";
    nav.setQuery(&q);
    // Moves off the first row, so that a refresh falling back to the start would show f011 and
    // fail.
    nav.button(DBNavigator::Next)->click();
    load(QStringLiteral("INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f014', 'd')"));
    nav.button(DBNavigator::Refresh)->click();
    EXPECT_EQ(q.rowCount(), 4);
    EXPECT_EQ(q.text(QStringLiteral("oKod")), QStringLiteral("f012"));
    nav.button(DBNavigator::Last)->click();
    EXPECT_EQ(q.text(QStringLiteral("oKod")), QStringLiteral("f014"));
    // The query is closed directly, not through the navigator, whose buttons must still follow its
    // state.
    q.close();
    EXPECT_FALSE(nav.button(DBNavigator::Refresh)->isEnabled());
    EXPECT_FALSE(nav.button(DBNavigator::First)->isEnabled());
}
