#pragma once

class QImage;
class QWidget;

// Gives a top-level window that is not shown yet a picture as its background
// in the window system, so the display shows the picture the moment the
// window appears, before the program's own first paint reaches it (a window
// shown while the event loop is busy would stay blank until then). On X11
// only; elsewhere it does nothing. False when it could not.
bool SetBackgroundBeforeShowing(QWidget* window, const QImage& picture);
