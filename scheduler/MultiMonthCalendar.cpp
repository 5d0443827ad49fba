#include "scheduler/MultiMonthCalendar.h"

#include "core/Program.h"
#include "core/WallClock.h"

#include <QCalendarWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A month of the column. Its own selection is not shown (each month would keep
// one of its own); the date the view holds is marked instead, in whichever
// month shows it.
class MarkedMonth : public QCalendarWidget {
public:
    explicit MarkedMonth(QWidget* parent) : QCalendarWidget(parent)
    {
        setFirstDayOfWeek(Qt::Monday);
        setGridVisible(false);
        setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        QPalette quiet = palette();
        quiet.setColor(QPalette::Highlight, quiet.color(QPalette::Base));
        quiet.setColor(QPalette::HighlightedText, quiet.color(QPalette::Text));
        setPalette(quiet);
    }

    void Mark(const QDate& date)
    {
        marked_ = date;
        updateCells();
    }

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override
    {
        QCalendarWidget::paintCell(painter, rect, date);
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
        // Only the first month pages; the others follow it.
        month->setNavigationBarVisible(i == 0);
        layout->addWidget(month);
        months_[size_t(i)] = month;
        connect(month, &QCalendarWidget::clicked, this, &MultiMonthCalendar::DateChosen);
    }
    connect(months_[0], &QCalendarWidget::currentPageChanged, this, &MultiMonthCalendar::PageFrom);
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
    const QDate first = FirstMonth();
    const QDate month(date.year(), date.month(), 1);
    if (month < first || month > first.addMonths(MonthCount - 1))
        PageFrom(date.year(), date.month());
    for (QCalendarWidget* m : months_)
        static_cast<MarkedMonth*>(m)->Mark(date);
}
