#pragma once

#include <QString>

// The width a window needs for the window manager to draw its whole title on
// the title bar, beside the bar's icon and buttons. Qt sizes a message box by
// its text and leaves the title little more than the title's own width, which
// a window manager with an icon and three buttons on the bar cuts
// ("Zelm… ional"). The window manager's font is the desktop's, the
// application's font: its bold face, which title bars use, measures the
// title, and the icon and buttons are boxes about as wide as the bar is high.
int WidthForWholeTitle(const QString& title);
