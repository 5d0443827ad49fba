#include "scheduler/MultiMonthCalendar.h"

#include "core/Program.h"
#include "core/WallClock.h"
#include "core/widgets/ReadableCalendar.h"
#include "scheduler/CalendarGeometry.h"
#include "scheduler/CalendarPalette.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QHeaderView>
#include <QItemDelegate>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The header of a month: Qt's calendar writes the first letter of each
// weekday's narrow name, which in Catalan ("dl", "dt", "dc"...) is a "d" for
// every day. This draws each column's name whole, in the header's own look;
// the days themselves are drawn by the calendar's own delegate, without its
// selection.
class WeekdayHeaderDelegate : public QItemDelegate {
public:
    WeekdayHeaderDelegate(QCalendarWidget* month, QAbstractItemDelegate* days)
        : QItemDelegate(month), month_(month), days_(days)
    {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int day = DayOfColumn(index);
        if (index.row() != 0 || month_->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader || day < 0) {
            // Qt's selection stays on the date clicked last (or today) while
            // the view goes elsewhere: only the mark of the view's date shows.
            QStyleOptionViewItem unselected = option;
            unselected.state &= ~QStyle::State_Selected;
            days_->paint(painter, unselected, index);
            return;
        }
        heading_ = WeekdayHeadings(month_->locale()).value(day - 1);
        shown_[size_t(day - 1)] = heading_;
        QItemDelegate::paint(painter, option, index);
    }

    // A heading wants the room of the name drawn, not of Qt's letter.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize days = days_->sizeHint(option, index);
        const int day = DayOfColumn(index);
        if (index.row() != 0 || month_->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader || day < 0)
            return days;
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
        const QString heading = WeekdayHeadings(month_->locale()).value(day - 1);
        return days.expandedTo(QSize(option.fontMetrics.horizontalAdvance(heading) + 2 * margin, 0));
    }

    // What the header shows over each column, Monday first, as drawn last.
    QStringList Shown() const { return QStringList(shown_.begin(), shown_.end()); }

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString&) const override
    {
        QItemDelegate::drawDisplay(painter, option, rect, heading_);
    }

private:
    // The weekday (1 Monday to 7 Sunday) of a column; -1 for the week numbers.
    int DayOfColumn(const QModelIndex& index) const
    {
        const int firstDayColumn = index.model()->columnCount() - MonthGrid::Days;
        if (index.column() < firstDayColumn)
            return -1;
        return (int(month_->firstDayOfWeek()) - 1 + index.column() - firstDayColumn) % MonthGrid::Days + 1;
    }

    QCalendarWidget* month_;
    QAbstractItemDelegate* days_;
    mutable QString heading_;
    mutable std::array<QString, MonthGrid::Days> shown_;
};

// A month of the column. Its own selection is not shown (each month keeps one
// of its own, in any look); the date the view holds is marked instead, in
// whichever month shows it.
class MarkedMonth : public ReadableCalendar {
public:
    explicit MarkedMonth(QWidget* parent) : ReadableCalendar(parent)
    {
        setFirstDayOfWeek(Qt::Monday);
        setGridVisible(false);
        // A short name a day keeps the column narrow, leaving the day view
        // room for programs side by side.
        setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        SetSelectionShown(false);
        if (QTableView* view = Days()) {
            header_ = new WeekdayHeaderDelegate(this, view->itemDelegate());
            view->setItemDelegate(header_);
        }
    }

    void Mark(const QDate& date)
    {
        marked_ = date;
        updateCells();
    }

    QStringList Headings() const { return header_ ? header_->Shown() : QStringList(); }

protected:
    // The weeks start on Monday in every language: a locale whose weeks start
    // on Sunday would otherwise turn the columns, and Qt's calendar keeps its
    // selection in the cell it was in, on another date.
    void changeEvent(QEvent* event) override
    {
        ReadableCalendar::changeEvent(event);
        if (event->type() == QEvent::LocaleChange)
            setFirstDayOfWeek(Qt::Monday);
    }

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
    WeekdayHeaderDelegate* header_ = nullptr;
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

QStringList MultiMonthCalendar::Headings(int index) const
{
    return static_cast<const MarkedMonth*>(months_[size_t(index)])->Headings();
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
