/*
 * Implements the knob's arithmetic: converting between positions and pointer angles, mapping a
 * mouse point to an angle, hit testing the face, clamping, resizing to a square, finding the
 * pointer's line ends, key targets and the label number. Subtractions and sums are done in 64-bit
 * integers or doubles and then saturated back to int, so extreme ranges saturate rather than
 * overflow. KnobDegreesPerStep is computed first and passed to KnobPointerAngle and
 * KnobAngleToPosition, which undo each other up to rounding.
 */
#include "players/KnobGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

int SaturateToInt(std::int64_t value)
{
    // Clamps a widened sum, such as a position plus a page size, into int: INT_MAX + 10 gives
    // INT_MAX.
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Rounds halves to even and saturates at the ends of the int range, in the
// wider type so that an offset added afterwards can still bring it back.
double RoundedHalfEven(double value)
{
    // A NaN becomes 0. Large and infinite values pass through unchanged and are clamped only
    // later, by SaturateToInt.
    return std::isnan(value) ? 0.0 : std::nearbyint(value);
}

int SaturateToInt(double value)
{
    // Clamping in double before the cast keeps the conversion defined. Every caller passes a value
    // that has already been through RoundedHalfEven, so NaN never arrives here.
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

double DegreesToRadians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

int RoundHalfEven(double value)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return SaturateToInt(RoundedHalfEven(value));
}

float KnobDegreesPerStep(int min, int max)
{
    // The width is taken in 64 bits, so min INT_MIN and max INT_MAX give 4294967295 rather than
    // overflowing. For 0..100 the step is 300 / 100 = 3. A reversed range gives a negative step,
    // and the pointer then turns the other way.
    const std::int64_t range = static_cast<std::int64_t>(max) - min;
    if (range == 0)
        return 0.0f;
    return static_cast<float>(KnobTravelDegrees) / static_cast<float>(range);
}

int KnobPointerAngle(int position, int min, float degreesPerStep)
{
    const double steps = static_cast<double>(static_cast<std::int64_t>(position) - min);
    // With min 0, position 25 and 3 degrees per step, this gives 240 - 75 = 165 degrees; position
    // 100 gives -60, the maximum angle.
    return SaturateToInt(KnobMinAngle - RoundedHalfEven(steps * degreesPerStep));
}

int KnobAngleToPosition(int angle, int min, float degreesPerStep)
{
    // An empty range has a step of 0, and dividing by it would give infinity or NaN.
    if (degreesPerStep == 0.0f)
        return min;
    // This is the inverse of KnobPointerAngle: angle 165 with step 3 gives (240 - 165) / 3 = 25
    // steps, which are then added to min.
    const double steps = static_cast<double>(KnobMinAngle - angle) / degreesPerStep;
    return SaturateToInt(RoundedHalfEven(steps) + min);
}

int KnobMouseAngle(int x, int y, int width, int height)
{
    // The centre uses integer halves, so a 101-pixel control has its centre at 50.
    const int cx = width / 2;
    const int cy = height / 2;
    int angle;
    if (x == cx) {
        // On the vertical line through the centre, a point below counts as the minimum end and a
        // point above as straight up.
        angle = y > cy ? KnobMinAngle : 90;
    } else {
        // Screen y grows downward, so cy - y makes up positive. atan gives -90..90 degrees for the
        // right half.
        const double slope = static_cast<double>(cy - y) / static_cast<double>(x - cx);
        angle = RoundHalfEven(std::atan(slope) * 180.0 / std::numbers::pi);
        if (x < cx)
            angle = (angle + 540) % 360; // the opposite direction, 90 .. 270
    }
    // Angles in (240, 270] lie left of straight down and go to the minimum. Right-half angles
    // below -60 go to the maximum.
    if (angle > KnobMinAngle && angle <= 270)
        return KnobMinAngle;
    if (angle < KnobMaxAngle)
        return KnobMaxAngle;
    return angle;
}

bool KnobHitsFace(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    const double rx = width / 2.0;
    const double ry = height / 2.0;
    // Pixel centres are normalised so the ellipse becomes the unit circle. In a 10x10 control,
    // pixel (0, 5) gives dx = -0.9 and dy = 0.1, which is inside.
    const double dx = (x + 0.5 - rx) / rx;
    const double dy = (y + 0.5 - ry) / ry;
    return dx * dx + dy * dy <= 1.0;
}

int ClampKnobPosition(int position, int min, int max)
{
    // Ordering the bounds first lets a reversed range clamp too, since std::clamp needs lo <= hi.
    return std::clamp(position, std::min(min, max), std::max(min, max));
}

int KnobSquareSize(int storedSize, int newWidth, int newHeight)
{
    // If either new side exceeds the stored size, the larger new side is taken: stored 50 with
    // 60x40 gives 60.
    if (storedSize < newWidth || storedSize < newHeight)
        return std::max(newWidth, newHeight);
    // Otherwise a side shrank: stored 50 with 50x40 gives 40. An unchanged 50x50 keeps 50.
    if (newHeight < storedSize || newWidth < storedSize)
        return std::min(newWidth, newHeight);
    return storedSize;
}

KnobPointerLine KnobPointerEnds(int radius, int pointerAngle)
{
    const float a = static_cast<float>(DegreesToRadians(pointerAngle));
    const double c = std::cos(static_cast<double>(a));
    const double s = std::sin(static_cast<double>(a));
    // For radius 50 at angle 90, the inner end is (50, 11) and the outer end is (50, 5). y is
    // radius minus the sine because screen y runs downward.
    const int inner = radius - 11;
    const int outer = radius - 5;
    return {radius + RoundHalfEven(inner * c), radius - RoundHalfEven(inner * s), radius + RoundHalfEven(outer * c),
            radius - RoundHalfEven(outer * s)};
}

int KnobKeyTarget(KnobKey key, int position, int min, int max, std::uint16_t pageSize)
{
    // The position is widened so that PageUp at INT_MAX saturates instead of overflowing. The
    // result is not clamped to min..max here.
    const std::int64_t p = position;
    switch (key) {
    case KnobKey::PageUp:
        return SaturateToInt(p + pageSize);
    case KnobKey::PageDown:
        return SaturateToInt(p - pageSize);
    case KnobKey::End:
        return max;
    case KnobKey::Home:
        return min;
    case KnobKey::Left:
    case KnobKey::Down:
        return SaturateToInt(p - 1);
    case KnobKey::Up:
    case KnobKey::Right:
        return SaturateToInt(p + 1);
    }
    // This is reached only for a value outside the enumerators, and it leaves the position
    // unchanged.
    return position;
}

std::int64_t KnobLabelNumber(int value, int max)
{
    // Guards the division by zero.
    if (max == 0)
        return value;
    // Integer division truncates toward zero, as the label always has.
    return static_cast<std::int64_t>(value) * 100 / max;
}
