#pragma once

#include <cstdint>

// The value and geometry rules of the rotary knob, free of any widget so they
// can be checked on their own.
//
// The knob turns through 300 degrees like an analogue volume knob: the minimum
// points to the lower left (240 degrees), the maximum to the lower right
// (-60 degrees), over the top. Angles are whole degrees in the mathematical
// sense: 0 to the right, 90 up.

constexpr int KnobMinAngle = 240;
constexpr int KnobMaxAngle = -60;
constexpr int KnobTravelDegrees = KnobMinAngle - KnobMaxAngle;

// Rounds to the nearest integer, halves to the even neighbour, saturating at the
// ends of the int range.
int RoundHalfEven(double value);

// Degrees per value step: 300 / (max - min), or 0 for an empty range. Single
// precision, like the angles the knob has always drawn.
float KnobDegreesPerStep(int min, int max);

// Angle of the pointer for a position.
int KnobPointerAngle(int position, int min, float degreesPerStep);

// Position for an angle; the minimum when the range is empty.
int KnobAngleToPosition(int angle, int min, float degreesPerStep);

// Angle of the mouse point (x, y) seen from the centre of a width x height
// control. The dead zone below the centre snaps to the nearer end: the left
// half to the minimum, the right half to the maximum.
int KnobMouseAngle(int x, int y, int width, int height);

// True when the pixel (x, y) lies in the ellipse inscribed in the control.
bool KnobHitsFace(int x, int y, int width, int height);

// Clamps a position into the range between min and max. A reversed range
// (max < min) clamps between the two bounds as well, so a position never
// leaves the knob's travel.
int ClampKnobPosition(int position, int min, int max);

// The side of the square the knob keeps itself at after a resize to
// newWidth x newHeight: growing takes the larger side, shrinking the smaller.
int KnobSquareSize(int storedSize, int newWidth, int newHeight);

// The pointer line: from (x1, y1), 11 pixels in from the rim, to (x2, y2),
// 5 pixels in from the rim, for a knob of the given radius.
struct KnobPointerLine {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool operator==(const KnobPointerLine&) const = default;
};
KnobPointerLine KnobPointerEnds(int radius, int pointerAngle);

// The keys the knob answers to.
enum class KnobKey {
    PageUp,
    PageDown,
    End,
    Home,
    Left,
    Down,
    Up,
    Right
};

// The position a key asks for, before clamping (saturated to the int range).
int KnobKeyTarget(KnobKey key, int position, int min, int max, std::uint16_t pageSize);

// The number the position label shows: value * 100 div max, truncated. With a
// maximum of 0 there is no percentage to show, so the value itself is shown.
std::int64_t KnobLabelNumber(int value, int max);
