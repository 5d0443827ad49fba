// The time edit: its value, typing and layout rules, and the control itself
// driven by its buttons and keys on the offscreen platform.

#include "players/TimeEdit.h"
#include "players/TimeEditRules.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>

namespace {

// ---- The rules ----------------------------------------------------------------------------

TEST(TimeEditRules, ValuesWrapOnceRoundTheirBounds)
{
    // The cases show that a value one step past a bound wraps by the range size, max-min+1, once.
    // For example -1 in 0..59 becomes 59, while 120 becomes only 60. A single-value range leaves
    // the value unchanged (-3 stays -3).
    struct Case {
        int value, min, max, wrapped;
    };
    for (const Case c : {Case{-1, 0, 999, 999}, Case{1000, 0, 999, 0}, Case{-1, 0, 59, 59}, Case{60, 0, 59, 0},
                         Case{5, 0, 999, 5}, Case{120, 0, 59, 60}, Case{-3, 7, 7, -3}})
        EXPECT_EQ(WrapTimeEditValue(c.value, c.min, c.max), c.wrapped) << c.value << " in " << c.min << ".." << c.max;
}

// Hours are zero-padded to three digits and minutes to two; longer hours keep every digit.
TEST(TimeEditRules, TextIsThreeHourDigitsAColonAndTwoMinuteDigits)
{
    EXPECT_EQ(TimeEditText(0, 0), "000:00");
    EXPECT_EQ(TimeEditText(5, 7), "005:07");
    EXPECT_EQ(TimeEditText(42, 15), "042:15");
    EXPECT_EQ(TimeEditText(999, 59), "999:59");
    EXPECT_EQ(TimeEditText(1234, 10), "1234:10") << "four hour digits stay whole";
}

// Minutes are always read from the fifth character, so "12:30" yields 0 minutes, because that
// position holds "0". Text that does not parse reads as 0.
TEST(TimeEditRules, ValuesAreReadByPosition)
{
    struct Case {
        const char* text;
        int hours, minutes;
    };
    for (const Case c : {Case{"000:15", 0, 15}, Case{"123:45", 123, 45}, Case{"12:30", 12, 0}, Case{"abc:de", 0, 0},
                         Case{"", 0, 0}, Case{"007:5", 7, 5}}) {
        EXPECT_EQ(TimeEditHours(c.text), c.hours) << c.text;
        EXPECT_EQ(TimeEditMinutes(c.text), c.minutes) << c.text;
    }
}

// Digits, signs and the given decimal point pass only with the editor on. Letters, colon, space
// and Enter never pass. Backspace follows the editor setting, while other control characters, such
// as 3 for copy, always pass.
TEST(TimeEditRules, TypedCharactersPassOnlyWithTheEditorOn)
{
    const QChar point('.');
    for (QChar c : {QChar('0'), QChar('9'), QChar('+'), QChar('-'), point}) {
        EXPECT_TRUE(TimeEditAcceptsChar(c, true, point)) << int(c.unicode());
        EXPECT_FALSE(TimeEditAcceptsChar(c, false, point)) << int(c.unicode());
    }
    for (QChar c : {QChar('a'), QChar(':'), QChar(' '), QChar(13)})
        EXPECT_FALSE(TimeEditAcceptsChar(c, true, point)) << int(c.unicode());
    EXPECT_TRUE(TimeEditAcceptsChar(QChar(8), true, point));
    EXPECT_FALSE(TimeEditAcceptsChar(QChar(8), false, point)) << "Backspace edits the text";
    EXPECT_TRUE(TimeEditAcceptsChar(QChar(3), false, point)) << "control characters (copy) pass";
    EXPECT_TRUE(TimeEditAcceptsChar(QChar(','), true, QChar(','))) << "the locale's decimal separator";
}

// In both calls the height is 9 plus the third argument; the differing second argument does not
// change it. The flat minute button sits 5 from the right edge (100-5-15=80) and the raised one
// sits flush (85), one pixel lower and two taller. The hour button sits directly left of the
// minute button in each case.
TEST(TimeEditRules, LayoutOfHeightButtonsAndText)
{
    EXPECT_EQ(TimeEditMinHeight(1, 16, 13), 4 + 3 + 13 + 2);
    EXPECT_EQ(TimeEditMinHeight(1, 12, 20), 4 + 3 + 20 + 2);

    const TimeEditButtons flat = TimeEditButtonGeometry(QSize(100, 22), true);
    EXPECT_EQ(flat.minute, QRect(80, 0, 15, 17));
    EXPECT_EQ(flat.hour, QRect(65, 0, 15, 17));
    const TimeEditButtons raised = TimeEditButtonGeometry(QSize(100, 22), false);
    EXPECT_EQ(raised.minute, QRect(85, 1, 15, 19));
    EXPECT_EQ(raised.hour, QRect(70, 1, 15, 19));

    const QRect text = TimeEditTextRect(QSize(100, 20));
    EXPECT_EQ(text.right(), 68);
    EXPECT_EQ(text.bottom(), 21);
}

// ---- The control --------------------------------------------------------------------------

void Key(QWidget* w, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
}

class TimeEditTest : public ::testing::Test {
protected:
    TTimeEdit edit;

    // Clicks the up or down arrow of the hour or minute button.
    void ClickHour(bool up) { (up ? edit.HourButton()->UpButton() : edit.HourButton()->DownButton())->click(); }
    void ClickMinute(bool up) { (up ? edit.MinuteButton()->UpButton() : edit.MinuteButton()->DownButton())->click(); }
};

// Setting hours and minutes in either order gives the same text.
TEST_F(TimeEditTest, StartsAtZeroAndTakesHoursThenMinutes)
{
    EXPECT_EQ(edit.text(), "000:00");
    EXPECT_EQ(edit.ValueHour(), 0);
    EXPECT_EQ(edit.ValueMin(), 0);
    edit.SetValueHour(0);
    edit.SetValueMin(15);
    EXPECT_EQ(edit.text(), "000:15");
    edit.SetValueMin(7);
    edit.SetValueHour(5);
    EXPECT_EQ(edit.text(), "005:07");
}

// Hours wrap 999 to 0 and back, and arrow keys step the hours. With increments of 10 and 15, hours
// go 998+10=1008, wrapped once to 8, and minutes go 59+15=74, wrapped to 14. Neither field carries
// into the other.
TEST_F(TimeEditTest, ButtonsAndArrowKeysStepAndWrapWithoutCarrying)
{
    edit.SetValueHour(999);
    edit.SetValueMin(30);
    ClickHour(true);
    EXPECT_EQ(edit.text(), "000:30");
    ClickHour(false);
    EXPECT_EQ(edit.text(), "999:30");
    Key(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), "000:30");
    Key(&edit, Qt::Key_Down);
    Key(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.text(), "998:30");

    edit.SetValueMin(59);
    ClickMinute(true);
    EXPECT_EQ(edit.text(), "998:00") << "minutes wrap, the hours stay";
    ClickMinute(false);
    EXPECT_EQ(edit.text(), "998:59");

    edit.SetIncrementHour(10);
    edit.SetIncrementMin(15);
    ClickHour(true);
    ClickMinute(true);
    EXPECT_EQ(edit.text(), "008:14");
}

// Read-only blocks both the buttons and the arrow keys.
TEST_F(TimeEditTest, ReadOnlyStepsNothing)
{
    edit.SetValueMin(20);
    edit.SetReadOnly(true);
    ClickHour(true);
    ClickMinute(false);
    Key(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), "000:20");
}

// Characters 22 and 24 are Ctrl+V and Ctrl+X. The clipboard still holding "123:45" afterwards
// shows that the cut copied nothing.
TEST_F(TimeEditTest, WithTheEditorOffTypingCuttingAndPastingChangeNothing)
{
    edit.SetValueMin(15);
    QApplication::clipboard()->setText("123:45");
    edit.setCursorPosition(6);
    Key(&edit, Qt::Key_5, "5");
    Key(&edit, Qt::Key_Backspace, QString(QChar(8)));
    Key(&edit, Qt::Key_Delete);
    Key(&edit, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
    edit.selectAll();
    Key(&edit, Qt::Key_X, QString(QChar(24)), Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "000:15");
    EXPECT_EQ(QApplication::clipboard()->text(), "123:45");
}

// Typed digits build "12" and the colon is refused. Positional reading then gives 12 hours and 0
// minutes for "12:30". On focus-out, hours above the maximum of 99 wrap once (150-100=50), while
// minutes of 75 are left alone.
TEST_F(TimeEditTest, WithTheEditorOnTypingIsFreeAndHoursOutOfBoundsWrapOnLeaving)
{
    edit.SetEditorEnabled(true);
    edit.clear();
    for (const char* digit : {"1", "2"})
        Key(&edit, Qt::Key_1 + (digit[0] - '1'), digit);
    Key(&edit, Qt::Key_Colon, ":");
    EXPECT_EQ(edit.text(), "12") << "a colon is no character of a duration";
    edit.setText("12:30");
    EXPECT_EQ(edit.ValueHour(), 12);
    EXPECT_EQ(edit.ValueMin(), 0);

    edit.SetMaxValueHour(99);
    edit.setText("150:30");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &out);
    EXPECT_EQ(edit.text(), "050:30");
    edit.setText("010:75");
    QCoreApplication::sendEvent(&edit, &out);
    EXPECT_EQ(edit.text(), "010:75") << "minutes stay as typed";
}

// The minute button ends 5 pixels before the right edge, matching the raised geometry. The hour
// button touches it on the left, and the text margin reserves room for both buttons. A height of 2
// is refused in favour of the minimum height.
TEST_F(TimeEditTest, ButtonsSitAtTheRightEndAndTheTextStopsShortOfThem)
{
    edit.resize(120, 24);
    edit.show();
    EXPECT_GE(edit.height(), edit.minimumHeight());
    EXPECT_EQ(edit.MinuteButton()->geometry().right(), 120 - 5 - 1);
    EXPECT_EQ(edit.HourButton()->geometry().right() + 1, edit.MinuteButton()->geometry().left());
    EXPECT_GE(edit.textMargins().right(), 2 * TimeEditButtonWidth);
    edit.resize(120, 2);
    EXPECT_GE(edit.height(), edit.minimumHeight()) << "never lower than its text";
}

} // namespace
