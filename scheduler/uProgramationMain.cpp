/*
 * The scheduler's main window: a wrapping bar of buttons, a multi-month calendar and a day view,
 * all working over a ScheduleCalendar that wraps the Scheduler. The schedule controls stay
 * disabled until ReportOpen runs. That happens first at the first show, when RunFirstShow opens
 * the schedule file in the program folder through Scheduler::Start, and again on each Reopened
 * signal. The day view's new, edit and delete requests go to the program editor, the scheduler or
 * the calendar. The scheduler's failure signals arrive queued and pass through
 * ShowScheduleFailure, which shows one error box at a time. The date dialogs are held as function
 * objects that SetDateDialogs can replace.
 */
#include "scheduler/uProgramationMain.h"

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/ProgramFolder.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/uStyleFonts.h"
#include "core/widgets/DialogOwner.h"
#include "core/widgets/WindowControls.h"
#include "scheduler/CalendarDateDialogs.h"
#include "scheduler/CalendarMonthGrid.h"
#include "scheduler/DayViewControl.h"
#include "scheduler/MultiMonthCalendar.h"
#include "scheduler/ProgramEditRules.h"
#include "scheduler/ProgramWarning.h"
#include "scheduler/ScheduleCalendar.h"
#include "scheduler/Scheduler.h"
#include "scheduler/WallTime.h"
#include "scheduler/WrappingBarLayout.h"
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

// Prefix of every translation key, as in "FProgramationMain.BNow.Caption".
const QString FormName = QStringLiteral("FProgramationMain");
// Joined to AppFolder() at the first show to make fileName_.
const QString ScheduleFile = QStringLiteral("programation.pro");
// The view starts at one minute while being built and switches to five minutes at the first show.
constexpr int FirstShowIntervalMinutes = 5;
constexpr int DesignIntervalMinutes = 1;
// The message templates are passed to MessageText as ids, which looks them up in the window's
// language; the %n markers are filled afterwards.
const QString KeptAsideMessage = QStringLiteral(
    "The schedule file %1 holds no schedule. It was kept as %2, and the scheduler starts with an empty schedule.");
const QString DeleteQuestion = QStringLiteral("Delete the program \"%1\" at %2 on %3?");
const QString NotOpenedMessage =
    QStringLiteral("The schedule file %1 cannot be used (%2). No program will be sent until it can be opened.");
const QString RepairedMessage = QStringLiteral(
    "The schedule file %1 was damaged. It has been repaired and all its %2 programs were kept; the damaged file was "
    "kept as %3.");
const QString RebuiltMessage = QStringLiteral(
    "The schedule file %1 was damaged. It has been rebuilt from what could still be read: %2 programs and %3 "
    "program rows were kept, the rest could not be read. The damaged file was kept as %4.");
const QString CutShortMessage = QStringLiteral(
    "The schedule file %1 was cut short: its end is missing. It has been rebuilt from what was left of it: %2 programs "
    "and %3 program rows were kept. The file as it was has been kept as %4.");
const QString CutShortNothingLeftMessage = QStringLiteral(
    "The schedule file %1 was cut short: its end is missing, and nothing of the schedule was left in it. It was kept "
    "as %2, and the scheduler starts with an empty schedule.");
const QString MissedMessage = QStringLiteral(
    "These programs were not sent in their minute, because the schedule file %1 could not be read (%2):");
const QString UnreadableMessage = QStringLiteral(
    "The schedule file %1 has not been readable since %2 (%3). Programs due since then are not sent until it can be "
    "read again.");
// Its place among the windows a layout can make the main one.
constexpr int MainWindowIndex = 3;

// As wide as its caption: the style makes a push button with a caption at
// least 80 pixels wide, and eleven of them would take two rows of the bar at
// the window's tiled size.
void FitToCaption(QPushButton* b)
{
    // Example: a caption 20 pixels wide in a font averaging 6 pixels per character gets a fixed
    // width of 32 pixels.
    const QFontMetrics metrics = b->fontMetrics();
    b->setFixedWidth(metrics.horizontalAdvance(b->text()) + 2 * metrics.averageCharWidth());
}

QPushButton* Button(const QString& name, const QString& caption, const QString& hint)
{
    auto* b = Named<QPushButton>(name, caption);
    b->setToolTip(hint);
    // Clicking a bar button leaves keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    FitToCaption(b);
    return b;
}

} // namespace

// calendar_ is built from *scheduler_ in the initializer list, so scheduler_ must be declared
// before calendar_ for the scheduler to exist by then.
TFProgramationMain::TFProgramationMain(QWidget* parent)
    : QWidget(parent, Qt::Window), scheduler_(std::make_unique<Scheduler>()),
      calendar_(std::make_unique<ScheduleCalendar>(*scheduler_))
{
    // The default date dialogs call DialogTexts each time they open, so they use the language in
    // force at that moment.
    askDate_ = [this](QWidget* parent, const QDate& initial) {
        return AskCalendarDate(parent, initial, DialogTexts());
    };
    askRange_ = [this](QWidget* parent, const QDate& first, const QDate& last) {
        return AskCalendarRange(parent, first, last, DialogTexts());
    };
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Programación"));
    lang_ = Named<TLanguage>(QStringLiteral("LangProgramationMain"), this);
    lang_->SetSeparator(QStringLiteral(","));
    // The calendars name days and months in the language of the window's texts.
    lang_->OnAfterTranslation = [this](TLanguage* language) { setLocale(LanguageLocale(language->LanguageFile())); };
    // The first show changes this to FirstShowIntervalMinutes.
    calendar_->SetIntervalMinutes(DesignIntervalMinutes);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(BuildTopBar());
    auto* body = new QHBoxLayout;
    jzMultiMonths1 = Named<MultiMonthCalendar>(QStringLiteral("jzMultiMonths1"), this);
    // The day view draws calendar_, the same object the bar buttons and the small calendars drive.
    DVC = new DayViewControl(*calendar_, this);
    body->addWidget(jzMultiMonths1);
    body->addWidget(DVC, 1);
    layout->addLayout(body, 1);
    BuildUtilsMenu();
    lang_->SetProperties(TranslatableProperties());
    // After each translation ShowTitle runs again, which refreshes the title, the "+N more" text
    // and the widths of the translated buttons.
    TheProgram().Languages.Add(TranslationOrder::Scheduler, lang_, [this] { ShowTitle(); });

    // Added at the end of the day view's popup menu, after a separator.
    PMSetAsMainWindow = Named<QAction>(QStringLiteral("PMSetAsMainWindow"), QStringLiteral("Set as main window"), this);
    DVC->PopupMenu()->addSeparator();
    DVC->PopupMenu()->addAction(PMSetAsMainWindow);
    connect(PMSetAsMainWindow, &QAction::triggered, this, &TFProgramationMain::PMSetAsMainWindowClick);

    // The two calendars follow each other: a date chosen in the small calendars moves the schedule
    // view, and any change of the view moves the small calendars to its anchor.
    connect(jzMultiMonths1, &MultiMonthCalendar::DateChosen, calendar_.get(), &ScheduleCalendar::GoToDate);
    connect(calendar_.get(), &ScheduleCalendar::Changed, this,
            [this] { jzMultiMonths1->ShowDate(calendar_->Anchor()); });
    connect(DVC, &DayViewControl::NewRequested, this, &TFProgramationMain::NewProgram);
    connect(DVC, &DayViewControl::EditRequested, this, &TFProgramationMain::EditProgram);
    connect(DVC, &DayViewControl::DeleteRequested, this, &TFProgramationMain::DeleteProgram);
    connect(DVC, &DayViewControl::GoToDateRequested, this, &TFProgramationMain::GoToAskedDate);
    // Connected directly, so the warning is shown from within the scheduler's emission.
    connect(scheduler_.get(), &Scheduler::ReminderDue, this, &TFProgramationMain::RemShowReminder);
    // A failure met inside the tick is shown once the tick is over, so the box's
    // own event loop never runs a tick inside a tick.
    connect(scheduler_.get(), &Scheduler::WriteFailed, this, &TFProgramationMain::ShowScheduleFailure,
            Qt::QueuedConnection);
    connect(
        scheduler_.get(), &Scheduler::ProgramsMissed, this,
        [this](const QStringList& programs, const QString& error) {
            // The header line, then one missed program per line.
            ShowScheduleFailure(MessageText(MissedMessage).arg(fileName_, error) + QLatin1Char('\n')
                                + programs.join(QLatin1Char('\n')));
        },
        Qt::QueuedConnection);
    connect(
        scheduler_.get(), &Scheduler::ScheduleUnreadable, this,
        [this](const QDateTime& since, const QString& error) {
            // Only the time of day of the moment the file stopped being readable goes into the
            // message.
            ShowScheduleFailure(MessageText(UnreadableMessage).arg(fileName_, ClockText(since.time()), error));
        },
        Qt::QueuedConnection);
    // A reopened file takes the same route as the first open: the controls are enabled or disabled
    // and the outcome is reported.
    connect(scheduler_.get(), &Scheduler::Reopened, this, &TFProgramationMain::ReportOpen);

    // Until the schedule file is open there is nothing to show or change.
    SetScheduleControlsEnabled(false);
    resize(960, 640);
}

TFProgramationMain::~TFProgramationMain() = default;

QWidget* TFProgramationMain::BuildTopBar()
{
    auto* bar = Named<QWidget>(QStringLiteral("PTop"));
    // The bar takes a second row in a narrow window rather than cutting a control off.
    auto* row = new WrappingBarLayout(bar);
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
    // Checked while the window is built; the first show sets it to the saved option.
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
    // The order of this list is the order of the controls on the bar.
    for (QWidget* w :
         std::initializer_list<QWidget*>{BNow, B1, B7, B31, BGT, BInforme, CBProgramationEnabled, BToggleMinuts1,
                                         BToggleMinuts5, BToggleMinuts30, BToggleMinuts60, BUtils})
        row->addWidget(w);

    connect(BNow, &QPushButton::clicked, this, &TFProgramationMain::BNowClick);
    connect(B1, &QPushButton::clicked, this, &TFProgramationMain::B1Click);
    connect(B7, &QPushButton::clicked, this, &TFProgramationMain::B7Click);
    connect(B31, &QPushButton::clicked, this, &TFProgramationMain::B31Click);
    connect(BGT, &QPushButton::clicked, this, &TFProgramationMain::BGTClick);
    connect(BInforme, &QPushButton::clicked, this, &TFProgramationMain::BInformeClick);
    connect(BUtils, &QPushButton::clicked, this, &TFProgramationMain::BUtilsClick);
    connect(CBProgramationEnabled, &QCheckBox::toggled, this, &TFProgramationMain::CBProgramationEnabledClick);
    // Each interval button passes its own minutes. The value is copied into a plain int because a
    // lambda cannot capture a structured binding in C++17.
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
    PMUtils->addAction(QStringLiteral("Count programs"), this, &TFProgramationMain::PMCountAllProgramsClick)
        ->setObjectName(QStringLiteral("PMCountAllPrograms"));
    PMUtils->addSeparator();
    PMUtils
        ->addAction(QStringLiteral("Delete all programs older than today"), this,
                    &TFProgramationMain::PMDeleteAllProgramsOlderThanTodayClick)
        ->setObjectName(QStringLiteral("PMDeleteAllProgramsOlderThanToday"));
    PMUtils->addAction(QStringLiteral("Delete all programs"), this, &TFProgramationMain::PMDeleteAllProgramsClick)
        ->setObjectName(QStringLiteral("PMDeleteAllPrograms"));
    // The hidden debug entry runs one scheduler tick at once when triggered.
    PMDebug = PMUtils->addAction(QStringLiteral("DEBUG"), this, &TFProgramationMain::PMDebugClick);
    PMDebug->setObjectName(QStringLiteral("PMDebug"));
    PMDebug->setVisible(false);
}

QStringList TFProgramationMain::TranslatableProperties() const
{
    QStringList properties;
    // Hint keys exist only for the buttons that were given a tooltip.
    for (const char* hinted : {"BNow", "B1", "B7", "B31", "BGT", "BToggleMinuts1", "BToggleMinuts5", "BToggleMinuts30",
                               "BToggleMinuts60", "BUtils"})
        properties << FormName + QLatin1Char('.') + QLatin1String(hinted) + QStringLiteral(".Hint");
    // The captions of the bar, of the maintenance menu and of the day view's
    // menu with its View list.
    for (const char* captioned :
         {"BNow", "BInforme", "CBProgramationEnabled", "BUtils", "PMCountAllPrograms",
          "PMDeleteAllProgramsOlderThanToday", "PMDeleteAllPrograms", "DVCNew", "DVCDelete", "DVCGoToToday",
          "DVCGoToDate", "DVCView", "DVCViewDay", "DVCViewWeek", "DVCViewMonth", "PMSetAsMainWindow"})
        properties << FormName + QLatin1Char('.') + QLatin1String(captioned) + QStringLiteral(".Caption");
    return properties;
}

// An empty function makes the matching command (the range button or go-to-date) do nothing.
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
    // The base show runs first, then the one-time set-up.
    QWidget::showEvent(event);
    EnsureSetUp();
}

void TFProgramationMain::EnsureSetUp()
{
    // firstShow_ guards the set-up so that it runs at most once.
    if (!firstShow_)
        return;
    firstShow_ = false;
    RunFirstShow();
}

void TFProgramationMain::ShowTitle()
{
    // The title joins TitlePrefix with the translated word for the window.
    setWindowTitle(TitlePrefix + QStringLiteral(" - ") + MessageText(QStringLiteral("Programation")));
    DVC->MonthGridView()->SetMoreText(MessageText(QStringLiteral("+%1 more")));
    // The captions the language changed keep their whole text.
    for (QPushButton* captioned : {BNow, BInforme, BUtils})
        FitToCaption(captioned);
}

CalendarDialogTexts TFProgramationMain::DialogTexts() const
{
    // Built fresh on each call, so the calendar dialogs carry the current language.
    return {MessageText(QStringLiteral("Go to date")), MessageText(QStringLiteral("Goto range")),
            MessageText(QStringLiteral("From")),       MessageText(QStringLiteral("To")),
            MessageText(QStringLiteral("OK")),         MessageText(QStringLiteral("Cancel"))};
}

void TFProgramationMain::RunFirstShow()
{
    // fileName_ is set before ReportOpen because its messages show the name. The view goes to now
    // only after the file has been opened.
    calendar_->SetIntervalMinutes(FirstShowIntervalMinutes);
    Quietly(CBProgramationEnabled, [](QCheckBox* box) { box->setChecked(Options.ProgramationEnabled); });
    TranslateWithProgramLanguage(*lang_);
    ShowTitle();
    fileName_ = AppFolder() + ScheduleFile;
    ReportOpen(scheduler_->Start(fileName_));
    // The report button appears only when the report window exists.
    BInforme->setVisible(TheProgram().FProgramationInform != nullptr);
    ApplyStyle();
    GotoDateTime(scheduler_->WallNow());
}

void TFProgramationMain::ReportOpen(ScheduleDatabase::OpenResult result)
{
    using Result = ScheduleDatabase::OpenResult;
    const ScheduleDatabase& database = scheduler_->Database();
    // The controls are enabled for every outcome except NotOpened, even when a message follows.
    SetScheduleControlsEnabled(result != Result::NotOpened);
    QString text;
    // This flag chooses between the error path and a plain message; only a repair that kept every
    // row counts as a plain message.
    bool error = true;
    switch (result) {
    case Result::Opened:
    case Result::Created:
        // A normal open or a new file needs no message.
        return;
    case Result::ReplacedBadFile:
        // The kept-aside name fills %2 whichever of the two texts is chosen.
        text = MessageText(database.WasCutShort() ? CutShortNothingLeftMessage : KeptAsideMessage)
                   .arg(fileName_, database.KeptAsideAs());
        break;
    case Result::Repaired:
        error = !database.Repair().everyRowKept;
        // A cut-short file takes its own text whatever the repair kept, but error still follows
        // everyRowKept.
        if (database.WasCutShort()) {
            text = MessageText(CutShortMessage)
                       .arg(fileName_, QString::number(database.Repair().appointments),
                            QString::number(database.Repair().programRows), database.KeptAsideAs());
            break;
        }
        // Example: with 12 programs and 40 rows kept, the rebuilt text reads "12 programs and 40
        // program rows were kept".
        text = error ? MessageText(RebuiltMessage)
                           .arg(fileName_)
                           .arg(database.Repair().appointments)
                           .arg(database.Repair().programRows)
                           .arg(database.KeptAsideAs())
                     : MessageText(RepairedMessage)
                           .arg(fileName_)
                           .arg(database.Repair().appointments)
                           .arg(database.KeptAsideAs());
        break;
    case Result::NotOpened:
        text = MessageText(NotOpenedMessage).arg(fileName_, OpenFailureText());
        break;
    }
    // Shown once the window is up, not from inside its show.
    QMetaObject::invokeMethod(
        this,
        [this, text, error] {
            // text and error are captured by value, so the queued call does not depend on this
            // frame.
            if (error)
                ShowScheduleFailure(text);
            else
                ShowMessage(text, this);
        },
        Qt::QueuedConnection);
}

// Why the schedule cannot be used, in the operator's language, with the system's own words after it.
QString TFProgramationMain::OpenFailureText() const
{
    using Failure = ScheduleDatabase::OpenFailure;
    const ScheduleDatabase& database = scheduler_->Database();
    QString reason;
    // None is reported as unreadable, the same as Unreadable.
    switch (database.Failure()) {
    case Failure::NotAFile:
        reason = MessageText(QStringLiteral("not a file"));
        break;
    case Failure::Locked:
        reason = MessageText(QStringLiteral("locked by another program"));
        break;
    case Failure::Damaged:
        reason = MessageText(QStringLiteral("damaged"));
        break;
    case Failure::None:
    case Failure::Unreadable:
        reason = MessageText(QStringLiteral("cannot be read"));
        break;
    }
    // Example: "locked by another program: " followed by the detail, or the reason alone when
    // there is no detail.
    return database.FailureDetail().isEmpty() ? reason : reason + QStringLiteral(": ") + database.FailureDetail();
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
    // Only the day view takes the programation style font.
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
    // "Now" is the scheduler's wall time.
    GotoDateTime(scheduler_->WallNow());
}

void TFProgramationMain::B1Click()
{
    calendar_->SetViewKind(CalendarViewKind::Day);
    // The day and week views jump to now after the change; the month view keeps its place.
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
    // The dialog starts on the first and last dates in view; an empty view or no dialog does
    // nothing.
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
    // A cancelled dialog returns nothing, and the calendar stays where it is.
    if (const auto date = askDate_(this, calendar_->Anchor()))
        calendar_->GoToDate(*date);
}

// The day the operator chose stays in view; only the time of day goes to now,
// as the rows are another size.
void TFProgramationMain::BToggleMinutsClick(int minutes)
{
    calendar_->SetIntervalMinutes(minutes);
    // Example: at 14:37, choosing 30' keeps the anchor day and scrolls to 14:37 on it.
    GotoDateTime(WallTime(calendar_->Anchor(), scheduler_->WallNow().time()));
}

void TFProgramationMain::BUtilsClick()
{
    // The menu opens at the button's lower left corner.
    PMUtils->popup(BUtils->mapToGlobal(QPoint(0, BUtils->height())));
}

void TFProgramationMain::CBProgramationEnabledClick(bool enabled)
{
    scheduler_->SetEnabled(enabled);
}

void TFProgramationMain::PMCountAllProgramsClick()
{
    // A negative count is shown as 0.
    ShowMessage(MessageText(QStringLiteral("Total programs: %1")).arg(std::max(scheduler_->CountPrograms(), 0)), this);
}

void TFProgramationMain::PMDeleteAllProgramsOlderThanTodayClick()
{
    DeleteWhenConfirmed(MessageText(QStringLiteral("Ok to delete all the programs older that today?")),
                        [this] { return scheduler_->DeleteProgramsBeforeToday(); });
}

void TFProgramationMain::PMDeleteAllProgramsClick()
{
    DeleteWhenConfirmed(MessageText(QStringLiteral("Ok to delete ALL the programs?")),
                        [this] { return scheduler_->DeleteAllPrograms(); });
}

// A failed deletion has told the operator already; a done one says how many went.
void TFProgramationMain::DeleteWhenConfirmed(const QString& question, const std::function<int()>& deletion)
{
    if (!AskYesNo(question, this))
        return;
    // Runs only after a yes; a negative result means failure and adds no message.
    const int deleted = deletion();
    if (deleted >= 0)
        ShowMessage(MessageText(QStringLiteral("Programs deleted: %1")).arg(deleted), this);
}

void TFProgramationMain::PMDebugClick()
{
    // Forces one check of due programs immediately.
    scheduler_->CheckProgramsTick();
}

void TFProgramationMain::PMSetAsMainWindowClick()
{
    // Does nothing when the program provides no SetAsMainWindow handler.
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
    // Example: a 10:00 slot at a 30-minute interval ends at 10:30. The seconds are computed in 64
    // bits.
    const QDateTime end = slot.addSecs(qint64(calendar_->IntervalMinutes()) * 60);
    if (!TheProgram().FProgramationEditProgram) {
        const QString eventId = scheduler_->CreateProgram(slot, end);
        // An empty id means nothing was created, so nothing is selected.
        if (!eventId.isEmpty())
            calendar_->SelectAppointment(eventId);
        return;
    }
    const Appointment appointment = NewAppointment(slot, end, NewProgramSubject);
    // The editor starts from a default program for the new appointment and today's wall date.
    RunProgramEditor(appointment, DefaultProgram(appointment, scheduler_->WallNow().date()));
}

void TFProgramationMain::EditProgram(const QString& eventId)
{
    // Without the editor, an edit request does nothing.
    if (!TheProgram().FProgramationEditProgram)
        return;
    const std::optional<Appointment> appointment = scheduler_->Database().FindAppointment(eventId);
    // The appointment may no longer be in the database; if so, nothing is opened.
    if (!appointment)
        return;
    RunProgramEditor(*appointment, scheduler_->Database().LoadProgram(*appointment, scheduler_->WallNow().date()));
}

// A deleted program cannot be brought back, so a slip of the Delete key must
// not lose one: the operator confirms, told which program and when.
void TFProgramationMain::DeleteProgram(const QString& eventId)
{
    // Only an appointment in the current view can be deleted from here.
    const Appointment* appointment = calendar_->FindShown(eventId);
    if (!appointment)
        return;
    const QString question = MessageText(DeleteQuestion)
                                 .arg(appointment->Subject, ClockText(appointment->Start.time()),
                                      locale().toString(appointment->Start.date(), QLocale::LongFormat));
    if (AskYesNo(question, this))
        calendar_->Delete(eventId);
}

void TFProgramationMain::RunProgramEditor(const Appointment& appointment, TProgram program)
{
    // A program dragged to another time keeps its old hour in its row; a
    // series made of it starts at the appointment, where the operator sees it.
    program.EmitionHour = appointment.Start.time().hour();
    program.EmitionMinut = appointment.Start.time().minute();
    // The editor is placed over this window before it opens.
    StackOverOwner(TheProgram().FProgramationEditProgram, this);
    TheProgram().FProgramationEditProgram->EditProgram(appointment, program,
                                                       [this](const Appointment& confirmed, const TProgram& edited) {
                                                           // The saved appointment is selected only when
                                                           // SaveEditedProgram succeeds, and the callback
                                                           // returns that outcome to the editor.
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
    // The four warning lines fill the box's four texts in order.
    const QStringList lines = ProgramWarningTexts(appointment, locale());
    box->SetWarningTexts(lines[0], lines[1], lines[2], lines[3]);
    box->show();
    box->raise();
}

void TFProgramationMain::BInformeClick()
{
    TFProgramationInform* report = TheProgram().FProgramationInform;
    if (!report)
        return;
    // The database is handed over again each time, so the report always reads the scheduler's
    // current one.
    report->SetDatabase(&scheduler_->Database());
    StackOverOwner(report, this);
    // open() returns at once, unlike exec, so this handler does not wait for the report to close.
    report->open();
}

// One box at a time: what fails while a box is open is shown after it, once;
// the same failure again adds nothing new.
void TFProgramationMain::ShowScheduleFailure(const QString& text)
{
    // A text that is still pending, including the one on screen, is dropped. Example: while A is
    // shown, B and then A arrive; only B is queued and shown after A.
    if (pendingFailures_.contains(text))
        return;
    pendingFailures_ << text;
    // A second entry means a box is already open further up the stack, and that loop will show
    // this one next.
    if (pendingFailures_.size() > 1)
        return;
    while (!pendingFailures_.isEmpty()) {
        ShowError(pendingFailures_.first(), this);
        // The text is removed only after its box closes, so repeats that arrive during display are
        // caught above.
        pendingFailures_.removeFirst();
    }
}
