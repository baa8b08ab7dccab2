// Window sizes and places, kept per user.
#include "widgets/window_geometry.h"

#include "widgets/db_grid.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace windows {

namespace {

// Windows that pass the same name share one group, so the last of them to hide decides what the
// next one gets.
QString groupOf(const QString& key) {
    return QStringLiteral("windows/") + key;
}

// Remembers the window when it hides (a dialog's done(), the main window's close).
class Keeper : public QObject {
  public:
    // The window is the parent, so the keeper is destroyed with it and needs no owner of its own.
    Keeper(QWidget* window, const QString& key) : QObject(window), window_(window), key_(key) {
        setObjectName(kKeeperName);
        window->installEventFilter(this);
    }
    static inline const QString kKeeperName = QStringLiteral("windowKeeper");

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A minimised window hides spontaneously: that is no closing.
        if (watched == window_ && event->type() == QEvent::Hide && !event->spontaneous()) save();
        return false;
    }

  private:
    void save() const {
        const auto s = settings();
        s->beginGroup(groupOf(key_));
        const bool maximized = window_->isMaximized();
        // A maximised window stores the rectangle it would return to, so the size from before
        // maximising is not lost.
        const QRect normal = maximized ? window_->normalGeometry() : window_->geometry();
        if (normal.isValid()) s->setValue(QStringLiteral("geometry"), normal);
        s->setValue(QStringLiteral("maximized"), maximized);
        // While maximised the frame entry is left alone, so the margins measured in the normal
        // state stay stored.
        if (!maximized) {
            const QRect outer = window_->frameGeometry();
            const QRect inner = window_->geometry();
            // The order is left, top, right, bottom, as place() reads it back. An outer corner at
            // 100,100 with the client area at 105,130 gives 5 and 30 first.
            s->setValue(
                QStringLiteral("frame"),
                QVariantList{inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom()});
        }
        s->endGroup();
        for (const DBGrid* grid : window_->findChildren<DBGrid*>()) grid->saveColumnWidths();
    }

    QWidget* window_;
    QString key_;
};

QList<QRect> freeAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    return areas;
}

}  // namespace

std::unique_ptr<QSettings> settings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("vaduzivevudo"), QStringLiteral("windows"));
}

QMargins assumedFrame() {
    return {5, 30, 5, 5};
}

// Example: a client of 800x600 at 1900,100 with the frame 5,30,5,5 has an outer rectangle of
// 810x635 at 1895,70. On a free area of 1920x1040 at 0,0 the left edge is clamped to 1110 and the
// top stays, so the client returns at 1115,100.
QRect fitOnScreens(const QRect& client, const QMargins& frame, const QList<QRect>& screens,
                   const QRect& primary) {
    QRect outer = client.marginsAdded(frame);
    QRect area;
    qint64 best = 0;
    for (const QRect& screen : screens) {
        const QRect common = screen.intersected(outer);
        const qint64 overlap = qint64(common.width()) * common.height();
        // The comparison is strict, so with equal overlaps the earlier screen in the list wins.
        if (!common.isEmpty() && overlap > best) {
            best = overlap;
            area = screen;
        }
    }
    const bool lost = best == 0;
    if (lost) area = primary;
    // With no usable area the rectangle goes back unchanged, as there is nothing to fit it to.
    if (area.isEmpty()) return client;
    // The cut must come before the clamps: std::clamp needs its lower bound not above the upper
    // one, which holds only once the outer size fits the area.
    outer.setSize(outer.size().boundedTo(area.size()));
    if (lost) outer.moveCenter(area.center());
    // QRect::right() is left + width - 1, hence the + 1 in the upper bound.
    outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() - outer.width() + 1));
    outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() - outer.height() + 1));
    return outer.marginsRemoved(frame);
}

void place(QWidget* window, Sizing sizing, QSize wanted, const QString& key) {
    const QString name = key.isEmpty() ? window->objectName() : key;
    if (QLayout* layout = window->layout())
        layout->setSizeConstraint(sizing == Sizing::Fixed ? QLayout::SetFixedSize
                                                          : QLayout::SetDefaultConstraint);
    // Gives the window its layout size now, because size() is read below for the fit.
    if (sizing == Sizing::Fixed) window->adjustSize();

    const auto s = settings();
    s->beginGroup(groupOf(name));
    const QRect remembered = s->value(QStringLiteral("geometry")).toRect();
    const QVariantList frameValue = s->value(QStringLiteral("frame")).toList();
    const bool maximized = s->value(QStringLiteral("maximized")).toBool();
    s->endGroup();

    QSize size = window->size();
    if (sizing == Sizing::Resizable) {
        size = remembered.isValid() ? remembered.size()
               : wanted.isValid()   ? wanted
                                    : window->sizeHint();
        // A remembered or wanted size below the window's present minimum is raised to it; the
        // screen fit comes later.
        size = size.expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    }
    // The frame this window had when it was last seen, else the usual one.
    const QMargins frame = remembered.isValid() && frameValue.size() == 4
                               ? QMargins(frameValue[0].toInt(), frameValue[1].toInt(),
                                          frameValue[2].toInt(), frameValue[3].toInt())
                               : assumedFrame();
    const QScreen* primaryScreen = QGuiApplication::primaryScreen();
    const QRect primary = primaryScreen ? primaryScreen->availableGeometry() : QRect();
    QRect client(remembered.isValid() ? remembered.topLeft() : QPoint(), size);
    if (!remembered.isValid()) {
        QRect outer = client.marginsAdded(frame);
        // The outer rectangle is centred, not the client area, so the title bar counts towards the
        // middle.
        outer.moveCenter(primary.center());
        client = outer.marginsRemoved(frame);
    }
    window->setGeometry(fitOnScreens(client, frame, freeAreas(), primary));
    // Set after the normal geometry, so leaving the maximised state has a rectangle to return to.
    // A fixed window ignores the stored flag.
    if (sizing == Sizing::Resizable && maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);

    for (DBGrid* grid : window->findChildren<DBGrid*>()) grid->restoreColumnWidths();
    // A second call for the same window adds no second keeper, and the first call's name stays in
    // use for saving. Only direct children are searched, as a child window may have a keeper of
    // its own.
    if (!window->findChild<QObject*>(Keeper::kKeeperName, Qt::FindDirectChildrenOnly))
        new Keeper(window, name);
}

}  // namespace windows
