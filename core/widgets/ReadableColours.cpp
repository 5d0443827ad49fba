/*
 * Picks colours for text, and for the fills behind it, by the contrast ratio of their relative
 * luminance. ContrastRatio underlies every choice. ReadableOn moves a colour's HSL lightness away
 * from the background, and TintUnder fades a tint towards the background; both aim at
 * PickedContrast, a point above the ReadableContrast bar. Mixed is the shared channel blend that
 * TintUnder and Between use.
 */
#include "core/widgets/ReadableColours.h"

#include <algorithm>
#include <cmath>

namespace {

// What a colour the program picks itself aims at: readable, with room to spare.
constexpr double PickedContrast = ReadableContrast + 1.0;
// How strongly a tint starts over the background, and the step it fades by.
constexpr double StrongestTint = 0.4;
constexpr double TintStep = 0.05;
constexpr int LightnessSteps = 255;

double Linear(int channel)
{
    const double c = channel / 255.0;
    // The sRGB curve: turns a 0..255 channel into linear light, 0 to 1.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    // The three weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

QColor Mixed(const QColor& over, const QColor& under, double share)
{
    const QColor a = over.toRgb();
    const QColor b = under.toRgb();
    // The share is the over colour's part: share 0.4 of pure red over white gives green lround(0 *
    // 0.4 + 255 * 0.6) = 153.
    auto mix = [share](int x, int y) { return int(std::lround(x * share + y * (1 - share))); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& background)
{
    if (ContrastRatio(wanted, background) >= ReadableContrast)
        return wanted;
    // Black wins a tie, so a background equally far from both makes the colour darker.
    const bool darker = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background);
    const QColor hsl = wanted.toHsl();
    for (int step = 1; step <= LightnessSteps; ++step) {
        // One lightness unit per step from the wanted colour's own; once the clamp reaches 0 or
        // 255, every later step tries the same colour.
        const int lightness = std::clamp(hsl.lightness() + (darker ? -step : step), 0, 255);
        const QColor tried = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
        if (ContrastRatio(tried, background) >= PickedContrast)
            return tried;
    }
    // After 255 steps without reaching the target, the plain end colour is returned.
    return darker ? QColor(Qt::black) : QColor(Qt::white);
}

QColor TintUnder(const QColor& text, const QColor& tint, const QColor& background)
{
    // Tries shares 0.4, 0.35 and down to about 0.05, keeping the strongest tint that still reads;
    // if none does, the bare background is returned.
    for (double share = StrongestTint; share > 0; share -= TintStep) {
        const QColor tinted = Mixed(tint, background, share);
        if (ContrastRatio(text, tinted) >= PickedContrast)
            return tinted;
    }
    return background;
}

QColor Between(const QColor& a, const QColor& b)
{
    return Mixed(a, b, 0.5);
}
