#pragma once

#include "core/widgets/ReadableColours.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

// How well a window's texts read, measured on the pixels the window really
// draws: a text against what is behind it, as the contrast ratio of their
// relative luminance (ContrastRatio; a text needs ReadableContrast).

// A text as drawn: the colour behind it is the area's commonest; the text's
// is the one that stands out from it most, the middle of its strokes (the
// smoothed edges lie between the two). A text drawn in the colour behind it
// leaves one colour: ratio 1.
struct TextReading {
    QColor text;
    QColor background;
    double ratio = 1;
};

// Reads the text drawn in an area of an image; none for an empty area.
std::optional<TextReading> ReadText(const QImage& image, const QRect& area);

// The part of a control its parents leave shown (a scroll area's viewport
// cuts what is scrolled away), in the control's co-ordinates. The controls
// inside it, which paint over it, count as its own.
QRect ShownArea(const QWidget* control);

// Where a control draws one of its texts, and how a fault names it.
struct TextArea {
    QRect rect; // in the control's co-ordinates
    QString name;
};

// The texts a control draws where the operator can see them: a label's, a
// button's or tick box's caption, tabs, group box titles, the current text
// of a combo box, line edit or status bar, menu and menu bar items, section
// headers and the items of lists, trees, tables and calendars. A control or
// item that is switched off is left out: the operator cannot use it, and its
// faint text says so.
QList<TextArea> TextAreasOf(QWidget* control);

// What the program knows of a control's texts beyond what TextAreasOf finds:
// the texts a control of its own draws itself (a calendar's programs, a
// ticker), or none for a control whose colours are the meaning itself (a
// signal lamp) or show the operator's own choice as it is. Nothing: the
// control is read as TextAreasOf finds it.
using TextFinder = std::function<std::optional<QList<TextArea>>(QWidget* control)>;

// Every text of the window as drawn now, by "control/text", on every page of
// its tab widgets (the pages are brought to the front in turn).
std::map<QString, TextReading> ReadTexts(QWidget* window, const TextFinder& more = {});

// One line per text that reads below ReadableContrast.
QStringList UnreadableTexts(const std::map<QString, TextReading>& texts);
QStringList UnreadableTexts(QWidget* window, const TextFinder& more = {});

// "#e4e4e4 on #c8dcf0 (1.2 to 1)".
QString Describe(const TextReading& reading);

// True when two readings of one text draw it alike: the same colours, but
// for the smoothing of the text's edges.
bool DrawnAlike(const TextReading& a, const TextReading& b);
