#include "scheduler/uProgramationMain.h"

#include "core/DialogOwner.h"
#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/ProgramFolder.h"
#include "core/WindowControls.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/uStyleFonts.h"
#include "scheduler/CalendarDateDialogs.h"
#include "scheduler/DayViewControl.h"
#include "scheduler/MultiMonthCalendar.h"
#include "scheduler/ProgramEditRules.h"
#include "scheduler/ProgramWarning.h"
#include "scheduler/ScheduleCalendar.h"
#include "scheduler/Scheduler.h"
#include "scheduler/uProgramationEditProgram.h"
#include "scheduler/uProgramationInform.h"
#include "scheduler/uProgramationMsg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString FormName = QStringLiteral("FProgramationMain");
const QString ScheduleFile = QStringLiteral("programation.pro");
constexpr int FirstShowIntervalMinutes = 5;
constexpr int DesignIntervalMinutes = 1;
const QString KeptAsideMessage = QStringLiteral(
    "The schedule file %1 holds no schedule. It was kept as %2, and the scheduler starts with an empty schedule.");
const QString NotOpenedMessage =
    QStringLiteral("The schedule file %1 cannot be used (%2). No program will be sent until it can be opened.");
// Its place among the windows a layout can make the main one.
constexpr int MainWindowIndex = 3;

QPushButton* Button(const QString& name, const QString& caption, const QString& hint)
{
    auto* b = Named<QPushButton>(name, caption);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TFProgramationMain::TFProgramationMain(QWidget* parent)
    : QWidget(parent, Qt::Window), scheduler_(std::make_unique<Scheduler>()),
      calendar_(std::make_unique<ScheduleCalendar>(*scheduler_)), askDate_(AskCalendarDate), askRange_(AskCalendarRange)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Programación"));
    lang_ = Named<TLanguage>(QStringLiteral("LangProgramationMain"), this);
    lang_->SetSeparator(QStringLiteral(","));
    calendar_->SetIntervalMinutes(DesignIntervalMinutes);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(BuildTopBar());
    auto* body = new QHBoxLayout;
    jzMultiMonths1 = Named<MultiMonthCalendar>(QStringLiteral("jzMultiMonths1"), this);
    DVC = new DayViewControl(*calendar_, this);
    body->addWidget(jzMultiMonths1);
    body->addWidget(DVC, 1);
    layout->addLayout(body, 1);
    BuildUtilsMenu();
    lang_->SetProperties(TranslatableProperties());
    TheProgram().Languages.Add(TranslationOrder::Scheduler, lang_);

    PMSetAsMainWindow = Named<QAction>(QStringLiteral("PMSetAsMainWindow"), QStringLiteral("Set as main window"), this);
    DVC->PopupMenu()->addSeparator();
    DVC->PopupMenu()->addAction(PMSetAsMainWindow);
    connect(PMSetAsMainWindow, &QAction::triggered, this, &TFProgramationMain::PMSetAsMainWindowClick);

    connect(jzMultiMonths1, &MultiMonthCalendar::DateChosen, calendar_.get(), &ScheduleCalendar::GoToDate);
    connect(calendar_.get(), &ScheduleCalendar::Changed, this,
            [this] { jzMultiMonths1->ShowDate(calendar_->Anchor()); });
    connect(DVC, &DayViewControl::NewRequested, this, &TFProgramationMain::NewProgram);
    connect(DVC, &DayViewControl::EditRequested, this, &TFProgramationMain::EditProgram);
    connect(DVC, &DayViewControl::GoToDateRequested, this, &TFProgramationMain::GoToAskedDate);
    connect(scheduler_.get(), &Scheduler::ReminderDue, this, &TFProgramationMain::RemShowReminder);
    // A failure met inside the tick is shown once the tick is over, so the box's
    // own event loop never runs a tick inside a tick.
    connect(scheduler_.get(), &Scheduler::WriteFailed, this, &TFProgramationMain::ShowWriteFailure,
            Qt::QueuedConnection);

    // Until the schedule file is open there is nothing to show or change.
    SetScheduleControlsEnabled(false);
    resize(960, 640);
}

TFProgramationMain::~TFProgramationMain() = default;

QWidget* TFProgramationMain::BuildTopBar()
{
    auto* bar = Named<QWidget>(QStringLiteral("PTop"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    BNow = Button(QStringLiteral("BNow"), QStringLiteral("Now"), QStringLiteral("Goto now"));
    B1 = Button(QStringLiteral("B1"), QStringLiteral("1"), QStringLiteral("Day view"));
    B7 = Button(QStringLiteral("B7"), QStringLiteral("7"), QStringLiteral("Week view"));
    B31 = Button(QStringLiteral("B31"), QStringLiteral("31"), QStringLiteral("Month view"));
    BGT = Button(QStringLiteral("BGT"), QStringLiteral("..."), QStringLiteral("Goto range"));
    BInforme = Button(QStringLiteral("BInforme"), QStringLiteral("Report"), QString());
    // Shown at the first show when the report window is part of the program.
    BInforme->setVisible(false);
    CBProgramationEnabled =
        Named<QCheckBox>(QStringLiteral("CBProgramationEnabled"), QStringLiteral("Programation enabled"));
    CBProgramationEnabled->setChecked(true);
    BToggleMinuts1 =
        Button(QStringLiteral("BToggleMinuts1"), QStringLiteral("1'"), QStringLiteral("Interval of 1 minute"));
    BToggleMinuts5 =
        Button(QStringLiteral("BToggleMinuts5"), QStringLiteral("5'"), QStringLiteral("Interval of 5 minutes"));
    BToggleMinuts30 =
        Button(QStringLiteral("BToggleMinuts30"), QStringLiteral("30'"), QStringLiteral("Interval of 30 minutes"));
    BToggleMinuts60 =
        Button(QStringLiteral("BToggleMinuts60"), QStringLiteral("60'"), QStringLiteral("Interval of 60 minutes"));
    BUtils =
        Button(QStringLiteral("BUtils"), QStringLiteral("Utils"), QStringLiteral("Delete programs older than now"));
    for (QWidget* w : std::initializer_list<QWidget*>{BNow, B1, B7, B31, BGT, BInforme, CBProgramationEnabled,
                                                      BToggleMinuts1, BToggleMinuts5, BToggleMinuts30, BToggleMinuts60})
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(BUtils);

    connect(BNow, &QPushButton::clicked, this, &TFProgramationMain::BNowClick);
    connect(B1, &QPushButton::clicked, this, &TFProgramationMain::B1Click);
    connect(B7, &QPushButton::clicked, this, &TFProgramationMain::B7Click);
    connect(B31, &QPushButton::clicked, this, &TFProgramationMain::B31Click);
    connect(BGT, &QPushButton::clicked, this, &TFProgramationMain::BGTClick);
    connect(BInforme, &QPushButton::clicked, this, &TFProgramationMain::BInformeClick);
    connect(BUtils, &QPushButton::clicked, this, &TFProgramationMain::BUtilsClick);
    connect(CBProgramationEnabled, &QCheckBox::toggled, this, &TFProgramationMain::CBProgramationEnabledClick);
    const std::pair<QPushButton*, int> intervals[] = {
        {BToggleMinuts1, 1}, {BToggleMinuts5, 5}, {BToggleMinuts30, 30}, {BToggleMinuts60, 60}};
    for (const auto& [button, minutes] : intervals) {
        const int interval = minutes;
        connect(button, &QPushButton::clicked, this, [this, interval] { BToggleMinutsClick(interval); });
    }
    return bar;
}

void TFProgramationMain::BuildUtilsMenu()
{
    PMUtils = Named<QMenu>(QStringLiteral("PMUtils"), this);
    // Their texts stay as they are in every language.
    PMUtils->addAction(QStringLiteral("Count programs"), this, &TFProgramationMain::PMCountAllProgramsClick)
        ->setObjectName(QStringLiteral("PMCountAllPrograms"));
    PMUtils->addSeparator();
    PMUtils
        ->addAction(QStringLiteral("Delete all programs older than today"), this,
                    &TFProgramationMain::PMDeleteAllProgramsOlderThanTodayClick)
        ->setObjectName(QStringLiteral("PMDeleteAllProgramsOlderThanToday"));
    PMUtils->addAction(QStringLiteral("Delete all programs"), this, &TFProgramationMain::PMDeleteAllProgramsClick)
        ->setObjectName(QStringLiteral("PMDeleteAllPrograms"));
    PMDebug = PMUtils->addAction(QStringLiteral("DEBUG"), this, &TFProgramationMain::PMDebugClick);
    PMDebug->setObjectName(QStringLiteral("PMDebug"));
    PMDebug->setVisible(false);
}

QStringList TFProgramationMain::TranslatableProperties() const
{
    QStringList properties;
    for (const char* hinted : {"BNow", "B1", "B7", "B31", "BGT", "BToggleMinuts1", "BToggleMinuts5", "BToggleMinuts30",
                               "BToggleMinuts60", "BUtils"})
        properties << FormName + QLatin1Char('.') + QLatin1String(hinted) + QStringLiteral(".Hint");
    properties << FormName + QStringLiteral(".CBProgramationEnabled.Caption")
               << FormName + QStringLiteral(".PMSetAsMainWindow.Caption");
    return properties;
}

void TFProgramationMain::SetDateDialogs(DateAsker date, RangeAsker range)
{
    askDate_ = std::move(date);
    askRange_ = std::move(range);
}

QString TFProgramationMain::MessageText(const QString& id) const
{
    return lang_->MessageText(id);
}

// ---- First show ---------------------------------------------------------------------------

void TFProgramationMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    EnsureSetUp();
}

void TFProgramationMain::EnsureSetUp()
{
    if (!firstShow_)
        return;
    firstShow_ = false;
    RunFirstShow();
}

void TFProgramationMain::RunFirstShow()
{
    calendar_->SetIntervalMinutes(FirstShowIntervalMinutes);
    Quietly(CBProgramationEnabled, [](QCheckBox* box) { box->setChecked(Options.ProgramationEnabled); });
    TranslateWithProgramLanguage(*lang_);
    setWindowTitle(TitlePrefix + QStringLiteral(" - ") + MessageText(QStringLiteral("Programation")));
    fileName_ = AppFolder() + ScheduleFile;
    ReportOpen(scheduler_->Start(fileName_));
    BInforme->setVisible(TheProgram().FProgramationInform != nullptr);
    ApplyStyle();
    GotoDateTime(scheduler_->WallNow());
}

void TFProgramationMain::ReportOpen(ScheduleDatabase::OpenResult result)
{
    using Result = ScheduleDatabase::OpenResult;
    SetScheduleControlsEnabled(result != Result::NotOpened);
    QString text;
    if (result == Result::ReplacedBadFile)
        text = MessageText(KeptAsideMessage).arg(fileName_, scheduler_->Database().KeptAsideAs());
    else if (result == Result::NotOpened)
        text = MessageText(NotOpenedMessage).arg(fileName_, scheduler_->Database().LastError());
    if (text.isEmpty())
        return;
    // Shown once the window is up, not from inside its show.
    QMetaObject::invokeMethod(
        this, [this, text] { ShowError(text, this); }, Qt::QueuedConnection);
}

// The view and the buttons that act on the schedule; the enabled switch and
// the report stay usable.
void TFProgramationMain::SetScheduleControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{DVC, jzMultiMonths1, BNow, B1, B7, B31, BGT, BToggleMinuts1,
                                                      BToggleMinuts5, BToggleMinuts30, BToggleMinuts60, BUtils})
        w->setEnabled(enabled);
}

void TFProgramationMain::ApplyStyle()
{
    DVC->setFont(StyleFont(SlotProgramation).ToQFont());
}

void TFProgramationMain::closeEvent(QCloseEvent* event)
{
    // The window lives as long as the program; closing it only hides it.
    event->ignore();
    hide();
}

// ---- Commands -----------------------------------------------------------------------------

void TFProgramationMain::GotoDateTime(const QDateTime& wallTime)
{
    calendar_->GoToDateTime(wallTime);
}

void TFProgramationMain::BNowClick()
{
    GotoDateTime(scheduler_->WallNow());
}

void TFProgramationMain::B1Click()
{
    calendar_->SetViewKind(CalendarViewKind::Day);
    BNowClick();
}

void TFProgramationMain::B7Click()
{
    calendar_->SetViewKind(CalendarViewKind::Week);
    BNowClick();
}

void TFProgramationMain::B31Click()
{
    calendar_->SetViewKind(CalendarViewKind::Month);
}

void TFProgramationMain::BGTClick()
{
    const QList<QDate> shown = calendar_->Dates();
    if (!askRange_ || shown.isEmpty())
        return;
    if (const auto range = askRange_(this, shown.first(), shown.last()))
        calendar_->ShowRange(range->first, range->second);
}

void TFProgramationMain::GoToAskedDate()
{
    if (!askDate_)
        return;
    if (const auto date = askDate_(this, calendar_->Anchor()))
        calendar_->GoToDate(*date);
}

void TFProgramationMain::BToggleMinutsClick(int minutes)
{
    calendar_->SetIntervalMinutes(minutes);
    BNowClick();
}

void TFProgramationMain::BUtilsClick()
{
    PMUtils->popup(BUtils->mapToGlobal(QPoint(0, BUtils->height())));
}

void TFProgramationMain::CBProgramationEnabledClick(bool enabled)
{
    scheduler_->SetEnabled(enabled);
}

void TFProgramationMain::PMCountAllProgramsClick()
{
    ShowMessage(QStringLiteral("Total programs: ") + QString::number(std::max(scheduler_->CountPrograms(), 0)), this);
}

void TFProgramationMain::PMDeleteAllProgramsOlderThanTodayClick()
{
    DeleteWhenConfirmed(QStringLiteral("Ok to delete all the programs older that today?"),
                        [this] { return scheduler_->DeleteProgramsBeforeToday(); });
}

void TFProgramationMain::PMDeleteAllProgramsClick()
{
    DeleteWhenConfirmed(QStringLiteral("Ok to delete ALL the programs?"),
                        [this] { return scheduler_->DeleteAllPrograms(); });
}

// A failed deletion has told the operator already; a done one says how many went.
void TFProgramationMain::DeleteWhenConfirmed(const QString& question, const std::function<int()>& deletion)
{
    if (!AskYesNo(question, this))
        return;
    const int deleted = deletion();
    if (deleted >= 0)
        ShowMessage(QStringLiteral("Programs deleted: ") + QString::number(deleted), this);
}

void TFProgramationMain::PMDebugClick()
{
    scheduler_->CheckProgramsTick();
}

void TFProgramationMain::PMSetAsMainWindowClick()
{
    if (TheProgram().SetAsMainWindow)
        TheProgram().SetAsMainWindow(MainWindowIndex);
}

// ---- Programs -----------------------------------------------------------------------------

// A new program at the slot, one interval of the time bar long. The program
// editor makes it: nothing is saved unless the operator confirms it. Without
// the editor it is saved as it is, sent once into channel 1 after the entry
// playing.
void TFProgramationMain::NewProgram(const QDateTime& slot)
{
    const QDateTime end = slot.addSecs(qint64(calendar_->IntervalMinutes()) * 60);
    if (!TheProgram().FProgramationEditProgram) {
        const QString eventId = scheduler_->CreateProgram(slot, end);
        if (!eventId.isEmpty())
            calendar_->SelectAppointment(eventId);
        return;
    }
    const Appointment appointment = NewAppointment(slot, end, NewProgramSubject);
    RunProgramEditor(appointment, DefaultProgram(appointment, scheduler_->WallNow().date()));
}

void TFProgramationMain::EditProgram(const QString& eventId)
{
    if (!TheProgram().FProgramationEditProgram)
        return;
    const std::optional<Appointment> appointment = scheduler_->Database().FindAppointment(eventId);
    if (!appointment)
        return;
    RunProgramEditor(*appointment, scheduler_->Database().LoadProgram(*appointment, scheduler_->WallNow().date()));
}

void TFProgramationMain::RunProgramEditor(const Appointment& appointment, TProgram program)
{
    // A program dragged to another time keeps its old hour in its row; a
    // series made of it starts at the appointment, where the operator sees it.
    program.EmitionHour = appointment.Start.time().hour();
    program.EmitionMinut = appointment.Start.time().minute();
    StackOverOwner(TheProgram().FProgramationEditProgram, this);
    TheProgram().FProgramationEditProgram->EditProgram(appointment, program,
                                                       [this](const Appointment& confirmed, const TProgram& edited) {
                                                           if (!scheduler_->SaveEditedProgram(confirmed, edited))
                                                               return false;
                                                           calendar_->SelectAppointment(confirmed.EventID);
                                                           return true;
                                                       });
}

// A program's warning has come: the window asks for the operator's attention
// and the warning box says which program is coming, and when. Several
// warnings at once leave the last one in the box.
void TFProgramationMain::RemShowReminder(const Appointment& appointment)
{
    QApplication::alert(this);
    TFProgramationMsg* box = TheProgram().FProgramationMsg;
    if (!box)
        return;
    const QStringList lines = ProgramWarningTexts(appointment);
    box->SetWarningTexts(lines[0], lines[1], lines[2], lines[3]);
    box->show();
    box->raise();
}

void TFProgramationMain::BInformeClick()
{
    TFProgramationInform* report = TheProgram().FProgramationInform;
    if (!report)
        return;
    report->SetDatabase(&scheduler_->Database());
    StackOverOwner(report, this);
    report->open();
}

void TFProgramationMain::ShowWriteFailure(const QString& error)
{
    // One box at a time: the failures that follow while it is open add nothing new.
    if (failureShown_)
        return;
    failureShown_ = true;
    ShowError(error, this);
    failureShown_ = false;
}
