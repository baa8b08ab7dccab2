// The shared edit habits: key filters, Enter as Tab, and the navigator's refresh.
#include "widgets/edit_checks.h"
#include "db/query.h"
#include "tests/support/test_database.h"
#include "widgets/db_navigator.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Drives real widgets with synthetic keys and checks what is left in the box or where the focus
// ends up. The filter tests put one filter at a time on a fresh line edit, first typing into it
// and then pasting. The Enter tests walk the dialog that Form builds, which has to be the active
// window before focus can be checked. The navigator test works on a query over database rows and
// clicks the navigator's own buttons.
struct Form {
    Form() {
        auto* layout = new QVBoxLayout(&dialog);
        // Qt's default tab order follows the creation of the children, so the order here (first,
        // second, button, last) is the path Enter takes in the tests.
        for (QLineEdit** e : {&first, &second}) {
            *e = new QLineEdit(&dialog);
            layout->addWidget(*e);
        }
        button = new QPushButton(QStringLiteral("OK"), &dialog);
        // A push button in a QDialog is auto-default unless told otherwise, and Enter in a box
        // could then click it. With this off, clicks counts presses of the button itself.
        button->setAutoDefault(false);
        last = new QLineEdit(&dialog);
        layout->addWidget(button);
        layout->addWidget(last);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    // QApplication::focusWidget() needs an active window, so the tests assert this result before
    // they set the focus.
    bool showActive() {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        return QTest::qWaitForWindowActive(&dialog);
    }
    // Owns the widgets and the layout; the pointers below are valid only as long as it lives.
    QDialog dialog;
    QLineEdit* first;
    QLineEdit* second;
    QPushButton* button;
    QLineEdit* last;
    int clicks = 0;
};

// Returns what survives in an empty box once the filter has seen each key of the text in turn.
QString typed(KeyFilter* (*install)(QLineEdit*), const QString& keys) {
    QLineEdit edit;
    install(&edit);
    QTest::keyClicks(&edit, keys);
    return edit.text();
}

}  // namespace

TEST(KeyFilters, OnlyTheirCharactersPass) {
    EXPECT_EQ(typed(installDigitFilter, QStringLiteral("1a2 -3")), QStringLiteral("123"));
    // Each character is judged on its own: the point turns into a comma although one is there
    // already, and only the x is dropped.
    EXPECT_EQ(typed(installAmountFilter, QStringLiteral("12,5.0x")), QStringLiteral("12,5,0"));
    EXPECT_EQ(typed(installDateFilter, QStringLiteral("2010.1a2x/31")),
              QStringLiteral("2010.1231"));
    // Capital F and small b are dropped, while small a, small f and the digits stay.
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
    // Home has put the cursor before the 2, so Delete takes that digit.
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("010.0"));
    QTest::keyClick(&edit, Qt::Key_End);
    // With everything selected, a cut that got through would empty the box; the unchanged text
    // shows that it did not.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);  // cut is a control character
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("010.0"));
}

// The amount boxes read "." as the decimal comma, as the command line does; the box shows what
// the save then reads (two separators are refused there).
TEST(KeyFilters, AmountBoxesTakeAPointAsTheDecimalComma) {
    struct Case {
        KeyFilter* (*install)(QLineEdit*);
        const char* keys;
        const char* shown;
    };
    // The plain amount box drops a minus, so "-3.5 Ft" leaves "3,5", while the free one keeps it
    // and lets letters through as well. In a date box the point is the separator and stays.
    const Case cases[] = {{installAmountFilter, "201450.50", "201450,50"},
                          {installAmountFilter, "201450,50", "201450,50"},
                          {installAmountFilter, "12,34,5", "12,34,5"},
                          {installAmountFilter, "1.000,5", "1,000,5"},
                          {installAmountFilter, "-3.5 Ft", "3,5"},
                          {installFreeAmountFilter, "-1.5", "-1,5"},
                          {installFreeAmountFilter, "12a", "12a"},
                          {installDateFilter, "2027.01.05", "2027.01.05"}};
    for (const Case& c : cases)
        EXPECT_EQ(typed(c.install, QString::fromLatin1(c.keys)), QString::fromUtf8(c.shown))
            << c.keys;
    // A point typed over a selection replaces it, as any typed character does.
    QLineEdit edit;
    installAmountFilter(&edit);
    QTest::keyClicks(&edit, QStringLiteral("1205"));
    // Selects the 0 of "1205", which the converted comma then replaces.
    edit.setSelection(2, 1);
    QTest::keyClick(&edit, Qt::Key_Period);
    EXPECT_EQ(edit.text(), QStringLiteral("12,5"));
}

// Pasting goes through the box's filter, by the paste keys and by the context menu alike.
TEST(KeyFilters, PastedTextPassesTheFilter) {
    struct Case {
        KeyFilter* (*install)(QLineEdit*);
        const char* clipboard;
        const char* pasted;
    };
    // Spaces, letters, tabs and line breaks inside the clipboard text fall out one by one; the
    // rest is still pasted.
    const Case cases[] = {{installAmountFilter, "201 450.50 Ft", "201450,50"},
                          {installDigitFilter, "10a1\n01", "10101"},
                          {installFlagFilter, " X\t", "X"},
                          {installFreeAmountFilter, "-1.5\r\n", "-1,5"}};
    for (const Case& c : cases) {
        for (const bool byMenu : {false, true}) {
            QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
            QLineEdit edit;
            c.install(&edit);
            edit.show();
            if (byMenu) {
                // The menu is modal: its paste is chosen once it is up.
                QTimer::singleShot(0, [] {
                    QWidget* menu = QApplication::activePopupWidget();
                    if (!menu) return ADD_FAILURE() << "no context menu";
                    QAction* paste = nullptr;
                    for (QAction* a : menu->actions())
                        if (isPasteAction(a)) paste = a;
                    EXPECT_NE(paste, nullptr);
                    if (paste) paste->trigger();
                    // Triggering the action from code does not close the menu, and until it closes
                    // the sendEvent below does not return.
                    menu->close();
                });
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                        edit.mapToGlobal(QPoint(2, 2)));
                // Blocks while the menu is up, which is why the timer has to be started
                // beforehand.
                QApplication::sendEvent(&edit, &event);
            } else {
                QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
            }
            EXPECT_EQ(edit.text(), QString::fromUtf8(c.pasted)) << c.clipboard << byMenu;
        }
    }
}

TEST(EnterAsTabTest, EnterMovesOnShiftEnterBackAButtonIsPressed) {
    Form f;
    new EnterAsTab(&f.dialog);
    installDigitFilter(f.second);  // a filtered box drops the Enter it passes on
    ASSERT_TRUE(f.showActive());
    f.first->setFocus();
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.second);
    // Qt gives the keypad's Enter its own key code, so it is tried apart from Return.
    QTest::keyClick(f.second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.button);
    // Arriving on the button must not press it; only the next Return does, and that one also moves
    // the focus on.
    EXPECT_EQ(f.clicks, 0);
    QTest::keyClick(f.button, Qt::Key_Return);
    EXPECT_EQ(f.clicks, 1) << "the focused button gets the key too";
    EXPECT_EQ(QApplication::focusWidget(), f.last);
    QTest::keyClick(f.last, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.button);
    EXPECT_EQ(f.clicks, 1);
    // A rejected dialog has the result 0 too, so the visibility check is needed beside this one.
    EXPECT_EQ(f.dialog.result(), 0);
    EXPECT_TRUE(f.dialog.isVisible()) << "Enter closes nothing";
    EXPECT_EQ(f.second->text(), QString());
}

TEST(EnterAsTabTest, WithoutItEnterInAFilteredBoxDoesNothing) {
    Form f;
    // The filter swallows the Enter, so it neither moves the focus nor reaches the dialog.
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
    // Steps from f011 to f012, a row that is neither first nor last, so a refresh that jumped to
    // either end would show.
    nav.button(DBNavigator::Next)->click();
    load(QStringLiteral("INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f014', 'd')"));
    nav.button(DBNavigator::Refresh)->click();
    EXPECT_EQ(q.rowCount(), 4);
    EXPECT_EQ(q.text(QStringLiteral("oKod")), QStringLiteral("f012"));
    nav.button(DBNavigator::Last)->click();
    EXPECT_EQ(q.text(QStringLiteral("oKod")), QStringLiteral("f014"));
    // The navigator is told nothing here; its buttons have to follow the query's closing by
    // themselves.
    q.close();
    EXPECT_FALSE(nav.button(DBNavigator::Refresh)->isEnabled());
    EXPECT_FALSE(nav.button(DBNavigator::First)->isEnabled());
}
