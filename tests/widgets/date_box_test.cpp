// The date box typed into with keys offscreen: what people type, the short form on leaving, typing
// over a whole date, the calendar, and the date check on leaving.
#include "widgets/date_box.h"
#include "patterns/user_messages.h"
#include "widgets/edit_checks.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct Form {
    Form() {
        auto* layout = new QVBoxLayout(&dialog);
        box = makeDateBox(&dialog, QStringLiteral("Edit3"));
        next = new QLineEdit(&dialog);
        layout->addWidget(box);
        layout->addWidget(next);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        active = QTest::qWaitForWindowActive(&dialog);
        box->setFocus(Qt::TabFocusReason);
    }
    // Types keys into the box from empty and leaves it with Tab.
    QString typedAndLeft(const QString& keys) {
        box->setFocus(Qt::TabFocusReason);
        box->clear();
        QTest::keyClicks(box, keys);
        QTest::keyClick(box, Qt::Key_Tab);
        return box->text();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // A key to the open calendar, where the keyboard's focus is.
    void toCalendar(Qt::Key key) {
        QWidget* keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr);
        ASSERT_NE(box->calendar(), nullptr);
        ASSERT_TRUE(box->calendar()->isAncestorOf(keys)) << keys->metaObject()->className();
        QTest::keyClick(keys, key);
    }

    QDialog dialog;
    DateBox* box;
    QLineEdit* next;
    bool active = false;
};

TEST(DateBox, TakesDatesAsPeopleTypeThemAndShowsThemOnLeaving) {
    Form f;
    ASSERT_TRUE(f.active);
    EXPECT_EQ(f.box->objectName(), QStringLiteral("Edit3"));
    const struct {
        const char* shows;
        const char* keys;
        const char* left;
    } cases[] = {
        {"the short form", "2027.01.01", "2027.01.01"},
        {"one-digit month and day", "2027.1.1", "2027.01.01"},
        {"eight digits", "20270101", "2027.01.01"},
        {"a closing dot", "2027.3.4.", "2027.03.04"},
        {"other keys dropped as typed", "2027a.1x.5/", "2027.01.05"},
        {"no date: kept as typed", "2027.13.01", "2027.13.01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.typedAndLeft(QString::fromLatin1(c.keys)), QString::fromLatin1(c.left))
            << c.shows;
        EXPECT_EQ(f.focused(), f.next) << c.shows;
    }
    // Pasted with hyphens: shown in the short form when left.
    QGuiApplication::clipboard()->setText(QStringLiteral("2027-12-31"));
    f.box->setFocus(Qt::TabFocusReason);
    f.box->clear();
    QTest::keyClick(f.box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(f.box, Qt::Key_Tab);
    EXPECT_EQ(f.box->text(), QStringLiteral("2027.12.31"));
    EXPECT_EQ(f.box->date(), QDate(2027, 12, 31));
}

TEST(DateBox, SelectAllOrTypingOverAWholeDateStartsANewOne) {
    Form f;
    ASSERT_TRUE(f.active);
    f.box->setDate(QDate(2026, 12, 31));
    // A click leaves the cursor in the text without a selection; the first key starts anew.
    f.box->setFocus(Qt::MouseFocusReason);
    f.box->setCursorPosition(4);
    QTest::keyClicks(f.box, QStringLiteral("2027.1.1"));
    EXPECT_EQ(f.box->text(), QStringLiteral("2027.1.1"));
    QTest::keyClick(f.box, Qt::Key_Tab);
    EXPECT_EQ(f.box->text(), QStringLiteral("2027.01.01"));

    f.box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(f.box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.box, QStringLiteral("20270315"));
    EXPECT_EQ(f.box->date(), QDate(2027, 3, 15));

    // A date being typed is not whole: the keys go on, and Backspace mends a whole one.
    f.box->setText(QStringLiteral("2027.03.15"));
    f.box->end(false);
    QTest::keyClick(f.box, Qt::Key_Backspace);
    QTest::keyClicks(f.box, QStringLiteral("6"));
    EXPECT_EQ(f.box->text(), QStringLiteral("2027.03.16"));
}

TEST(DateBox, CalendarTakesADayOrChangesNothing) {
    Form f;
    ASSERT_TRUE(f.active);
    f.box->setText(QStringLiteral("2027.1.30"));
    // The button inside the box is for the mouse: the keyboard passes over it.
    const auto buttons = f.box->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->focusPolicy(), Qt::NoFocus);

    QTest::keyClick(f.box, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = f.box->calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2027, 1, 30));
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    f.toCalendar(Qt::Key_Right);
    f.toCalendar(Qt::Key_Escape);
    EXPECT_EQ(f.box->calendar(), nullptr);
    EXPECT_EQ(f.box->text(), QStringLiteral("2027.1.30")) << "Escape changes nothing";

    QTest::keyClick(f.box, Qt::Key_F4);
    ASSERT_NE(f.box->calendar(), nullptr);
    f.toCalendar(Qt::Key_Right);
    f.toCalendar(Qt::Key_Return);
    EXPECT_EQ(f.box->calendar(), nullptr);
    EXPECT_EQ(f.box->text(), QStringLiteral("2027.01.31"));
    EXPECT_EQ(f.focused(), f.box);

    // The button opens it on today when the box holds no date.
    f.box->setText(QStringLiteral("2027.02.30"));
    buttons[0]->click();
    ASSERT_NE(f.box->calendar(), nullptr);
    EXPECT_EQ(f.box->calendar()->selectedDate(), QDate::currentDate());
    f.toCalendar(Qt::Key_Escape);
}

TEST(DateBox, TheCheckOnLeavingReadsWhatWasTyped) {
    Form f;
    ASSERT_TRUE(f.active);
    RecordingMessages messages;
    DateExitCheck::install(f.box, messages);
    EXPECT_EQ(f.typedAndLeft(QStringLiteral("20100531")), QStringLiteral("2010.05.31"));
    EXPECT_TRUE(messages.texts.isEmpty());
    f.typedAndLeft(QStringLiteral("2010.02.30"));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Hibás dátum!")});
    EXPECT_EQ(f.focused(), f.box);
    EXPECT_EQ(f.box->text(), QStringLiteral("2010.02.30"));
}

TEST(DateBox, TwoWrongBoxesDoNotSendTheFocusToEachOther) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    DateBox* first = makeDateBox(&dialog, QStringLiteral("Edit1"));
    DateBox* second = makeDateBox(&dialog, QStringLiteral("Edit2"));
    layout->addWidget(first);
    layout->addWidget(second);
    RecordingMessages messages;
    DateExitCheck::install(first, messages);
    DateExitCheck::install(second, messages);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    first->setText(QStringLiteral("2010.13.01"));
    second->setText(QStringLiteral("2010.14.01"));
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Hibás dátum!")});
    EXPECT_EQ(QApplication::focusWidget(), first);
}

}  // namespace
