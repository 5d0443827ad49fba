/*
 * Stacks two pages in one widget: a day page, with a header above a scroll area holding the day
 * grid, and the month grid. Refresh shows the page the calendar's view kind names and repaints all
 * three views. The calendar's Changed signal drives Refresh, and ScrollRequested drives ScrollTo.
 * Both grids' double clicks come out again as this widget's own signals, and their context menus
 * open the one popup. AddAction puts each command on the widget so its keys work, and in the popup
 * when asked, so BuildPopup has to create popup_ before it adds any action.
 */
#include "scheduler/DayViewControl.h"

#include "scheduler/CalendarDayGrid.h"
#include "scheduler/CalendarMonthGrid.h"
#include "scheduler/ScheduleCalendar.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

DayViewControl::DayViewControl(ScheduleCalendar& calendar, QWidget* parent) : QWidget(parent), calendar_(calendar)
{
    setObjectName(QStringLiteral("DVC"));
    // Pages take indexes in the order they are added: the day page first, then the month grid.
    pages_ = new QStackedLayout(this);
    pages_->setContentsMargins(0, 0, 0, 0);

    dayPage_ = new QWidget(this);
    auto* dayLayout = new QVBoxLayout(dayPage_);
    dayLayout->setContentsMargins(0, 0, 0, 0);
    dayLayout->setSpacing(0);
    scroll_ = new QScrollArea(dayPage_);
    // Resizable, so the grid follows the viewport's width; keeping the vertical bar always on
    // stops that width jumping as the content's height changes.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No parent yet: setWidget gives the grid to the scroll area.
    dayGrid_ = new CalendarDayGrid(calendar_);
    scroll_->setWidget(dayGrid_);
    // The programs' texts follow the part of their boxes in view: a scroll
    // redraws the grid whole rather than moving the texts drawn before.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, dayGrid_, qOverload<>(&QWidget::update));
    header_ = new CalendarDayHeader(calendar_, *dayGrid_, dayPage_);
    dayLayout->addWidget(header_);
    // Stretch 1 gives the scroll area all the height the header leaves.
    dayLayout->addWidget(scroll_, 1);
    pages_->addWidget(dayPage_);

    monthGrid_ = new CalendarMonthGrid(calendar_, this);
    pages_->addWidget(monthGrid_);

    // Must come before ConnectGrid and Refresh, whose handlers use popup_.
    BuildPopup();
    ConnectGrid(dayGrid_);
    ConnectGrid(monthGrid_);
    connect(&calendar_, &ScheduleCalendar::Changed, this, &DayViewControl::Refresh);
    connect(&calendar_, &ScheduleCalendar::ScrollRequested, this, &DayViewControl::ScrollTo);
    Refresh();
}

void DayViewControl::ConnectGrid(CalendarGridView* grid)
{
    // A double click on an empty slot asks for a new program there, and one on a program asks to
    // edit it.
    connect(grid, &CalendarGridView::SlotDoubleClicked, this, &DayViewControl::NewRequested);
    connect(grid, &CalendarGridView::ProgramDoubleClicked, this, &DayViewControl::EditRequested);
    // One popup serves both grids, opened at the point the grid passes.
    connect(grid, &CalendarGridView::ContextMenuRequested, this, [this](const QPoint& at) { popup_->popup(at); });
}

QAction* DayViewControl::AddAction(const QString& name, const QString& caption, const QKeySequence& keys, bool inPopup)
{
    // Parented to the view, so Action() finds it by name among the children.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(keys);
    // The keys work wherever the view has the focus, in the popup or not. An
    // action kept out of the popup stays visible all the same: a hidden action
    // takes its shortcut with it.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    if (inPopup)
        popup_->addAction(action);
    return action;
}

void DayViewControl::BuildPopup()
{
    // Created first: AddAction adds to it whenever inPopup is true.
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("DVCPopup"));
    connect(AddAction(QStringLiteral("DVCNew"), QStringLiteral("New"), {}, true), &QAction::triggered, this,
            &DayViewControl::NewAtSelection);
    connect(AddAction(QStringLiteral("DVCDelete"), QStringLiteral("Delete"), QKeySequence::Delete, true),
            &QAction::triggered, this, [this] {
                // With no program selected the command does nothing.
                if (!calendar_.SelectedEventID().isEmpty())
                    emit DeleteRequested(calendar_.SelectedEventID());
            });
    popup_->addSeparator();
    connect(AddAction(QStringLiteral("DVCGoToToday"), QStringLiteral("Go to today"), {}, true), &QAction::triggered,
            &calendar_, &ScheduleCalendar::GoToNow);
    connect(AddAction(QStringLiteral("DVCGoToDate"), QStringLiteral("Go to date"), {}, true), &QAction::triggered, this,
            &DayViewControl::GoToDateRequested);
    QMenu* view = popup_->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("DVCView"));
    const std::pair<const char*, CalendarViewKind> kinds[] = {
        {"Day", CalendarViewKind::Day}, {"Week", CalendarViewKind::Week}, {"Month", CalendarViewKind::Month}};
    for (const auto& [caption, kind] : kinds) {
        // A plain copy for each lambda to capture its own view kind.
        const CalendarViewKind chosen = kind;
        // Object names join the prefix and caption, for example "DVCViewWeek".
        view->addAction(QString::fromLatin1(caption), this, [this, chosen] { calendar_.SetViewKind(chosen); })
            ->setObjectName(QStringLiteral("DVCView") + QString::fromLatin1(caption));
    }
    // Cut, copy and paste are not in the menu; they work by their keys.
    connect(AddAction(QStringLiteral("DVCCut"), QStringLiteral("Cut"), QKeySequence::Cut, false), &QAction::triggered,
            &calendar_, &ScheduleCalendar::Cut);
    connect(AddAction(QStringLiteral("DVCCopy"), QStringLiteral("Copy"), QKeySequence::Copy, false),
            &QAction::triggered, &calendar_, &ScheduleCalendar::Copy);
    connect(AddAction(QStringLiteral("DVCPaste"), QStringLiteral("Paste"), QKeySequence::Paste, false),
            &QAction::triggered, &calendar_, &ScheduleCalendar::Paste);
}

QAction* DayViewControl::Action(const QString& name) const
{
    // Looks up by object name, for example "DVCDelete"; null when no child has that name.
    return findChild<QAction*>(name);
}

CalendarGridView* DayViewControl::ShownGrid() const
{
    // Day and week kinds both use the day grid.
    if (calendar_.ViewKind() == CalendarViewKind::Month)
        return monthGrid_;
    return dayGrid_;
}

void DayViewControl::NewAtSelection()
{
    const QDateTime slot = calendar_.SelectedSlot();
    // Without a chosen slot no request goes out.
    if (slot.isValid())
        emit NewRequested(slot);
}

void DayViewControl::Refresh()
{
    // The cast gives both branches of the conditional one type.
    pages_->setCurrentWidget(calendar_.ViewKind() == CalendarViewKind::Month ? static_cast<QWidget*>(monthGrid_)
                                                                             : dayPage_);
    // Both grids and the header are refreshed whichever page is shown, so switching pages shows
    // current content.
    dayGrid_->Refresh();
    header_->update();
    monthGrid_->update();
}

// The day and month titles are in the language of the window: a new one
// shows at once, not when the view next changes.
void DayViewControl::changeEvent(QEvent* event)
{
    // The base class handles the event first; only a locale change adds a refresh.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        Refresh();
}

void DayViewControl::ScrollTo(const QTime& time)
{
    // YOfTime's pixel offset becomes the scroll value, bringing that time to the top of the view
    // when the range allows.
    scroll_->verticalScrollBar()->setValue(dayGrid_->YOfTime(time));
}
