#include "scheduler/MultiMonthCalendar.h"

#include "core/Program.h"
#include "core/WallClock.h"
#include "core/widgets/ReadableCalendar.h"
#include "scheduler/CalendarGeometry.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// A month of the column. Its own selection is not shown (each month would keep
// one of its own); the date the view holds is marked instead, in whichever
// month shows it.
class MarkedMonth : public ReadableCalendar {
public:
    explicit MarkedMonth(QWidget* parent) : ReadableCalendar(parent)
    {
        setFirstDayOfWeek(Qt::Monday);
        setGridVisible(false);
        // A letter a day keeps the column narrow, leaving the day view room for
        // programs side by side.
        setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        SetSelectionShown(false);
    }

    void Mark(const QDate& date)
    {
        marked_ = date;
        updateCells();
    }

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override
    {
        ReadableCalendar::paintCell(painter, rect, date);
        if (date != marked_ || date.month() != monthShown())
            return;
        painter->save();
        painter->setPen(QPen(QColor(0x40, 0x70, 0xa0), 2));
        painter->drawRect(rect.adjusted(1, 1, -1, -1));
        painter->restore();
    }

private:
    QDate marked_;
};

} // namespace

MultiMonthCalendar::MultiMonthCalendar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < MonthCount; ++i) {
        auto* month = new MarkedMonth(this);
        month->setObjectName(QStringLiteral("Month%1").arg(i + 1));
        layout->addWidget(month);
        months_[size_t(i)] = month;
        connect(month, &QCalendarWidget::clicked, this, &MultiMonthCalendar::DateChosen);
        // Paging any month pages the column, which stays a run of months.
        connect(month, &QCalendarWidget::currentPageChanged, this, [this, i](int year, int shown) {
            const QDate first = QDate(year, shown, 1).addMonths(-i);
            PageFrom(first.year(), first.month());
        });
    }
    layout->addStretch(1);
    const QDate today = TheProgram().Clock->Now().date();
    PageFrom(today.year(), today.month());
}

void MultiMonthCalendar::PageFrom(int year, int month)
{
    const QDate first(year, month, 1);
    for (int i = 0; i < MonthCount; ++i) {
        const QDate shown = first.addMonths(i);
        const QSignalBlocker quiet(months_[size_t(i)]);
        months_[size_t(i)]->setCurrentPage(shown.year(), shown.month());
    }
}

QDate MultiMonthCalendar::FirstMonth() const
{
    return QDate(months_[0]->yearShown(), months_[0]->monthShown(), 1);
}

void MultiMonthCalendar::ShowDate(const QDate& date)
{
    if (!date.isValid())
        return;
    // The same date again (the view only redrawn) leaves the months where the
    // operator paged them.
    if (date != marked_)
        PageFrom(date.year(), date.month());
    marked_ = date;
    for (QCalendarWidget* m : months_)
        static_cast<MarkedMonth*>(m)->Mark(date);
}

int MultiMonthCalendar::Spacing() const
{
    return layout()->spacing();
}

int MultiMonthCalendar::ShownMonths() const
{
    return MonthsThatFit(height(), months_[0]->sizeHint().height(), Spacing(), MonthCount);
}

QSize MultiMonthCalendar::sizeHint() const
{
    const QSize month = months_[0]->sizeHint();
    return QSize(month.width(), MonthCount * month.height() + (MonthCount - 1) * Spacing());
}

// One month at least; more as the height allows.
QSize MultiMonthCalendar::minimumSizeHint() const
{
    return months_[0]->sizeHint();
}

void MultiMonthCalendar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int shown = ShownMonths();
    for (int i = 0; i < MonthCount; ++i)
        months_[size_t(i)]->setVisible(i < shown);
}
