#pragma once

class QDialog;
class QWidget;

// Where the program's dialogs and message boxes stand. A modal box refuses
// every click elsewhere while it waits: hidden under a stay-on-top window it
// leaves a program that looks frozen on air. So every box and dialog belongs
// to the window it was opened for, which the window manager stacks it over,
// and stays on top of all windows while it is open.

// The window a box or dialog opened for `requester` belongs to: the
// requester's own window while it is shown, else the dialog in front, else
// the active window; never a hidden or minimised one, nor the start's splash,
// which goes on its own. Null when no window is shown.
QWidget* DialogOwner(QWidget* requester);

// Makes a dialog that is about to open belong to the owner of `requester`
// (its transient parent, without taking it over as a child) and keeps it
// above every window, stay-on-top ones too.
void StackOverOwner(QWidget* dialog, QWidget* requester);

// StackOverOwner, then runs the dialog modally; its result.
int ExecOver(QDialog* dialog, QWidget* requester);

// Waits, a little at most, while the window manager is still putting the
// window on the screen (a window asking for a box in its first moments, as
// the weather window with its first answer): until then the window system
// may report it anywhere, and a box placed over it went to the screen's
// corner. Returns at once for a window shown already, or hidden. The wait
// runs no user input.
void WaitUntilShown(QWidget* window);
