// Window sizes and places: every window fits the screen it opens on, and the size and place the
// user leaves a window at (and the column widths of its grids) are kept per user and given back
// at its next opening.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class QSettings;
class QWidget;

namespace windows {

enum class Sizing {
    Fixed,      // the layout decides the size; only the place is remembered
    Resizable,  // the user may resize it; its size is remembered too
};

// Sizes and places a top-level window before it is shown: the size the user last left it at (a
// resizable one), else wanted (else its size hint), never larger than the screen's free area;
// where it was left, else centred. Whatever it is when it hides is remembered under key (the
// window's object name unless given), with the column widths of its data grids.
void place(QWidget* window, Sizing sizing, QSize wanted = {}, const QString& key = {});

// The window state of this user (~/.config/vaduzivevudo/windows.ini).
std::unique_ptr<QSettings> settings();

// Where a window goes: its outer rectangle (the client area plus the frame) moved and, when
// larger, cut down to lie wholly within the free area of the screen it overlaps most; a window
// on no screen (its monitor is gone) is centred on the primary one. Returns the client area.
QRect fitOnScreens(const QRect& client, const QMargins& frame, const QList<QRect>& screens,
                   const QRect& primary);

// The frame a window manager adds around a window not yet shown (title bar and borders), assumed
// until the window's own frame has been seen.
QMargins assumedFrame();

}  // namespace windows
