#pragma once

#include <QString>

class QWidget;

// The width a window needs for the window manager to draw its whole title on
// the title bar, beside the bar's icon and buttons. Qt sizes a dialog or a
// message box by its controls and leaves the title little more than the
// title's own width, which a window manager with an icon and three buttons on
// the bar cuts ("Zelm… ional", "Ir a un…ervalo"). The window manager's font
// is the desktop's, the application's font: its bold face, which title bars
// use, measures the title, and the icon and buttons are boxes about as wide
// as the bar is high.
int WidthForWholeTitle(const QString& title);

// Keeps every dialog and message box of the program, and every window marked
// below, at least as wide as its whole title needs (never wider than its
// screen): as it shows, and again when its title changes while it is shown
// (another language). The room goes into the window's layout, so the layout
// keeps sizing the window as it did, and a window whose controls want more
// keeps it. Installed once, with the application (before the application
// exists, as soon as it does). Main thread only.
void KeepTitlesWhole();

// A window that is no dialog but a box all the same (the scheduler's warning,
// a stay-on-top tool window) has its whole title kept as a dialog has.
void KeepTitleWhole(QWidget* window);
