#pragma once

class QWidget;

// Gives a small window a title with a close box and no other (no minimise,
// no maximise) on X11. Window managers draw minimise and maximise on every
// titled window unless its kind has none: openbox ignores the hints that ask
// it to leave them out, and leaves them out only on toolbars and menus. So
// the window is made a toolbar, which window managers stack, move and close
// as the tool window it was. Elsewhere nothing changes.
void OfferCloseBoxOnly(QWidget* window);
