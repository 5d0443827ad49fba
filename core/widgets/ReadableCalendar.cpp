#include "core/widgets/ReadableCalendar.h"

#include "core/widgets/ReadableColours.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QPainter>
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
    updateCells();
}

void ReadableCalendar::UseIn(QDateEdit* edit)
{
    edit->setCalendarPopup(true);
    edit->setCalendarWidget(new ReadableCalendar(edit));
}

void ReadableCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    // The table of days has the look's colours (a skin gives it its own).
    const auto* days = findChild<const QAbstractItemView*>();
    const QPalette look = days ? days->palette() : palette();
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    const bool chosen = selectionShown_ && date == selectedDate();
    const QColor background = look.color(group, chosen ? QPalette::Highlight : QPalette::Base);
    QColor text = look.color(group, chosen ? QPalette::HighlightedText : QPalette::Text);
    if (!chosen && date.month() != monthShown())
        text = ReadableOn(Between(text, background), background);
    else if (!chosen && Weekend(date))
        text = ReadableOn(WeekendRed, background);
    painter->save();
    painter->fillRect(rect, background);
    painter->setPen(text);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}
