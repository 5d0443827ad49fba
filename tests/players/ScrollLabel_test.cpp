/*
 * Checks the scroll label in three layers. First come the pure step function NextScrollPosition
 * and the timer helpers, fed with hand-built areas whose fields read as area width, area height,
 * text width and text height. Then comes a TNKScrollLabel on a shown window, whose OnScroll
 * emissions are recorded and whose Tick is called by hand or by its own timer. Last, the widget's
 * own painting is rendered into white images, so any pixel it did not paint stays white.
 */
#include "players/uScrollLabel.h"

#include <gtest/gtest.h>
#include <QEventLoop>
#include <QFontMetrics>
#include <QImage>
#include <QTimer>
#include <climits>
#include <vector>

namespace {

// ---- the steps ----------------------------------------------------------------------

std::vector<int> Steps(ScrollPosition& p, TScrollDirection direction, int jump, const ScrollArea& area, int count,
                       bool vertical = false)
{
    // Feeds each result back into p, so the caller can read the final state, such as x or
    // movingLeft, after the run.
    std::vector<int> positions;
    for (int i = 0; i < count; ++i) {
        p = NextScrollPosition(p, direction, jump, area);
        positions.push_back(vertical ? p.y : p.x);
    }
    return positions;
}

// Traced: from 0, steps of 2 give -2 down to -30. The next step, -32, is below minus the text
// width (-30), so the text reappears at the area width, 145, and then continues with 143.
TEST(ScrollLabelMotion, RightToLeftReentersFromTheRightOnceTheTextHasLeft)
{
    // The channel windows' title: 145 pixels wide, 2 pixels a step.
    const ScrollArea area{145, 16, 30, 14};
    ScrollPosition p;
    std::vector<int> expected;
    // Fifteen values, -2 through -30.
    for (int x = -2; x >= -30; x -= 2)
        expected.push_back(x);
    expected.push_back(145); // -32 is past minus the text width
    expected.push_back(143);
    EXPECT_EQ(Steps(p, sdRightToLeft, 2, area, int(expected.size())), expected);
}

// 62+5=67, and 72 equals the width but is not past it. 77 is past 72, so x restarts at minus the
// text width (-30), then -25.
TEST(ScrollLabelMotion, LeftToRightReentersFromTheLeft)
{
    const ScrollArea area{72, 18, 30, 14};
    ScrollPosition p{62, 0};
    EXPECT_EQ(Steps(p, sdLeftToRight, 5, area, 4), (std::vector<int>{67, 72, -30, -25}));
}

TEST(ScrollLabelMotion, EmptyOrShortTextsStillCycle)
{
    ScrollPosition p;
    // With a text width of 0, the first step to -2 is already past -0, so x jumps straight to 145.
    EXPECT_EQ(Steps(p, sdRightToLeft, 2, {145, 16, 0, 14}, 2), (std::vector<int>{145, 143}));
    p = {};
    EXPECT_EQ(Steps(p, sdLeftToRight, 50, {72, 18, 0, 14}, 3), (std::vector<int>{50, 0, 50}))
        << "100 > 72 re-enters at minus the (zero) text width";
}

// A bounce starts moving left, so at 0 it turns without moving. Going right, 40+5=45 would pass
// 72-30=42, so it clamps to 42 and turns left again, giving 37.
TEST(ScrollLabelMotion, HorizontalBounceTurnsAtBothEdges)
{
    const ScrollArea area{72, 18, 30, 14};
    ScrollPosition p; // starts moving left at 0: turns at once
    EXPECT_EQ(Steps(p, sdHorzBounce, 5, area, 1), (std::vector<int>{0}));
    EXPECT_FALSE(p.movingLeft);
    EXPECT_EQ(Steps(p, sdHorzBounce, 5, area, 10), (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 42, 37}));
    EXPECT_TRUE(p.movingLeft);
}

// The right-hand limit, 72-100=-28, lies left of 0, so each step passes one bound and snaps to the
// other, alternating 0 and -28.
TEST(ScrollLabelMotion, HorizontalBounceOfAWideTextJitters)
{
    const ScrollArea area{72, 18, 100, 14};
    ScrollPosition p;
    EXPECT_EQ(Steps(p, sdHorzBounce, 5, area, 6), (std::vector<int>{0, -28, 0, -28, 0, -28}));
}

// Vertical modes wrap y against height 18 and text height 14. Top-to-bottom gives 15, then 20,
// which is past 18, so y restarts at -14. Bottom-to-top gives -15, which is past -14, so y
// restarts at 18. A bounce clamps 5 to 18-14=4. An x of 80 beyond the right edge is pulled back to
// 72-30=42.
TEST(ScrollLabelMotion, VerticalModesBringTheColumnBackAndWrapOrBounce)
{
    const ScrollArea area{72, 18, 30, 14};
    ScrollPosition p{80, 0};
    EXPECT_EQ(Steps(p, sdTopToBottom, 5, area, 5, true), (std::vector<int>{5, 10, 15, -14, -9}));
    EXPECT_EQ(p.x, 42); // was beyond the right edge
    p = {80, 0};
    EXPECT_EQ(Steps(p, sdBottomToTop, 5, area, 5, true), (std::vector<int>{-5, -10, 18, 13, 8}));
    EXPECT_EQ(p.x, 42);
    p = {10, 0};
    EXPECT_EQ(Steps(p, sdVertBounce, 5, area, 4, true), (std::vector<int>{0, 4, 0, 4}));
    EXPECT_EQ(p.x, 10); // inside: left alone
}

// A negative jump moves left-to-right text leftwards, and INT_MIN+1-5 is held at INT_MIN instead
// of wrapping.
TEST(ScrollLabelMotion, PositionsSaturateInsteadOfOverflowing)
{
    ScrollPosition p{INT_MIN + 1, 0};
    p = NextScrollPosition(p, sdLeftToRight, -5, {72, 18, 30, 14});
    EXPECT_EQ(p.x, INT_MIN);
}

TEST(ScrollLabelMotion, TimerRunsOnlyWhenActiveWithASpeed)
{
    EXPECT_TRUE(ScrollTimerRuns(true, 50));
    EXPECT_FALSE(ScrollTimerRuns(true, 0));
    EXPECT_FALSE(ScrollTimerRuns(false, 50));
    EXPECT_EQ(ScrollTimerInterval(500), 500);
    // The unsigned speed is clamped into QTimer's int interval.
    EXPECT_EQ(ScrollTimerInterval(UINT32_MAX), INT_MAX);
}

// ---- the widget ---------------------------------------------------------------------

class ScrollLabelWidget : public ::testing::Test {
protected:
    // The window's background colour is set so the label's default background can be seen to come
    // from it. The window is shown because a hidden label neither ticks nor takes text.
    void SetUp() override
    {
        QPalette p = window.palette();
        p.setColor(QPalette::Window, QColor(10, 20, 30));
        window.setPalette(p);
        window.resize(300, 100);
        label = new TNKScrollLabel(&window);
        // Records every emitted position in order; the tests compare against its size and its last
        // entry.
        QObject::connect(label, &TNKScrollLabel::OnScroll, [this](int x, int y) { scrolls.push_back({x, y}); });
        window.show();
    }

    // The label's timer is found as its child object, so the tests can read its interval and
    // state.
    QTimer* Timer() const { return label->findChild<QTimer*>(); }
    // Gives the text width for the wrap point that the ticker test predicts independently.
    int TextWidth() const { return QFontMetrics(label->font()).horizontalAdvance(label->Text()); }

    QWidget window;
    TNKScrollLabel* label = nullptr;
    std::vector<std::pair<int, int>> scrolls;
};

TEST_F(ScrollLabelWidget, StartsWithItsDefaultsAndStandsStill)
{
    // This 72 by 18 default size is the area used in the left-to-right motion tests.
    EXPECT_EQ(label->size(), QSize(72, 18));
    EXPECT_EQ(label->Text(), QStringLiteral("<<Text here>>"));
    EXPECT_EQ(label->Speed(), 500u);
    EXPECT_EQ(label->Jump(), 5);
    EXPECT_EQ(label->Direction(), sdLeftToRight);
    EXPECT_EQ(label->FillStyle(), bfTextOnly);
    EXPECT_FALSE(label->Active());
    EXPECT_EQ(label->BackGround(), QColor(10, 20, 30));
    EXPECT_TRUE(label->DirectionProp().isEmpty());
    EXPECT_EQ(label->TextPosX(), 0);
    EXPECT_EQ(label->TextPosY(), 0);
    ASSERT_NE(Timer(), nullptr);
    EXPECT_FALSE(Timer()->isActive());
}

// The interval follows the speed while the label is active. A speed of 0 stops the timer, and a
// later nonzero speed starts it again.
TEST_F(ScrollLabelWidget, TimerRunsWhileActiveAtTheSpeedsInterval)
{
    label->SetActive(true);
    EXPECT_TRUE(Timer()->isActive());
    EXPECT_EQ(Timer()->interval(), 500);
    label->SetSpeed(50);
    EXPECT_EQ(Timer()->interval(), 50);
    label->SetSpeed(0); // a zero interval never fires
    EXPECT_FALSE(Timer()->isActive());
    label->SetSpeed(20);
    EXPECT_TRUE(Timer()->isActive());
    label->SetActive(false);
    EXPECT_FALSE(Timer()->isActive());
}

// Runs a real event loop with a 1 ms speed until the first OnScroll arrives. From x 0 moving
// left-to-right with jump 3, that first position is (3, 0).
TEST_F(ScrollLabelWidget, TimerMovesTheText)
{
    label->SetSpeed(1);
    label->SetJump(3);
    QEventLoop loop;
    QObject::connect(label, &TNKScrollLabel::OnScroll, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // a safety net only
    label->SetActive(true);
    loop.exec();
    ASSERT_FALSE(scrolls.empty());
    EXPECT_EQ(scrolls.front(), std::make_pair(3, 0));
}

// Recomputes the expected x on every tick using the rule from the motion test. Running tw+4 ticks
// of 2 pixels passes -tw, so at least one wrap to 145 is checked. The count of emissions shows
// that each Tick emits exactly once.
TEST_F(ScrollLabelWidget, TitleTickerRunsRightToLeftAndWraps)
{
    label->resize(145, 16);
    label->SetJump(2);
    label->SetDirection(sdRightToLeft);
    label->SetText(QStringLiteral("Song"));
    const int tw = TextWidth();
    ASSERT_GT(tw, 0);
    int x = 0;
    for (int i = 0; i < tw + 4; ++i) {
        label->Tick();
        x -= 2;
        if (x < -tw)
            x = 145;
        ASSERT_EQ(label->TextPosX(), x) << "step " << i;
        ASSERT_EQ(scrolls.back(), std::make_pair(x, 0));
    }
    EXPECT_EQ(int(scrolls.size()), tw + 4);
}

// While hidden, Tick neither moves the text nor emits, and SetText is dropped. After show, text
// set through the "Text" property is taken, and a Tick emits once.
TEST_F(ScrollLabelWidget, HiddenLabelNeitherMovesNorTakesText)
{
    label->SetText(QStringLiteral("Before"));
    label->hide();
    label->Tick();
    EXPECT_TRUE(scrolls.empty());
    EXPECT_EQ(label->TextPosX(), 0);
    label->SetText(QStringLiteral("After"));
    EXPECT_EQ(label->Text(), QStringLiteral("Before"));
    label->show();
    label->setProperty("Text", QStringLiteral("After"));
    EXPECT_EQ(label->Text(), QStringLiteral("After"));
    label->Tick();
    EXPECT_EQ(scrolls.size(), 1u);
}

// The hiding rule concerns a label that was explicitly hidden, not one whose parent was never
// shown. Here text is taken, and the default jump of 5 moves x from 0 to 5.
TEST(ScrollLabel, LabelOfAWindowNotYetShownTakesTextAndMoves)
{
    QWidget window;
    auto* label = new TNKScrollLabel(&window);
    label->SetText(QStringLiteral("Idle"));
    EXPECT_EQ(label->Text(), QStringLiteral("Idle"));
    label->Tick();
    EXPECT_EQ(label->TextPosX(), 5);
}

// ---- painting -----------------------------------------------------------------------

QImage Render(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // the widget's own painting only
    return image;
}

bool Yellowish(QColor c)
{
    // Loose thresholds so antialiased edges of yellow glyphs still count.
    return c.red() > 128 && c.green() > 128 && c.blue() < 64;
}

// With bfFull, no pixel may stay white, and more than 10 yellow pixels show the text was drawn.
TEST_F(ScrollLabelWidget, FullFillPaintsTheWholeAreaAndTheText)
{
    label->SetBackGround(Qt::black);
    label->SetFontColor(Qt::yellow);
    label->SetFillStyle(bfFull);
    label->SetText(QStringLiteral("WWW"));
    const QImage image = Render(*label);
    int yellow = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_NE(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
            yellow += Yellowish(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 10);
}

// With a jump of -20, right-to-left text moves from 0 to x 20. Only the narrow "i" cell starting
// there gets painted, with an opaque black background, so x 5 and x 70 stay white.
TEST_F(ScrollLabelWidget, TextOnlyFillLeavesTheRestOfTheAreaAlone)
{
    label->SetBackGround(Qt::black);
    label->SetFontColor(Qt::yellow);
    label->SetText(QStringLiteral("i"));
    label->SetDirection(sdRightToLeft);
    label->SetJump(-20); // a negative jump moves the text right
    label->Tick();
    ASSERT_EQ(label->TextPosX(), 20);
    const QImage image = Render(*label);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));  // before the text's cell
    EXPECT_EQ(image.pixelColor(70, 5), QColor(Qt::white)); // after it
    EXPECT_EQ(image.pixelColor(20, 0), QColor(Qt::black)); // the cell's opaque background
}

// Empty and overlong texts at sizes of 1, 2 and 5 pixels must render without failing; only
// non-null images are required.
TEST(ScrollLabelPainting, TinyAndEmptyLabelsPaintWithoutTrouble)
{
    QWidget window;
    auto* label = new TNKScrollLabel(&window);
    window.show();
    label->SetFillStyle(bfFull);
    for (const QString& text : {QString(), QStringLiteral("A very long title that never fits")}) {
        label->SetText(text);
        for (int side : {1, 2, 5}) {
            label->resize(side, side);
            label->Tick();
            QImage image(side, side, QImage::Format_ARGB32);
            label->render(&image);
            EXPECT_FALSE(image.isNull());
        }
    }
}

} // namespace
