// Key filters, the date check on leaving a box, and Enter as Tab.
#include "widgets/edit_checks.h"

#include "patterns/user_messages.h"
#include "values/formats.h"
#include "widgets/date_box.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

KeyFilter::KeyFilter(QString allowed, bool pointAsComma, QObject* parent)
    : QObject(parent), allowed_(std::move(allowed)), pointAsComma_(pointAsComma) {}

KeyFilter* KeyFilter::install(QLineEdit* edit, const QString& allowed, bool pointAsComma) {
    auto* filter = new KeyFilter(allowed, pointAsComma, edit);
    edit->installEventFilter(filter);
    // A dropped text would bypass the filter.
    edit->setAcceptDrops(false);
    return filter;
}

bool KeyFilter::accepts(QChar c) const {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return allowed_.isEmpty() ? c.isPrint() : allowed_.contains(c);
}

QString KeyFilter::filtered(const QString& text) const {
    QString out;
    for (QChar c : text) {
        if (pointAsComma_ && c == QLatin1Char('.')) c = QLatin1Char(',');
        if (accepts(c)) out += c;
    }
    return out;
}

bool isPasteAction(const QAction* action) {
    // Newer Qt names the menu's actions; older Qt only gives them their texts.
    return action->objectName() == QLatin1String("edit-paste") ||
           action->text().startsWith(QLineEdit::tr("&Paste"));
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(edit, static_cast<QKeyEvent*>(event));
        case QEvent::ContextMenu:
            contextMenu(edit, static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        case QEvent::MouseButtonRelease:
            // X11 pastes the selection with the middle button.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection()) {
                paste(edit, true);
                return true;
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

bool KeyFilter::keyPress(QLineEdit* edit, const QKeyEvent* key) {
    if (key->matches(QKeySequence::Paste)) {
        paste(edit, false);
        return true;
    }
    switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Delete:
            return false;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return true;
        default:
            break;
    }
    // Control with a letter types a control character (copy, cut, select all, undo).
    const Qt::KeyboardModifiers mods = key->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) return true;
    const QString text = key->text();
    if (text.isEmpty()) return false;  // arrows, Home, End, function keys
    const QString kept = filtered(text);
    if (kept.size() != text.size()) return true;
    if (kept == text) return false;
    if (!edit->isReadOnly()) edit->insert(kept);  // "." typed into an amount box
    return true;
}

void KeyFilter::contextMenu(QLineEdit* edit, const QPoint& globalPos) {
    // The menu is the edit's child: it goes with the edit should the edit go while it is open.
    const QPointer<QMenu> menu(edit->createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        if (!isPasteAction(action)) continue;
        disconnect(action, &QAction::triggered, edit, nullptr);
        connect(action, &QAction::triggered, this, [this, edit] { paste(edit, false); });
    }
    menu->exec(globalPos);
    delete menu.data();
}

void KeyFilter::paste(QLineEdit* edit, bool selection) const {
    if (edit->isReadOnly()) return;
    const QString text = filtered(QGuiApplication::clipboard()->text(
        selection ? QClipboard::Selection : QClipboard::Clipboard));
    if (!text.isEmpty()) edit->insert(text);
}

KeyFilter* installDigitFilter(QLineEdit* edit) {
    return KeyFilter::install(edit, QStringLiteral("0123456789"));
}
KeyFilter* installAmountFilter(QLineEdit* edit) {
    return KeyFilter::install(edit, QStringLiteral("0123456789,"), true);
}
KeyFilter* installDateFilter(QLineEdit* edit) {
    return KeyFilter::install(edit, QStringLiteral("0123456789."));
}
KeyFilter* installColumnCodeFilter(QLineEdit* edit) {
    return KeyFilter::install(edit, QStringLiteral("0123456789af"));
}
KeyFilter* installAccountFilter(QLineEdit* edit) {
    return KeyFilter::install(edit, QStringLiteral("0123456789-"));
}
KeyFilter* installFlagFilter(QLineEdit* edit) {
    return KeyFilter::install(edit, QStringLiteral("Xx"));
}
KeyFilter* installFreeAmountFilter(QLineEdit* edit) {
    return KeyFilter::install(edit, QString(), true);
}

DateExitCheck::DateExitCheck(QLineEdit* edit, UserMessages& messages, std::function<void()> onValid)
    : QObject(edit), edit_(edit), messages_(messages), onValid_(std::move(onValid)) {
    edit->installEventFilter(this);
}

DateExitCheck* DateExitCheck::install(QLineEdit* edit, UserMessages& messages,
                                      std::function<void()> onValid) {
    return new DateExitCheck(edit, messages, std::move(onValid));
}

bool DateExitCheck::check() {
    // A date box shows what it read in the short form before the form is checked.
    if (auto* box = qobject_cast<DateBox*>(edit_)) box->showDate();
    if (fmt::isDate(edit_->text())) return true;
    const SendingFocusBack sending;
    messages_.message(messageText());
    edit_->setFocus(Qt::OtherFocusReason);
    return false;
}

bool DateExitCheck::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::FocusOut && !SendingFocusBack::active()) {
        // Only a move to another control of the window leaves the box; another window taking
        // the focus (a message box, a menu) does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason && edit_->isVisible()) {
            if (check() && onValid_) onValid_();
        }
    }
    return QObject::eventFilter(watched, event);
}

QWidget* nextInTabOrder(QWidget* form, QWidget* from, bool forward) {
    QWidget* w = from ? from : form;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return nullptr;
        if (w != form && form->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
            w->isEnabled() && w->isVisibleTo(form) && !w->focusProxy())
            return w;
        if (w == form && !from) return nullptr;
    }
}

EnterAsTab::EnterAsTab(QWidget* form) : QObject(form), form_(form) {
    qApp->installEventFilter(this);
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != form_ || !form_->isActiveWindow()) return false;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) return false;
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != form_ || focused != widget) return false;
    if (QWidget* target = nextInTabOrder(form_, focused, mods == Qt::NoModifier))
        target->setFocus(mods == Qt::NoModifier ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // The key reaches the control that had the focus: a push button is pressed by it.
    if (auto* button = qobject_cast<QPushButton*>(focused); button && button->isEnabled())
        button->click();
    // Consumed here so that the dialog does not also press its default button.
    return true;
}
