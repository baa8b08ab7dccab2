// The navigator's buttons and their enabled states.
#include "widgets/db_navigator.h"

#include "db/query.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

// Builds the requested buttons with one helper that ties each to a Query member function, and
// enables them by where the query stands. A click moves the query; its signals then lead back to
// updateButtons, the one place where the enabled states are decided. A button that was not
// requested stays nullptr, so code that uses the pointers has to test them.
DBNavigator::DBNavigator(QWidget* parent, Buttons shown) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto make = [&](Button which, const char* name, QStyle::StandardPixmap icon,
                    const QString& hint, void (Query::*move)()) -> QToolButton* {
        if (!shown.testFlag(which)) return nullptr;
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(hint);
        b->setAutoRaise(false);
        // A click leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(28, 24);
        layout->addWidget(b);
        // The member pointer is captured by value because the click comes after the constructor
        // has ended; query_ is read at the click, so a later setQuery needs no new connection.
        connect(b, &QToolButton::clicked, this, [this, move] {
            if (query_) (query_->*move)();
        });
        return b;
    };
    first_ =
        make(First, "First", QStyle::SP_MediaSkipBackward, QStringLiteral("Első"), &Query::first);
    prior_ =
        make(Prior, "Prior", QStyle::SP_MediaSeekBackward, QStringLiteral("Előző"), &Query::prior);
    next_ =
        make(Next, "Next", QStyle::SP_MediaSeekForward, QStringLiteral("Következő"), &Query::next);
    last_ = make(Last, "Last", QStyle::SP_MediaSkipForward, QStringLiteral("Utolsó"), &Query::last);
    refresh_ = make(Refresh, "Refresh", QStyle::SP_BrowserReload, QStringLiteral("Frissítés"),
                    &Query::refresh);
    layout->addStretch(1);
    updateButtons();
}

// Takes nullptr to detach. Only a plain pointer is kept, so the query must stay alive until
// another one or nullptr is set.
void DBNavigator::setQuery(Query* query) {
    if (query_) disconnect(query_, nullptr, this, nullptr);
    query_ = query;
    if (query_) {
        connect(query_, &Query::reset, this, &DBNavigator::updateButtons);
        connect(query_, &Query::rowChanged, this, &DBNavigator::updateButtons);
        connect(query_, &Query::rowsAdded, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

QToolButton* DBNavigator::button(Button which) const {
    switch (which) {
        case First:
            return first_;
        case Prior:
            return prior_;
        case Next:
            return next_;
        case Last:
            return last_;
        case Refresh:
            return refresh_;
    }
    return nullptr;
}

void DBNavigator::updateButtons() {
    const bool open = query_ && query_->isOpen();
    // A list read by its key is not read to its end to tell whether there is a next row.
    const int rows = open ? query_->rowsRead() : 0;
    const int row = open ? query_->row() : -1;
    const bool back = rows > 0 && row > 0;
    // With 50 rows read and the current row 49, forward stays enabled only while more can be read.
    // With no rows read both directions are off, even if more could be read.
    const bool forward = rows > 0 && (row < rows - 1 || query_->canReadMore());
    if (first_) first_->setEnabled(back);
    if (prior_) prior_->setEnabled(back);
    if (next_) next_->setEnabled(forward);
    if (last_) last_->setEnabled(forward);
    if (refresh_) refresh_->setEnabled(open);
}
