/*
 * A duration edit whose value lives only in its "hhh:mm" text: each read parses the text through
 * the TimeEditRules helpers, and each write rebuilds it, keeping the other part as the text holds
 * it. Two spin-button pairs over the edit's right end emit up and down signals, which become hour
 * and minute steps. The editor flag and the read-only flag together set QLineEdit's own read-only
 * state, which blocks typing, while only the read-only flag stops steps.
 */
#include "players/TimeEdit.h"

#include "players/TimeEditRules.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QToolButton>

namespace {

const QString InitialText = QStringLiteral("000:00");
// The buttons step while held down, as spin buttons do.
constexpr int RepeatDelayMs = 400;
constexpr int RepeatIntervalMs = 100;
// The codes IsJudgedKey compares against: Backspace, and the space that starts the printable
// range.
constexpr char16_t Backspace = 8;
constexpr char16_t FirstPrintable = 32;

QToolButton* ArrowButton(const QString& name, Qt::ArrowType arrow, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(arrow);
    // Taking no focus, a click on an arrow leaves the caret and selection in the edit.
    b->setFocusPolicy(Qt::NoFocus);
    // Held down, a button emits clicked again after 400 ms and then every 100 ms, each a separate
    // step.
    b->setAutoRepeat(true);
    b->setAutoRepeatDelay(RepeatDelayMs);
    b->setAutoRepeatInterval(RepeatIntervalMs);
    b->setIconSize(QSize(6, 6));
    return b;
}

// Typing and Backspace are what the character rule judges; Enter and the
// other control keys go on to the edit (and the dialog's default button).
bool IsJudgedKey(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.size() != 1)
        return false;
    // Only single-character texts are judged; Enter gives code 13, below 32, so it passes on to
    // the line edit.
    const char16_t code = text.front().unicode();
    return code >= FirstPrintable || code == Backspace;
}

} // namespace

TimeEditSpinButton::TimeEditSpinButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    up_ = ArrowButton(QStringLiteral("Up"), Qt::UpArrow, this);
    down_ = ArrowButton(QStringLiteral("Down"), Qt::DownArrow, this);
    connect(up_, &QToolButton::clicked, this, &TimeEditSpinButton::UpClick);
    connect(down_, &QToolButton::clicked, this, &TimeEditSpinButton::DownClick);
}

void TimeEditSpinButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The upper arrow gets half the height rounded down and the lower one the rest: a height of 21
    // gives 10 and 11.
    const int upper = height() / 2;
    up_->setGeometry(0, 0, width(), upper);
    down_->setGeometry(0, upper, width(), height() - upper);
}

TTimeEdit::TTimeEdit(QWidget* parent) : QLineEdit(parent)
{
    hourButton_ = new TimeEditSpinButton(this);
    hourButton_->setObjectName(QStringLiteral("HourButton"));
    minuteButton_ = new TimeEditSpinButton(this);
    minuteButton_->setObjectName(QStringLiteral("MinuteButton"));
    for (TimeEditSpinButton* b : {hourButton_, minuteButton_})
        b->resize(TimeEditButtonWidth, TimeEditButtonHeight);
    connect(hourButton_, &TimeEditSpinButton::UpClick, this, &TTimeEdit::HourUpClick);
    connect(hourButton_, &TimeEditSpinButton::DownClick, this, &TTimeEdit::HourDownClick);
    connect(minuteButton_, &TimeEditSpinButton::UpClick, this, &TTimeEdit::MinUpClick);
    connect(minuteButton_, &TimeEditSpinButton::DownClick, this, &TTimeEdit::MinDownClick);
    setText(InitialText);
    // With the editor off by default, the line edit starts read-only, so only steps change the
    // text.
    ApplyTextLock();
    UpdateMinimumHeight();
    PlaceButtons();
}

void TTimeEdit::SetEditorEnabled(bool on)
{
    editorEnabled_ = on;
    ApplyTextLock();
}

void TTimeEdit::SetReadOnly(bool on)
{
    readOnly_ = on;
    ApplyTextLock();
}

// A locked line edit takes no typing, cut, paste, drop or input method text,
// whichever way it comes (keys, its context menu, the mouse).
void TTimeEdit::ApplyTextLock()
{
    setReadOnly(readOnly_ || !editorEnabled_);
}

int TTimeEdit::ValueHour() const
{
    return TimeEditHours(text());
}

void TTimeEdit::SetValueHour(int hours)
{
    // The hours are wrapped into minHour_ to maxHour_, and the minutes are written back as the
    // text holds them.
    setText(TimeEditText(WrapTimeEditValue(hours, minHour_, maxHour_), ValueMin()));
}

int TTimeEdit::ValueMin() const
{
    return TimeEditMinutes(text());
}

void TTimeEdit::SetValueMin(int minutes)
{
    // Only the minutes are wrapped; an hour out of its bounds in the text is written back as it
    // stands.
    setText(TimeEditText(ValueHour(), WrapTimeEditValue(minutes, minMin_, maxMin_)));
}

// False, after a beep, when the edit is read-only and nothing may step.
bool TTimeEdit::Stepped()
{
    // Only the ReadOnly property blocks steps: an edit locked just by the editor being off still
    // steps, because setText ignores QLineEdit's read-only state.
    if (!readOnly_)
        return true;
    QApplication::beep();
    return false;
}

void TTimeEdit::HourUpClick()
{
    if (Stepped())
        SetValueHour(ValueHour() + incrementHour_);
}

void TTimeEdit::HourDownClick()
{
    if (Stepped())
        SetValueHour(ValueHour() - incrementHour_);
}

void TTimeEdit::MinUpClick()
{
    if (Stepped())
        SetValueMin(ValueMin() + incrementMin_);
}

void TTimeEdit::MinDownClick()
{
    if (Stepped())
        SetValueMin(ValueMin() - incrementMin_);
}

void TTimeEdit::keyPressEvent(QKeyEvent* event)
{
    switch (TimeEditKeyAction(event->key())) {
    case TimeEditKey::HourUp:
        HourUpClick();
        event->accept();
        return;
    case TimeEditKey::HourDown:
        HourDownClick();
        event->accept();
        return;
    case TimeEditKey::None:
        break;
    }
    // A character the rule rejects beeps and is consumed, so the base class never inserts it; the
    // locale's decimal point is handed to the rule as well.
    if (IsJudgedKey(event)
        && !TimeEditAcceptsChar(event->text().front(), editorEnabled_, locale().decimalPoint().front())) {
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TTimeEdit::focusInEvent(QFocusEvent* event)
{
    // While the left button is down nothing is selected, so focusing by a click leaves the caret
    // where the click put it.
    if (autoSelect_ && !(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
    QLineEdit::focusInEvent(event);
}

// Hours typed out of their bounds are wrapped into them on leaving; the
// minutes stay as typed.
void TTimeEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const int hours = ValueHour();
    // Text with the hours in bounds is left untouched; only out-of-bounds hours are rewritten.
    if (hours < minHour_ || hours > maxHour_)
        SetValueHour(hours);
}

void TTimeEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    PlaceButtons();
}

void TTimeEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateMinimumHeight();
}

// Never lower than its text needs.
void TTimeEdit::UpdateMinimumHeight()
{
    // Any frame width counts as a 1-pixel border; the application font's height and the edit's own
    // font height go to TimeEditMinHeight as well.
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) > 0 ? 1 : 0;
    const int systemHeight = QFontMetrics(QApplication::font()).height();
    setMinimumHeight(TimeEditMinHeight(border, systemHeight, fontMetrics().height()));
}

void TTimeEdit::PlaceButtons()
{
    const TimeEditButtons b = TimeEditButtonGeometry(size(), true);
    hourButton_->setGeometry(b.hour);
    minuteButton_->setGeometry(b.minute);
    // The text stops short of the buttons.
    const QRect textRect = TimeEditTextRect(contentsRect().size());
    // The right margin is the contents width past the text rectangle's right edge, never negative:
    // a width of 80 and an edge at 50 give 30.
    setTextMargins(0, 0, std::max(0, contentsRect().width() - textRect.right()), 0);
}
