#pragma once

#include <QImage>
#include <QString>

class DesktopWalk;
class QWidget;

// Whether the window manager draws a window's whole title on its title bar,
// as the operator reads it there: the bar is compared, pixel for pixel, with
// the title as the window manager draws it where it has all the room it
// wants. Both are taken with their window active, the state a box waits in
// for its answer.

// The title as the window manager draws it on the bar of a window of its
// own, far wider than the title, made active. Null when that window never
// shows.
QImage WholeTitlePicture(DesktopWalk& walk, const QString& title);

// The window's title bar, as the window manager draws it now (the window is
// made active first); null when the window is not framed.
QImage TitleBarPicture(DesktopWalk& walk, QWidget* window);

// The title's picture is on the bar whole, once the window manager has drawn
// it (waited for, within a bound).
bool ShowsWholeTitle(DesktopWalk& walk, QWidget* window, const QImage& wholeTitle);
