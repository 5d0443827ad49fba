#pragma once

#include <cstdint>

// How the text of a scrolling label moves, free of any widget so each step can
// be checked on its own.

enum TScrollDirection {
    sdLeftToRight,
    sdRightToLeft,
    sdHorzBounce,
    sdTopToBottom,
    sdBottomToTop,
    sdVertBounce,
};

// bfTextOnly fills only the text's own cell with the background, bfFull the
// whole area.
enum TBGFillStyle {
    bfTextOnly,
    bfFull,
};

// Where the text stands, and which way each bounce mode is heading. The
// horizontal bounce starts moving left, the vertical one moving up.
struct ScrollPosition {
    int x = 0;
    int y = 0;
    bool movingLeft = true;
    bool movingUp = true;
    bool operator==(const ScrollPosition&) const = default;
};

// The label's area and the text's extent in its font, in pixels.
struct ScrollArea {
    int width = 0;
    int height = 0;
    int textWidth = 0;
    int textHeight = 0;
};

// One step of jump pixels in a direction. A text that leaves the area on one
// side re-enters from the other; a bouncing text turns at the edges. Positions
// saturate at the ends of the int range.
ScrollPosition NextScrollPosition(ScrollPosition from, TScrollDirection direction, int jump, const ScrollArea& area);

// A label's timer ticks only while the label is active with a speed above 0:
// a zero interval never fires.
bool ScrollTimerRuns(bool active, std::uint32_t speed);

// The timer interval in milliseconds for a speed (capped at the largest
// interval a timer takes).
int ScrollTimerInterval(std::uint32_t speed);
