#pragma once

#include <QLine>
#include <QList>
#include <QRect>
#include <QString>

// How a node of the combinations tree is drawn, as pure arithmetic: the
// information text at the right of its row, the style slot its state takes,
// and the red tree lines with the circular expand button.

// A length as the tree shows it: "nn:ss" below one hour, "hh:nn:ss" from one
// hour on, the hours being those of a time of day (25 hours show as 01:00:00).
QString CombinationLengthText(qint64 seconds);

// The information text of a node by its record's kind: for the root the
// combinations, the themes and the whole length; for a combination its themes
// and their length; for a theme its own length; nothing for any other kind.
// count is the root's or the combination's number of children.
QString NodeInfoText(qint32 kind, int count, int themeCount, qint64 seconds);

// The state a node is drawn in: held by Cut, held by Copy, selected, or none.
// The first that applies wins.
enum class NodeLook {
    Normal,
    Selected,
    Copied,
    Cut,
};
NodeLook NodeLookOf(bool held, bool heldByCut, bool selected);
// The style slot of that state (1 combinations, 2 copied, 3 cut, 4 selected).
int NodeLookSlot(NodeLook look);

struct TreeLinesInput {
    int left = 0;   // the row's left edge moved in by depth x indentation
    int top = 0;    // the row's top
    int bottom = 0; // the row's bottom (the first line below it)
    int indentation = 20;
    int buttonRadius = 5;
    bool hasChildren = false;
    bool expanded = false;
    bool nextVisibleOnSameLevel = false;
    bool hasNextSibling = false;
    QList<bool> ancestorsHaveNextSibling; // from the parent upwards
};

struct TreeLines {
    QList<QLine> lines;
    bool button = false;
    QRect buttonCircle;      // the circle's bounding box
    QList<QLine> buttonSign; // a minus, and a plus's bar when collapsed
};

TreeLines TreeLinesFor(const TreeLinesInput& in);

// A node's image is a square of this side, and its name keeps this much
// room from it.
constexpr int NodeImageSide = 16;
constexpr int NodeImageToName = 3;

// Where a node's name starts when its image starts at imageLeft: past the
// image and the room beside it, and further by as much as the name's first
// letter reaches to the left of where it starts (the hook of a "J", which
// read "lazz" drawn over the image). leftBearing is that letter's left
// bearing in the name's font (negative when it reaches back).
int NodeNameLeft(int imageLeft, int leftBearing);
