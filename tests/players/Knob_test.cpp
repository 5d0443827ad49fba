#include "players/Knob.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <climits>
#include <memory>
#include <tuple>
#include <utility>

namespace {

// ---- the value and geometry rules -------------------------------------------------

TEST(KnobGeometry, AnglesAndPositionsMapBothWays)
{
    const float step = KnobDegreesPerStep(0, 100);
    EXPECT_FLOAT_EQ(step, 3.0f);
    struct Case {
        int position;
        int angle;
    };
    for (const Case c : {Case{0, 240}, Case{50, 90}, Case{100, -60}, Case{25, 165}, Case{75, 15}}) {
        EXPECT_EQ(KnobPointerAngle(c.position, 0, step), c.angle) << c.position;
        EXPECT_EQ(KnobAngleToPosition(c.angle, 0, step), c.position) << c.angle;
    }
    // An offset range keeps its ends at the same angles.
    const float offset = KnobDegreesPerStep(-50, 50);
    EXPECT_EQ(KnobPointerAngle(-50, -50, offset), 240);
    EXPECT_EQ(KnobPointerAngle(50, -50, offset), -60);
    EXPECT_EQ(KnobAngleToPosition(90, -50, offset), 0);
    // The default 0..127 range: 300 / 127 degrees a step.
    const float wide = KnobDegreesPerStep(0, 127);
    EXPECT_EQ(KnobPointerAngle(127, 0, wide), -60);
    EXPECT_EQ(KnobAngleToPosition(KnobPointerAngle(64, 0, wide), 0, wide), 64);
    // An empty range points at the minimum and maps every angle to it.
    EXPECT_EQ(KnobDegreesPerStep(7, 7), 0.0f);
    EXPECT_EQ(KnobPointerAngle(7, 7, 0.0f), 240);
    EXPECT_EQ(KnobAngleToPosition(90, 7, 0.0f), 7);
    // The widest range neither overflows nor leaves the int range.
    const float huge = KnobDegreesPerStep(INT_MIN, INT_MAX);
    EXPECT_GT(huge, 0.0f);
    EXPECT_EQ(KnobAngleToPosition(-60, INT_MIN, huge), INT_MAX);
}

TEST(KnobGeometry, RoundingTakesHalvesToEven)
{
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-4.5), -4);
    EXPECT_EQ(RoundHalfEven(1e300), INT_MAX);
}

TEST(KnobGeometry, MouseAngleAroundTheCentreWithTheDeadZoneSnappingToTheNearerEnd)
{
    struct Case {
        int x;
        int y;
        int angle;
    };
    // A 40 x 40 knob: the centre is (20, 20).
    const Case cases[] = {
        {20, 0, 90},   // straight above
        {20, 5, 90},   // above, on the centre column
        {20, 20, 90},  // the centre itself counts as above
        {39, 20, 0},   // right
        {0, 20, 180},  // left
        {0, 0, 135},   // upper left
        {40, 0, 45},   // upper right
        {20, 39, 240}, // straight below: the minimum end
        {19, 39, 240}, // dead zone, left half
        {10, 39, 240}, // below left, past the end
        {21, 39, -60}, // dead zone, right half
        {30, 39, -60}, // below right, past the end
        {0, 40, 225},  // lower left, still on the travel
        {40, 40, -45}, // lower right, still on the travel
    };
    for (const Case& c : cases)
        EXPECT_EQ(KnobMouseAngle(c.x, c.y, 40, 40), c.angle) << c.x << "," << c.y;
}

TEST(KnobGeometry, ClampingKeepsPositionsOnTheTravelForEitherOrderOfTheBounds)
{
    EXPECT_EQ(ClampKnobPosition(150, 0, 100), 100);
    EXPECT_EQ(ClampKnobPosition(-3, 0, 100), 0);
    EXPECT_EQ(ClampKnobPosition(42, 0, 100), 42);
    EXPECT_EQ(ClampKnobPosition(150, 100, 0), 100);
    EXPECT_EQ(ClampKnobPosition(-3, 100, 0), 0);
}

TEST(KnobGeometry, ResizingKeepsTheKnobSquare)
{
    EXPECT_EQ(KnobSquareSize(40, 60, 50), 60);
    EXPECT_EQ(KnobSquareSize(60, 30, 50), 30);
    EXPECT_EQ(KnobSquareSize(40, 40, 40), 40);
    EXPECT_EQ(KnobSquareSize(40, 40, 15), 15);
    EXPECT_EQ(KnobSquareSize(40, 15, 15), 15);
}

TEST(KnobGeometry, PointerEnds)
{
    // A 15 pixel knob: the pointer runs from 4 pixels behind the centre to 2 in front of it.
    EXPECT_EQ(KnobPointerEnds(7, 90), (KnobPointerLine{7, 11, 7, 5}));
    // A 40 pixel knob at its minimum points to the lower left; the angle in
    // single precision puts 15 x cos(240 degrees) just short of -7.5.
    EXPECT_EQ(KnobPointerEnds(20, 240), (KnobPointerLine{16, 28, 13, 33}));
    EXPECT_EQ(KnobPointerEnds(20, 0), (KnobPointerLine{29, 20, 35, 20}));
}

TEST(KnobGeometry, KeysAskForTheirPositions)
{
    struct Case {
        KnobKey key;
        int target;
    };
    const Case cases[] = {
        {KnobKey::PageUp, 105}, {KnobKey::PageDown, 85}, {KnobKey::End, 100}, {KnobKey::Home, 0},
        {KnobKey::Left, 94},    {KnobKey::Down, 94},     {KnobKey::Up, 96},   {KnobKey::Right, 96},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KnobKeyTarget(c.key, 95, 0, 100, 10), c.target) << static_cast<int>(c.key);
    EXPECT_EQ(KnobKeyTarget(KnobKey::PageUp, INT_MAX - 1, 0, INT_MAX, 100), INT_MAX);
    EXPECT_EQ(KnobKeyTarget(KnobKey::Down, INT_MIN, INT_MIN, 0, 10), INT_MIN);
}

TEST(KnobGeometry, LabelNumberIsThePercentageOfTheMaximum)
{
    EXPECT_EQ(KnobLabelNumber(75, 100), 75);
    EXPECT_EQ(KnobLabelNumber(127, 127), 100);
    EXPECT_EQ(KnobLabelNumber(64, 127), 50); // truncated, not rounded
    EXPECT_EQ(KnobLabelNumber(-64, 127), -50);
    EXPECT_EQ(KnobLabelNumber(INT_MAX, INT_MAX), 100);
    EXPECT_EQ(KnobLabelNumber(-7, 0), -7); // no percentage of 0: the value itself
}

// ---- the widget ---------------------------------------------------------------------

void SendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), w.mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

void Click(QWidget& w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    SendMouse(w, QEvent::MouseButtonPress, at, button);
    SendMouse(w, QEvent::MouseButtonRelease, at, button);
}

void SendKey(QWidget& w, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// A channel window's volume knob: 0..100 in a shown window, with its label.
class KnobWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        knob = new TKnob(&window);
        label = new QLabel(&window);
        label->move(50, 0);
        knob->SetMax(100);
        knob->SetCaption(QStringLiteral("%"));
        knob->SetPositionLabel(label);
        QObject::connect(knob, &TKnob::OnChange, [this] { ++changes; });
        window.show();
    }

    QWidget window;
    TKnob* knob = nullptr;
    QLabel* label = nullptr;
    int changes = 0;
};

TEST(Knob, StartsWithItsDefaults)
{
    TKnob knob;
    EXPECT_EQ(knob.size(), QSize(40, 40));
    EXPECT_EQ(knob.Radius(), 20);
    EXPECT_EQ(knob.Max(), 127);
    EXPECT_EQ(knob.Min(), 0);
    EXPECT_EQ(knob.Position(), 0);
    EXPECT_EQ(knob.PageSize(), 10);
    EXPECT_TRUE(knob.Caption().isEmpty());
    EXPECT_FALSE(knob.SpringLoaded());
    EXPECT_TRUE(knob.TabStop());
    EXPECT_EQ(knob.PositionLabel(), nullptr);
    EXPECT_EQ(knob.PointerAngle(), 240);
    knob.SetTabStop(false);
    EXPECT_EQ(knob.focusPolicy(), Qt::NoFocus);
}

TEST_F(KnobWidget, EverySetIsClampedAndFiresOnChangeOnce)
{
    knob->SetPosition(150);
    EXPECT_EQ(knob->Position(), 100);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(label->text(), QStringLiteral("100 %"));
    knob->SetPosition(100); // the same value still tells its listeners
    EXPECT_EQ(changes, 2);
    knob->SetPosition(-20);
    EXPECT_EQ(knob->Position(), 0);
    knob->SetPosition(75);
    EXPECT_EQ(label->text(), QStringLiteral("75 %"));
    EXPECT_EQ(knob->PointerAngle(), 15);
    // Lowering the maximum pulls the position in.
    knob->SetMax(50);
    EXPECT_EQ(knob->Position(), 50);
    EXPECT_EQ(knob->PointerAngle(), -60);
    // Set through its property name, as a translation would.
    knob->setProperty("Position", 20);
    EXPECT_EQ(knob->Position(), 20);
}

TEST_F(KnobWidget, ReversedRangeAndZeroMaximumStayUsable)
{
    knob->SetParams(150, 100, 0);
    EXPECT_EQ(knob->Position(), 100);
    knob->SetPosition(-5);
    EXPECT_EQ(knob->Position(), 0);
    EXPECT_EQ(knob->PointerAngle(), -60); // the maximum (0) still lies at the right end
    knob->SetParams(-30, -50, 0);
    EXPECT_EQ(label->text(), QStringLiteral("-30 %"));
}

TEST_F(KnobWidget, LabelFollowsTheKnobAndIsForgottenWhenDestroyed)
{
    knob->SetPosition(40);
    knob->SetCaption(QStringLiteral("dB"));
    EXPECT_EQ(label->text(), QStringLiteral("40 dB"));
    knob->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    knob->setEnabled(true);
    EXPECT_TRUE(label->isEnabled());
    knob->hide();
    EXPECT_TRUE(label->isHidden());
    knob->show();
    EXPECT_FALSE(label->isHidden());

    // A new label shows the value at once.
    auto* other = new QLabel(&window);
    knob->SetPositionLabel(other);
    EXPECT_EQ(other->text(), QStringLiteral("40 dB"));
    delete other;
    EXPECT_EQ(knob->PositionLabel(), nullptr);
    knob->SetPosition(10); // no label left to update: nothing happens
    knob->hide();
    EXPECT_EQ(knob->Position(), 10);
}

TEST(Knob, ShowingItsWindowLeavesAHiddenLabelHidden)
{
    QWidget window;
    auto* knob = new TKnob(&window);
    auto* label = new QLabel(&window);
    knob->SetPositionLabel(label);
    label->hide();
    window.show();
    EXPECT_TRUE(knob->isVisible());
    EXPECT_TRUE(label->isHidden());
}

TEST_F(KnobWidget, ClicksSetTheValueUnderTheMouse)
{
    struct Case {
        QPoint at;
        int position;
    };
    const Case cases[] = {
        {{20, 2}, 50},   // straight above the centre
        {{19, 37}, 0},   // dead zone, left of the centre
        {{21, 37}, 100}, // dead zone, right of the centre
        {{38, 20}, 80},  // right
    };
    for (const Case& c : cases) {
        changes = 0;
        Click(*knob, c.at);
        EXPECT_EQ(knob->Position(), c.position) << c.at.x() << "," << c.at.y();
        EXPECT_GE(changes, 1);
        EXPECT_FALSE(knob->Dragging());
    }
    EXPECT_EQ(window.focusWidget(), knob);
}

TEST_F(KnobWidget, PressesOutsideTheFaceOrWithOtherButtonsDoNothing)
{
    knob->SetPosition(30);
    changes = 0;
    Click(*knob, {1, 1}); // the corner, outside the round face
    Click(*knob, {20, 2}, Qt::RightButton);
    EXPECT_EQ(knob->Position(), 30);
    EXPECT_EQ(changes, 0);
    EXPECT_NE(window.focusWidget(), knob);
}

TEST_F(KnobWidget, DragFollowsTheMouseAndStaysAtTheEndWhenDraggedPastIt)
{
    SendMouse(*knob, QEvent::MouseButtonPress, {20, 2});
    EXPECT_TRUE(knob->Dragging());
    EXPECT_EQ(knob->Position(), 50);

    SendMouse(*knob, QEvent::MouseMove, {2, 20}); // left: 180 degrees
    EXPECT_EQ(knob->Position(), 20);
    changes = 0;
    for (const QPoint at : {QPoint(15, 39), QPoint(10, 39), QPoint(10, 80), QPoint(0, 100), QPoint(19, 60)}) {
        SendMouse(*knob, QEvent::MouseMove, at); // past the minimum end, even outside the knob
        EXPECT_EQ(knob->Position(), 0) << at.x() << "," << at.y();
    }
    EXPECT_EQ(changes, 1); // only the first move changed the value
    EXPECT_EQ(label->text(), QStringLiteral("0 %"));

    SendMouse(*knob, QEvent::MouseMove, {25, 60}); // past the maximum end
    EXPECT_EQ(knob->Position(), 100);
    SendMouse(*knob, QEvent::MouseButtonRelease, {25, 60});
    EXPECT_FALSE(knob->Dragging());
    EXPECT_EQ(knob->Position(), 100);
}

TEST_F(KnobWidget, HoverPreviewsTheValueAndLeavingShowsThePositionAgain)
{
    knob->SetPosition(10);
    changes = 0;
    SendMouse(*knob, QEvent::MouseMove, {20, 2});
    EXPECT_EQ(knob->Position(), 10);
    EXPECT_EQ(label->text(), QStringLiteral("50 %"));
    EXPECT_EQ(knob->MouseAngle(), 90);
    EXPECT_EQ(changes, 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(knob, &leave);
    EXPECT_EQ(label->text(), QStringLiteral("10 %"));
}

TEST_F(KnobWidget, SpringLoadedKnobReturnsToZeroNotToTheMinimum)
{
    knob->SetParams(30, -50, 50);
    knob->SetSpringLoaded(true);
    EXPECT_EQ(knob->Position(), 0);

    SendMouse(*knob, QEvent::MouseButtonPress, {38, 20});
    EXPECT_EQ(knob->Position(), 30);
    SendMouse(*knob, QEvent::MouseButtonRelease, {38, 20});
    EXPECT_EQ(knob->Position(), 0);

    SendMouse(*knob, QEvent::MouseButtonPress, {2, 20});
    EXPECT_EQ(knob->Position(), -30);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(knob, &focusOut);
    EXPECT_FALSE(knob->Dragging());
    EXPECT_EQ(knob->Position(), 0);
}

TEST_F(KnobWidget, KeysStepTheValueWithinItsRange)
{
    struct Case {
        int start;
        int key;
        int position;
    };
    const Case cases[] = {
        {95, Qt::Key_PageUp, 100}, {5, Qt::Key_PageDown, 0}, {40, Qt::Key_End, 100}, {40, Qt::Key_Home, 0},
        {40, Qt::Key_Left, 39},    {40, Qt::Key_Down, 39},   {40, Qt::Key_Up, 41},   {40, Qt::Key_Right, 41},
        {0, Qt::Key_Left, 0},      {100, Qt::Key_Up, 100},
    };
    for (const Case& c : cases) {
        knob->SetPosition(c.start);
        changes = 0;
        SendKey(*knob, c.key);
        EXPECT_EQ(knob->Position(), c.position) << c.key;
        EXPECT_EQ(changes, 1) << c.key;
    }
    changes = 0;
    SendKey(*knob, Qt::Key_A);
    EXPECT_EQ(changes, 0);
    knob->SetPageSize(100);
    knob->SetPosition(100);
    SendKey(*knob, Qt::Key_PageDown);
    EXPECT_EQ(knob->Position(), 0);
}

TEST_F(KnobWidget, ResizingKeepsItSquare)
{
    knob->resize(60, 50);
    EXPECT_EQ(knob->size(), QSize(60, 60));
    knob->resize(30, 50);
    EXPECT_EQ(knob->size(), QSize(30, 30));
    EXPECT_EQ(knob->Radius(), 15);
    knob->resize(15, 15);
    EXPECT_EQ(knob->Radius(), 7);
    EXPECT_EQ(knob->sizeHint(), QSize(15, 15));
}

TEST_F(KnobWidget, LineColorRefusesTheFaceColour)
{
    knob->SetLineColor(Qt::red);
    EXPECT_EQ(knob->LineColor(), QColor(Qt::red));
    knob->SetLineColor(knob->palette().color(QPalette::Button));
    EXPECT_EQ(knob->LineColor(), QColor(Qt::red));
}

// ---- painting -----------------------------------------------------------------------

QImage Render(QWidget& w)
{
    QImage image(qMax(w.width(), 1), qMax(w.height(), 1), QImage::Format_ARGB32);
    image.fill(Qt::white);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // the widget's own painting only
    return image;
}

struct Quadrants {
    int upper = 0;
    int lowerLeft = 0;
    int lowerRight = 0;
};

Quadrants CountColour(const QImage& image, QColor colour)
{
    Quadrants q;
    const int cx = image.width() / 2;
    const int cy = image.height() / 2;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != colour)
                continue;
            if (y < cy)
                ++q.upper;
            else if (x < cx)
                ++q.lowerLeft;
            else
                ++q.lowerRight;
        }
    }
    return q;
}

TEST(KnobPainting, PointerShowsWhereTheValueIs)
{
    QWidget window;
    auto* knob = new TKnob(&window);
    knob->SetMax(100);
    knob->SetLineColor(QColor(255, 0, 0));
    window.show();

    const QColor red(255, 0, 0);
    knob->SetPosition(0);
    Quadrants q = CountColour(Render(*knob), red);
    EXPECT_GT(q.lowerLeft, 3);
    EXPECT_EQ(q.lowerRight + q.upper, 0);
    EXPECT_EQ(Render(*knob).pixelColor(13, 33), red); // the outer end of the pointer

    knob->SetPosition(100);
    q = CountColour(Render(*knob), red);
    EXPECT_GT(q.lowerRight, 3);
    EXPECT_EQ(q.lowerLeft + q.upper, 0);

    knob->SetPosition(50);
    q = CountColour(Render(*knob), red);
    EXPECT_GT(q.upper, 3);
    EXPECT_EQ(q.lowerLeft + q.lowerRight, 0);

    // The face is filled, the corners outside the round rim are left alone.
    const QImage image = Render(*knob);
    EXPECT_EQ(image.pixelColor(30, 20), knob->palette().color(QPalette::Button));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
}

// Pixels of a colour on either side of the diagonal from the top right to the
// bottom left corner, leaving out a band along it where the two halves meet.
std::pair<int, int> CountUpperLeftAndLowerRight(const QImage& image, QColor colour)
{
    const int side = image.width();
    int upperLeft = 0;
    int lowerRight = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < side; ++x) {
            if (image.pixelColor(x, y) != colour)
                continue;
            if (x + y < side - 6)
                ++upperLeft;
            else if (x + y > side + 6)
                ++lowerRight;
        }
    }
    return {upperLeft, lowerRight};
}

TEST(KnobPainting, RimIsBlackWhenEnabledAndItsUpperLeftHalfWhenFocused)
{
    QWidget window;
    auto* knob = new TKnob(&window);
    auto* other = new QLabel(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->move(60, 0);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();

    const QColor black(Qt::black);
    auto [upperLeft, lowerRight] = CountUpperLeftAndLowerRight(Render(*knob), black);
    EXPECT_GT(lowerRight, 20);
    // The upper left half is in shadow without the focus (an arc and an
    // ellipse rasterise a few pixels apart, so a stray rim pixel may stay black).
    EXPECT_LT(upperLeft, 6);

    knob->setFocus();
    ASSERT_TRUE(knob->hasFocus());
    std::tie(upperLeft, lowerRight) = CountUpperLeftAndLowerRight(Render(*knob), black);
    EXPECT_GT(upperLeft, 20);
    EXPECT_GT(lowerRight, 20);

    knob->setEnabled(false);
    std::tie(upperLeft, lowerRight) = CountUpperLeftAndLowerRight(Render(*knob), black);
    EXPECT_EQ(upperLeft + lowerRight, 0);
}

TEST(KnobPainting, TinySizesPaintWithoutTrouble)
{
    QWidget window;
    auto* knob = new TKnob(&window);
    window.show();
    for (int side : {0, 1, 2, 3, 4, 5, 6, 11, 15}) {
        knob->resize(side, side);
        knob->SetPosition(side * 9);
        const QImage image = Render(*knob);
        EXPECT_FALSE(image.isNull()) << side;
    }
}

} // namespace
