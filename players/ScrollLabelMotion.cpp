/*
 * Advances a scrolling label's text by one step in one of six modes: wrapping across the area in
 * either direction, or bouncing between its edges, horizontally or vertically. Each mode changes
 * only its own axis; the vertical modes may also move x back inside the area. The bounce modes
 * keep their heading in the position's flags, so each returned position must be fed into the next
 * call. Sums go through 64 bits and saturate to int.
 */
#include "players/ScrollLabelMotion.h"

#include <algorithm>
#include <climits>

namespace {

int Moved(int from, std::int64_t by)
{
    return static_cast<int>(std::clamp<std::int64_t>(from + by, INT_MIN, INT_MAX));
}

// Wrapping along one axis: leaving past the far edge re-enters before the near one.
int WrapForward(int pos, int jump, int extent, int textExtent)
{
    const int moved = Moved(pos, jump);
    // For width 100, text 30 and x 98, a jump of 5 gives 103 and so -30, which hides the text just
    // before the near edge.
    return moved > extent ? -textExtent : moved;
}

int WrapBackward(int pos, int jump, int extent, int textExtent)
{
    const int moved = Moved(pos, -static_cast<std::int64_t>(jump));
    // A text gone fully past 0 (below -textExtent) returns at extent, hidden just beyond the far
    // edge.
    return moved < -textExtent ? extent : moved;
}

// Bouncing along one axis; towardsNear is true while moving towards 0.
void Bounce(int& pos, bool& towardsNear, int jump, int extent, int textExtent)
{
    if (towardsNear) {
        pos = Moved(pos, -static_cast<std::int64_t>(jump));
        // On turning, the position is set to the edge, so any overshoot is dropped.
        if (pos < 0) {
            towardsNear = false;
            pos = 0;
        }
        return;
    }
    pos = Moved(pos, jump);
    // The sum is formed in 64 bits because pos + textExtent may exceed INT_MAX. A text wider than
    // the area turns at a negative position: extent 100 with text 150 gives -50.
    if (static_cast<std::int64_t>(pos) + textExtent > extent) {
        towardsNear = true;
        pos = extent - textExtent;
    }
}

// The vertical modes first bring back a text left beyond the right edge.
void KeepColumnInside(ScrollPosition& p, const ScrollArea& area)
{
    // Only an x beyond the width moves: width 100, text 30 and x 120 gives 70.
    if (p.x > area.width)
        p.x = area.width - area.textWidth;
}

} // namespace

ScrollPosition NextScrollPosition(ScrollPosition p, TScrollDirection direction, int jump, const ScrollArea& area)
{
    switch (direction) {
    case sdLeftToRight:
        p.x = WrapForward(p.x, jump, area.width, area.textWidth);
        break;
    case sdRightToLeft:
        p.x = WrapBackward(p.x, jump, area.width, area.textWidth);
        break;
    case sdHorzBounce:
        Bounce(p.x, p.movingLeft, jump, area.width, area.textWidth);
        break;
    case sdTopToBottom:
        KeepColumnInside(p, area);
        p.y = WrapForward(p.y, jump, area.height, area.textHeight);
        break;
    case sdBottomToTop:
        KeepColumnInside(p, area);
        p.y = WrapBackward(p.y, jump, area.height, area.textHeight);
        break;
    case sdVertBounce:
        KeepColumnInside(p, area);
        Bounce(p.y, p.movingUp, jump, area.height, area.textHeight);
        break;
    }
    return p;
}

bool ScrollTimerRuns(bool active, std::uint32_t speed)
{
    return active && speed > 0;
}

int ScrollTimerInterval(std::uint32_t speed)
{
    // Unsigned speeds above INT_MAX are cut to INT_MAX.
    return static_cast<int>(std::min<std::uint32_t>(speed, INT_MAX));
}
