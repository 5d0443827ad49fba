/*
 * A QCalendarWidget that paints each day itself, keeping the numbers readable against the day
 * table's own palette. Days of other months are toned towards the background and weekend days are
 * drawn red. The selected day is highlighted only while selectionShown_ is set. The size hints
 * grow so the largest cell fits every row and column, plus the frame and the navigation bar, and
 * they are asked again after a style, font or locale change.
 */
#include "core/widgets/ReadableCalendar.h"

#include "core/widgets/ReadableColours.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextCharFormat>

namespace {

const QColor WeekendRed(Qt::red);

bool Weekend(QDate date)
{
    return date.dayOfWeek() == Qt::Saturday || date.dayOfWeek() == Qt::Sunday;
}

} // namespace

ReadableCalendar::ReadableCalendar(QWidget* parent) : QCalendarWidget(parent)
{
    // The weekday names keep the header's own colours: the red of the days
    // below is chosen against the days' background, not the header's.
    for (Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday})
        setWeekdayTextFormat(day, QTextCharFormat());
}

void ReadableCalendar::SetSelectionShown(bool shown)
{
    selectionShown_ = shown;
    // updateCells repaints the days, so the change shows at once.
    updateCells();
}

void ReadableCalendar::UseIn(QDateEdit* edit)
{
    edit->setCalendarPopup(true);
    // The calendar is parented to the edit and goes with it.
    edit->setCalendarWidget(new ReadableCalendar(edit));
}

QTableView* ReadableCalendar::Days() const
{
    // Found by Qt's internal object name. It is null when absent, and WholeMonth then keeps Qt's
    // own hint.
    return findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
}

QSize ReadableCalendar::sizeHint() const
{
    return WholeMonth(QCalendarWidget::sizeHint());
}

QSize ReadableCalendar::minimumSizeHint() const
{
    return WholeMonth(QCalendarWidget::minimumSizeHint());
}

// The view stretches its rows and columns alike over its room, so each takes
// the room of the one that needs most.
QSize ReadableCalendar::WholeMonth(QSize hint) const
{
    const QTableView* days = Days();
    const QWidget* bar = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    if (!days || !days->model() || !days->itemDelegate())
        return hint;
    const QAbstractItemModel* model = days->model();
    QStyleOptionViewItem option;
    option.initFrom(days);
    option.font = days->font();
    option.widget = days;
    // Starting from the headers' minimum section sizes keeps a cell from ever being smaller than
    // the view allows.
    QSize cell(days->horizontalHeader()->minimumSectionSize(), days->verticalHeader()->minimumSectionSize());
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            cell = cell.expandedTo(days->itemDelegate()->sizeHint(option, model->index(row, column)));
    const int frame = 2 * days->frameWidth();
    const int barHeight = bar && !bar->isHidden() ? bar->sizeHint().height() : 0;
    // Example: 7 columns of 30 pixels, 7 rows of 24, a frame width of 1 and a 28-pixel bar give
    // 7*30+2 = 212 across and 28+7*24+2 = 198 down. expandedTo keeps the larger of this and Qt's
    // hint in each direction.
    return hint.expandedTo(
        QSize(model->columnCount() * cell.width() + frame, barHeight + model->rowCount() * cell.height() + frame));
}

void ReadableCalendar::changeEvent(QEvent* event)
{
    QCalendarWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::LocaleChange)
        updateGeometry();
}

void ReadableCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    // The table of days has the look's colours (a skin gives it its own).
    const auto* days = findChild<const QAbstractItemView*>();
    const QPalette look = days ? days->palette() : palette();
    // The colour group follows the widget's state, so a disabled or inactive calendar paints its
    // days like its other parts.
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    const bool chosen = selectionShown_ && date == selectedDate();
    const QColor background = look.color(group, chosen ? QPalette::Highlight : QPalette::Base);
    QColor text = look.color(group, chosen ? QPalette::HighlightedText : QPalette::Text);
    // Other months' days take a colour between text and background, then made readable on it. The
    // selected day keeps its highlight colours even on a weekend.
    if (!chosen && date.month() != monthShown())
        text = ReadableOn(Between(text, background), background);
    else if (!chosen && Weekend(date))
        text = ReadableOn(WeekendRed, background);
    // save and restore keep the pen change from reaching whatever the painter draws after this
    // cell.
    painter->save();
    painter->fillRect(rect, background);
    painter->setPen(text);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}
