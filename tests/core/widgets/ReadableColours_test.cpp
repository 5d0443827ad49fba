// The colours a text needs to read on what is behind it, as the program picks
// them for the texts whose colour it chooses itself (a calendar's weekend, a
// program's caption on its box, a chosen day). The desktop check
// (tests/shell/DesktopWindows_test) measures the drawn windows the same way.

#include "core/widgets/ReadableColours.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadableColours, ContrastRunsFromOneColourToBlackOnWhite)
{
    const struct {
        QColor a;
        QColor b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x1e, 0x1f, 0x22), QColor(0x1e, 0x1f, 0x22), 1.0},
        // The dark skin's clock: blue digits on the skin's grey.
        {QColor(0x00, 0x30, 0xc0), QColor(0x1e, 0x1f, 0x22), 1.7},
        // Light text on the scheduler's program boxes.
        {QColor(0xe4, 0xe4, 0xe4), QColor(0xc8, 0xdc, 0xf0), 1.1},
        {Qt::red, Qt::white, 4.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.05)
            << c.a.name().toStdString() << " on " << c.b.name().toStdString();
}

TEST(ReadableColours, AColourThatReadsIsKeptAnotherTakesItsHueTowardsWhatReads)
{
    const struct {
        QColor wanted;
        QColor background;
        bool kept;
    } cases[] = {
        {Qt::black, Qt::white, true},
        {QColor(0x80, 0x00, 0x00), QColor(0xc8, 0xdc, 0xf0), true},
        {Qt::red, Qt::white, false},
        {Qt::red, QColor(0x16, 0x17, 0x1a), false},
        {QColor(0xe4, 0xe4, 0xe4), QColor(0xc8, 0xdc, 0xf0), false},
        {QColor(0x00, 0x30, 0xc0), QColor(0x1e, 0x1f, 0x22), false},
        {Qt::white, Qt::white, false},
        {Qt::black, Qt::black, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted.name().toStdString() + " on " + c.background.name().toStdString());
        const QColor picked = ReadableOn(c.wanted, c.background);
        EXPECT_GE(ContrastRatio(picked, c.background), ReadableContrast);
        if (c.kept) {
            EXPECT_EQ(picked, c.wanted);
        } else if (c.wanted.hsvSaturation() > 0 && picked.hsvSaturation() > 0) {
            EXPECT_NEAR(picked.hslHue(), c.wanted.hslHue(), 2);
        }
    }
    // Red stays red on white and on a dark skin: darker on the one, lighter on the other.
    EXPECT_LT(ReadableOn(Qt::red, Qt::white).lightness(), QColor(Qt::red).lightness());
    EXPECT_GT(ReadableOn(Qt::red, QColor(0x16, 0x17, 0x1a)).lightness(), QColor(Qt::red).lightness());
}

TEST(ReadableColours, ATintFadesUntilTheTextOnItReads)
{
    const QColor blue(0x1d, 0x5f, 0x95);
    for (const QColor& text : {QColor(Qt::black), QColor(0xe4, 0xe4, 0xe4)}) {
        const QColor background = text == QColor(Qt::black) ? QColor(Qt::white) : QColor(0x16, 0x17, 0x1a);
        const QColor tint = TintUnder(text, blue, background);
        EXPECT_GE(ContrastRatio(text, tint), ReadableContrast) << text.name().toStdString();
        EXPECT_NE(tint, background) << "the chosen slot must still show";
    }
    // A tint no text reads on leaves the background as it is.
    EXPECT_EQ(TintUnder(Qt::white, Qt::white, Qt::white), QColor(Qt::white));
}

} // namespace
