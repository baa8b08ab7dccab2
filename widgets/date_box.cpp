// The date box and its calendar.
#include "widgets/date_box.h"

#include "values/formats.h"
#include "values/typed_date.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A small calendar sheet: a coloured top and a grid of days.
QIcon calendarIcon(const QPalette& palette) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor ink = palette.color(QPalette::Text);
    p.fillRect(QRect(1, 2, 14, 13), palette.color(QPalette::Base));
    p.fillRect(QRect(1, 2, 14, 4), QColor(190, 50, 50));
    p.setPen(ink);
    p.drawRect(QRect(1, 2, 13, 12));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) p.fillRect(QRect(3 + col * 3, 7 + row * 2, 2, 1), ink);
    return QIcon(pm);
}

bool typesText(const QKeyEvent* event) {
    const QString t = event->text();
    if (t.isEmpty() || !t.at(0).isPrint()) return false;
    // Shortcuts (select all, copy, paste, undo) are the line edit's own.
    return !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

}  // namespace

DateBox::DateBox(QWidget* parent) : QLineEdit(parent) {
    calendarAction_ = addAction(calendarIcon(palette()), QLineEdit::TrailingPosition);
    calendarAction_->setToolTip(QStringLiteral("Naptár (Alt+Le vagy F4)"));
    connect(calendarAction_, &QAction::triggered, this, &DateBox::openCalendar);
    // Without Enter-as-Tab (a dialog whose Enter presses its button) the date is shown first.
    connect(this, &QLineEdit::returnPressed, this, &DateBox::showDate);
}

QDate DateBox::date() const {
    const auto d = fmt::readTypedDate(text());
    return d ? *d : QDate();
}

void DateBox::setDate(const QDate& date) {
    setText(fmt::formatDate(date));
}

bool DateBox::showDate() {
    const auto d = fmt::readTypedDate(text());
    if (!d) return false;
    const QString shown = fmt::formatDate(*d);
    if (shown != text()) setText(shown);
    return true;
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (altDown || event->key() == Qt::Key_F4) {
        openCalendar();
        return;
    }
    if (typesText(event)) {
        for (const QChar c : event->text())
            if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('.')) {
                event->accept();  // dropped, as the date filter does
                return;
            }
        // A whole date in the box is typed over: the first key starts a new date wherever the
        // cursor stands (a selection is replaced as usual).
        if (!isReadOnly() && !hasSelectedText() && fmt::formatDate(date()) == text()) clear();
    }
    QLineEdit::keyPressEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    // Opening the calendar is not leaving the box.
    if (event->reason() != Qt::PopupFocusReason) showDate();
    QLineEdit::focusOutEvent(event);
}

void DateBox::openCalendar() {
    if (isReadOnly() || !isEnabled()) return;
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setObjectName(QStringLiteral("CalendarPopup"));
        popup_->setFrameShape(QFrame::StyledPanel);
        calendar_ = new QCalendarWidget(popup_);
        calendar_->setObjectName(QStringLiteral("Calendar"));
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar_->setGridVisible(true);
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(calendar_);
        connect(calendar_, &QCalendarWidget::clicked, this, &DateBox::takeDay);
        connect(calendar_, &QCalendarWidget::activated, this, &DateBox::takeDay);
    }
    const QDate d = date();
    calendar_->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    popup_->adjustSize();
    // Below the box, or above it where the screen ends; never past the screen's right edge.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect free = s->availableGeometry();
        if (at.y() + popup_->height() > free.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
        at.setX(qMax(free.left(), qMin(at.x(), free.right() - popup_->width())));
    }
    popup_->move(at);
    popup_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

QCalendarWidget* DateBox::calendar() const {
    return popup_ && popup_->isVisible() ? calendar_ : nullptr;
}

void DateBox::takeDay(const QDate& day) {
    setDate(day);
    popup_->close();
    setFocus(Qt::PopupFocusReason);
}

DateBox* makeDateBox(QWidget* parent, const QString& name) {
    auto* box = new DateBox(parent);
    box->setObjectName(name);
    box->setMaxLength(16);
    // A date with room to spare, the frame, and the calendar button.
    const int text = box->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.000"));
    box->setFixedWidth(text + 16 + 20);
    return box;
}
