// The program's windows as an operator meets them on a real desktop: an X
// server of the test's own with a window manager (openbox), in the program's
// own look and in each skin it ships. The walk (tests/support/DesktopWalk)
// presses every control an operator can press in every window and follows
// whatever opens: each window, dialog, message box and menu must stand on top
// of the window it came from without another covering it (a modal box under
// a stay-on-top window leaves a program that looks frozen), lie on the
// screen, and show every caption and item text whole and readable on what is
// drawn behind it (the clock's digits, the scheduler's programs in its day,
// week and month views and the calendar's days among them). The windows bar
// shows its hints without being clicked first, and every language fits every
// window at the window's own size in the first installation's layout. Going
// back to no skin gives every window the program's own look again, as a start
// without a skin draws it. The screenshots of each look are kept in the
// folder the test names in its output.
//
// The test starts itself again once per look, on its virtual display (the
// test programs' own start is on the offscreen platform).

#include "core/IniFile.h"
#include "core/Program.h"
#include "core/WallClock.h"
#include "core/media/PlaylistItems.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "library/uFolders.h"
#include "players/uScrollLabel.h"
#include "scheduler/CalendarDayGrid.h"
#include "scheduler/CalendarMonthGrid.h"
#include "scheduler/DayViewControl.h"
#include "scheduler/MultiMonthCalendar.h"
#include "scheduler/ScheduleCalendar.h"
#include "scheduler/ScheduleDatabase.h"
#include "scheduler/ScheduledProgram.h"
#include "scheduler/SeriesExpansion.h"
#include "scheduler/WallTime.h"
#include "scheduler/uProgramationMain.h"
#include "shell/ProgramWindows.h"
#include "shell/WindowsBarGeometry.h"
#include "shell/uFontsColorsChoose.h"
#include "shell/uMainZelmar.h"
#include "shell/uWindowsBar.h"
#include "tests/support/CaptionRoom.h"
#include "tests/support/DesktopWalk.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextContrast.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QTextStream>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <iostream>
#include <map>

namespace {

// The screen of the operator: a full-HD desktop.
const QSize ScreenSize(1920, 1080);
// Set for the run of one look: "none" or the skin's file.
const char LookVariable[] = "ZELMAR_DESKTOP_LOOK";
const char ShotsVariable[] = "ZELMAR_DESKTOP_SHOTS";
// The texts of every window as the own look draws them, written by the run
// of the own look for the runs of the skins to compare with.
const char OwnLookVariable[] = "ZELMAR_DESKTOP_OWN_LOOK";
const QStringList Looks = {QStringLiteral("none"), QStringLiteral("light.skn"), QStringLiteral("dark.skn")};
// How long a hint or a window may take to show on a busy machine.
constexpr int ShowLimitMs = 30000;
// The main window of a first installation's layout: the folders.
constexpr int FirstInstallMainWindow = 1;
// A port of the machine where nothing answers (the discard service):
// the time server and the weather source refuse at once.
constexpr int RefusingPort = 9;

// The wall clock stands still for the walk: the clock shows one time and the
// scheduler one week in every look, so that every look draws the same texts.
// A Monday in the middle of a month; the minute never reaches a program's start.
const QDateTime WalkTime(QDate(2026, 12, 14), QTime(10, 0, 30));

class StillClock : public WallClock {
public:
    QDateTime Now() const override { return WalkTime; }
};

// A station's week of programs around the walk's day: some of them at the
// same time, side by side in the day view.
struct WalkProgram {
    int day; // from the walk's day
    QTime start;
    int minutes;
    const char* subject;
};
const WalkProgram WalkPrograms[] = {
    {0, QTime(10, 15), 15, "Morning news"}, {0, QTime(10, 30), 60, "Music hour"},  {0, QTime(11, 0), 30, "Interview"},
    {1, QTime(10, 0), 30, "Sports"},        {3, QTime(9, 30), 90, "Request show"}, {6, QTime(12, 0), 60, "Mass"},
};

void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files))
        QFile::copy(file.filePath(), to + QLatin1Char('/') + file.fileName());
}

// The scheduler window at about the size the operator had it.
const QSize SchedulerSize(1000, 760);
// Seven programs on the day the walk starts: more than a month view's day
// holds at that size.
constexpr int ProgramsOnOneDay = 7;

// The station's schedule: seven programs on one day, a run of programs a
// minute apart, one crossing midnight into the next day and one there that it
// overlaps. Scheduling stays off (the settings' default), so none is sent.
void WriteSchedule(const TempProgramFolder& folder)
{
    ScheduleDatabase schedule;
    ASSERT_NE(schedule.Open(folder.FilePath(QStringLiteral("programation.pro"))),
              ScheduleDatabase::OpenResult::NotOpened);
    const QDate today = WalkTime.date();
    auto add = [&](const QDateTime& start, int seconds, const QString& subject) {
        const Appointment appointment = NewAppointment(start, start.addSecs(seconds), subject);
        TProgram program = DefaultProgram(appointment, today);
        program.FullDuration = seconds;
        program.Files = {MakeLabelLine(subject)};
        ASSERT_EQ(schedule.SaveEditedProgram(appointment, program, true), srNothing) << qPrintable(subject);
    };
    for (int i = 0; i < ProgramsOnOneDay; ++i)
        add(WallTime(today, QTime(8 + i, 0)), 1800, QStringLiteral("Program %1").arg(i + 1));
    for (int i = 0; i < 6; ++i)
        add(WallTime(today, QTime(16, i)), 60, QStringLiteral("Minute %1").arg(i + 1));
    add(WallTime(today, QTime(23, 50)), 1800, QStringLiteral("Late show"));
    add(WallTime(today.addDays(1), QTime(0, 10)), 600, QStringLiteral("Night news"));
    for (const WalkProgram& program : WalkPrograms)
        add(WallTime(today.addDays(program.day), program.start), program.minutes * 60,
            QString::fromUtf8(program.subject));
}

// The station as installed for the first time, in the look, with its devices
// silent, and its time server and weather source refusing at once, so their
// error boxes come up while the walk is in their windows.
void WriteStation(const TempProgramFolder& folder, const QString& skin)
{
    const QString program = qEnvironmentVariable("ZELMAR_TEST_PROGRAM_DIR");
    for (const QString& language : LanguageNames)
        folder.CopyProgramDataFile(language + QStringLiteral(".lng"));
    for (const char* file : {"logo.bmp", "beeps6.wav", "libKeywatch.so"})
        QFile::copy(program + QLatin1Char('/') + QLatin1String(file), folder.FilePath(QString::fromLatin1(file)));
    CopyFolder(program + QStringLiteral("/skins"), folder.FilePath(QStringLiteral("skins")));
    CopyFolder(program + QStringLiteral("/plugins"), folder.FilePath(QStringLiteral("plugins")));
    startup::WriteSilentSettings(folder.Path());
    IniFile settings(folder.FilePath(QStringLiteral("Zelmarprof.ini")));
    settings.WriteString(QStringLiteral("main"), QStringLiteral("skin"), skin);
    settings.WriteString(QStringLiteral("sntp"), QStringLiteral("server"), QStringLiteral("127.0.0.1"));
    settings.WriteInteger(QStringLiteral("sntp"), QStringLiteral("port"), RefusingPort);
    settings.WriteInteger(QStringLiteral("sntp"), QStringLiteral("timeout"), 1);
    settings.WriteString(QStringLiteral("weather"), QStringLiteral("url"),
                         QStringLiteral("http://127.0.0.1:%1/").arg(RefusingPort));
    ASSERT_TRUE(settings.UpdateFile());

    WriteSchedule(folder);
}

// What the program knows of its controls' texts: the scheduler's programs,
// the days of its month view, its day headers and hours, and the players'
// tickers, which it draws itself; the on-air lamp, whose red and silver are
// what it says; the fonts and colours dialog's samples, which show the
// operator's own choice as it is.
std::optional<QList<TextArea>> KnownTexts(QWidget* control)
{
    if (control->objectName() == QLatin1String("STOnAir")
        || (qobject_cast<TFFontsColorsChoose*>(control->window()) && qobject_cast<QLabel*>(control)))
        return QList<TextArea>();
    QList<TextArea> areas;
    if (auto* grid = qobject_cast<CalendarGridView*>(control)) {
        const ScheduleCalendar& calendar = TheProgram().FProgramationMain->Calendar();
        // Inside the box's edge, which is no text. A box narrower than a
        // short word is a sliver, which shows what it can of its program.
        const int word = 3 * grid->fontMetrics().averageCharWidth();
        for (const CalendarGridView::PlacedProgram& program : grid->Layout()) {
            const Appointment* appointment = calendar.FindShown(program.eventId);
            const QRect inside = program.rect.adjusted(2, 2, -2, -2);
            if (appointment && inside.width() >= word)
                areas.append({inside, QStringLiteral("program \"%1\"").arg(appointment->Subject)});
        }
    }
    if (auto* month = qobject_cast<CalendarMonthGrid*>(control)) {
        const QList<QDate> dates = TheProgram().FProgramationMain->Calendar().Dates();
        const int lineHeight = month->fontMetrics().height();
        for (int index = 0; index < dates.size() && index < MonthGrid::Weeks * MonthGrid::Days; ++index) {
            const QRect cell = month->Grid().Cell(index);
            areas.append({QRect(cell.left() + 2, cell.top() + 2, cell.width() - 4, lineHeight),
                          QStringLiteral("day %1").arg(dates[index].toString(Qt::ISODate))});
        }
    }
    if (auto* day = qobject_cast<CalendarDayGrid*>(control))
        areas.append({QRect(0, 0, day->Grid().timeBarWidth - 2, day->height()), QStringLiteral("hours")});
    if (qobject_cast<CalendarDayHeader*>(control))
        areas.append({control->rect(), QStringLiteral("day header")});
    // Where the moving text is at this moment.
    if (auto* ticker = qobject_cast<TNKScrollLabel*>(control); ticker && !ticker->Text().isEmpty())
        areas.append({QRect(ticker->TextPosX(), ticker->TextPosY(),
                            ticker->fontMetrics().horizontalAdvance(ticker->Text()), ticker->fontMetrics().height())
                          .intersected(ticker->rect()),
                      QStringLiteral("ticker \"%1\"").arg(ticker->Text())});
    if (areas.isEmpty())
        return std::nullopt;
    return areas;
}

// The operator rests the mouse on a button of the windows bar while another
// window is the active one: the button's hint shows.
void CheckBarHints(DesktopWalk& walk)
{
    QWidget* bar = TheProgram().FWindowsBar;
    QWidget* other = TheProgram().FFolders;
    ASSERT_TRUE(bar && other);
    auto* button = bar->findChild<QToolButton*>(QStringLiteral("BFolders"));
    ASSERT_NE(button, nullptr);
    other->show();
    walk.Activate(other);
    walk.Desktop().MovePointer(button->mapToGlobal(button->rect().center()));
    if (!RunEventsUntil([] { return QToolTip::isVisible(); }, ShowLimitMs) || QToolTip::text() != button->toolTip())
        walk.Fault(nullptr, bar,
                   QStringLiteral("shows no hint over \"%1\" while %2 is the active window")
                       .arg(button->text(), DesktopWalk::Describe(other)));
    walk.Desktop().MovePointer(walk.Desktop().Screen().center());
    QToolTip::hideText();
}

// The scheduler's calendar as the operator sees it at about 1000x760: the
// month view lists each day's programs or says how many more there are, and
// each month calendar beside it shows its six weeks whole.
void CheckScheduleCalendar(DesktopWalk& walk, const QString& shots)
{
    TFProgramationMain* scheduler = TheProgram().FProgramationMain;
    ASSERT_NE(scheduler, nullptr);
    scheduler->resize(SchedulerSize);
    scheduler->show();
    if (!walk.WaitManaged(scheduler))
        return;
    scheduler->B31Click();
    scheduler->BNowClick();
    QCoreApplication::processEvents();
    CalendarMonthGrid* month = scheduler->DayView()->MonthGridView();
    const MonthGrid grid = month->Grid();
    std::map<QDate, int> listed;
    for (const CalendarGridView::PlacedProgram& placed : month->Layout())
        if (grid.Cell(grid.CellAt(placed.rect.center())).contains(placed.rect))
            ++listed[month->SlotAt(placed.rect.center()).date()];
    std::map<QDate, int> counted;
    for (const CalendarMonthGrid::MoreSign& sign : month->MoreSigns())
        if (grid.Cell(grid.CellAt(sign.rect.center())).contains(sign.rect))
            counted[sign.date] += sign.hidden;
    // A program that goes on past midnight is one of each day it covers.
    std::map<QDate, int> programs;
    for (const Appointment& appointment : scheduler->Calendar().Appointments())
        for (const QDate& date : scheduler->Calendar().Dates())
            if (SecondsOnDay(appointment.Start, appointment.End, date))
                ++programs[date];
    for (const auto& [date, count] : programs)
        if (listed[date] + counted[date] != count)
            walk.Fault(nullptr, scheduler,
                       QStringLiteral("the month view lists %1 of the %2 programs of %3 and counts %4 more")
                           .arg(listed[date])
                           .arg(count)
                           .arg(date.toString(Qt::ISODate))
                           .arg(counted[date]));
    for (QCalendarWidget* calendar : scheduler->findChildren<QCalendarWidget*>()) {
        if (!calendar->isVisible())
            continue;
        const auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        const int rows = days ? days->model()->rowCount() : 0;
        const QRect lastWeek = days ? days->visualRect(days->model()->index(rows - 1, 0)) : QRect();
        if (days && !days->viewport()->rect().contains(lastWeek))
            walk.Fault(nullptr, scheduler,
                       QStringLiteral("the month calendar %1 cuts its last week (%2 of its %3 pixels shown) with %4 "
                                      "pixels free below the calendars")
                           .arg(calendar->objectName())
                           .arg(days->viewport()->height() - lastWeek.top())
                           .arg(lastWeek.height())
                           .arg(scheduler->MonthCalendars()->height() - calendar->geometry().bottom() - 1));
    }
    scheduler->grab().save(shots + QStringLiteral("/scheduler month view.png"));
    scheduler->B1Click();
}

// Every language on every window that translates its texts, at the window's
// own size in the first installation's layout (the walk may have cascaded
// them); a dialog is shown without its modality meanwhile.
void CheckLanguages(DesktopWalk& walk)
{
    TFMainZelmar* settings = TheProgram().FMainZelmar;
    Options.MainWindow = FirstInstallMainWindow;
    TheProgram().FWindowsBar->SetBarPosition(BarEdge::Top);
    TheProgram().FWindowsBar->TileWindows();
    for (const QPointer<QWidget>& window : DesktopWalk::VisibleWindows())
        if (window)
            walk.WaitManaged(window);
    for (const QString& language : LanguageNames) {
        settings->ApplyLanguage(language);
        // Windows may go while others are shown (a box's own window).
        std::vector<QPointer<QWidget>> all;
        for (QWidget* w : QApplication::topLevelWidgets())
            all.emplace_back(w);
        for (const QPointer<QWidget>& window : all) {
            if (!window || window->windowType() == Qt::Popup || !window->findChild<TLanguage*>())
                continue;
            for (TLanguage* component : window->findChildren<TLanguage*>()) {
                component->SetLanguageFile(LanguageFilePath(language));
                component->Translate();
            }
            const bool shown = window->isVisible();
            const Qt::WindowModality modality = window->windowModality();
            if (!shown)
                window->setWindowModality(Qt::NonModal);
            window->show();
            const bool exposed = RunEventsUntil(
                [window] { return !window || (window->windowHandle() && window->windowHandle()->isExposed()); },
                ShowLimitMs);
            if (exposed && window)
                for (const QString& cut : CutTexts(window))
                    walk.Fault(nullptr, window, language + QStringLiteral(": ") + cut);
            if (window && !shown) {
                window->hide();
                window->setWindowModality(modality);
            }
        }
    }
    settings->ApplyLanguage(DefaultLanguage);
}

// The operator's click on a day of the month view: the day is the chosen slot.
void ChooseDay(CalendarMonthGrid* month, const QDate& date)
{
    const int index = int(TheProgram().FProgramationMain->Calendar().Dates().indexOf(date));
    if (index < 0)
        return;
    const QPoint at = month->Grid().Cell(index).topLeft() + QPoint(4, 4);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, month->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(month, &click);
    }
}

// The scheduler's programs in each of its views (the walk meets the window in
// one of them), and a chosen day of the month.
void CheckScheduleViews(DesktopWalk& walk)
{
    TFProgramationMain* scheduler = TheProgram().FProgramationMain;
    scheduler->show();
    if (!walk.WaitManaged(scheduler))
        return;
    walk.Activate(scheduler);
    for (const char* view : {"B1", "B7", "B31"}) {
        auto* button = scheduler->findChild<QAbstractButton*>(QString::fromLatin1(view));
        ASSERT_NE(button, nullptr) << view;
        button->click();
        QCoreApplication::processEvents();
        const QString shown = button->toolTip().isEmpty() ? button->text() : button->toolTip();
        walk.CheckContrast(scheduler, nullptr, shown);
        walk.Shoot(scheduler, shown);
    }
    for (CalendarMonthGrid* month : scheduler->findChildren<CalendarMonthGrid*>())
        if (month->isVisible())
            ChooseDay(month, WalkTime.date());
    walk.CheckContrast(scheduler, nullptr, QStringLiteral("a day chosen"));
    walk.Shoot(scheduler, QStringLiteral("a day chosen"));
    scheduler->findChild<QAbstractButton*>(QStringLiteral("B1"))->click();
}

// The program's own windows, each shown as the operator would (a dialog
// without its modality meanwhile), hidden again if it was.
void ForEachWindow(DesktopWalk& walk, const std::function<void(QWidget*)>& look)
{
    std::vector<QPointer<QWidget>> all;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip && w->windowType() != Qt::SplashScreen
            && !QString::fromLatin1(w->metaObject()->className()).startsWith(QLatin1Char('Q')))
            all.emplace_back(w);
    for (const QPointer<QWidget>& window : all) {
        if (!window)
            continue;
        const bool shown = window->isVisible();
        const Qt::WindowModality modality = window->windowModality();
        if (!shown) {
            window->setWindowModality(Qt::NonModal);
            window->show();
        }
        if (walk.WaitManaged(window))
            look(window);
        if (window && !shown) {
            window->hide();
            window->setWindowModality(modality);
        }
    }
}

using WindowTexts = std::map<QString, TextReading>;

// Every window's texts as drawn now, by "window/control"; those that do
// not read are faults, told as being so `when`.
WindowTexts ReadEveryWindow(DesktopWalk& walk, const QString& when)
{
    WindowTexts texts;
    ForEachWindow(walk, [&](QWidget* window) {
        const WindowTexts read = ReadTexts(window, walk.Texts());
        for (const QString& fault : UnreadableTexts(read))
            walk.Fault(nullptr, window, when + QStringLiteral(": ") + fault);
        for (const auto& [name, reading] : read)
            texts[DesktopWalk::Describe(window) + QLatin1Char('/') + name] = reading;
    });
    return texts;
}

void WriteTexts(const WindowTexts& texts, const QString& fileName)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text)) << qPrintable(fileName);
    QTextStream out(&file);
    for (const auto& [name, reading] : texts)
        out << name << '\t' << reading.text.name() << '\t' << reading.background.name() << '\n';
}

WindowTexts ReadTextsFile(const QString& fileName)
{
    WindowTexts texts;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return texts;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char('\t'));
        if (fields.size() == 3) {
            const QColor text(fields[1]);
            const QColor background(fields[2]);
            texts[fields[0]] = {text, background, ContrastRatio(text, background)};
        }
    }
    return texts;
}

// Every text drawn as the own look draws it, else one fault each.
void ExpectOwnLook(DesktopWalk& walk, const WindowTexts& own, const WindowTexts& now, const QString& after)
{
    for (const auto& [name, reading] : now) {
        const auto was = own.find(name);
        if (was != own.end() && !DrawnAlike(was->second, reading))
            walk.Fault(nullptr, nullptr,
                       QStringLiteral("%1: %2 draws %3 where a start without a skin draws %4")
                           .arg(after, name, Describe(reading), Describe(was->second)));
    }
}

// Going back to "(no skin)" gives every window the own look whole. The own
// look's run keeps its texts for the skins' runs, which go back to no skin
// after their walk; it also goes to each skin and back itself.
void CheckGoingBackToOwnLook(DesktopWalk& walk, const QString& look)
{
    const QString ownLookFile = qEnvironmentVariable(OwnLookVariable);
    if (look != Looks.first()) {
        startup::LoadSkin(QString());
        const QString after = QStringLiteral("after going back to (no skin)");
        const WindowTexts own = ReadTextsFile(ownLookFile);
        EXPECT_FALSE(own.empty()) << "the own look's texts are missing: " << qPrintable(ownLookFile);
        ExpectOwnLook(walk, own, ReadEveryWindow(walk, after), after);
        return;
    }
    startup::LoadSkin(QString());
    const WindowTexts own = ReadEveryWindow(walk, QStringLiteral("every window"));
    WriteTexts(own, ownLookFile);
    for (const QString& skin : Looks.mid(1)) {
        startup::LoadSkin(skin);
        startup::LoadSkin(QString());
        const QString after = QStringLiteral("after %1 and back to (no skin)").arg(skin);
        ExpectOwnLook(walk, own, ReadEveryWindow(walk, after), after);
    }
}

TEST(DesktopLook, EveryWindowDialogAndBoxOfTheLook)
{
    const QString look = qEnvironmentVariable(LookVariable);
    if (look.isEmpty())
        GTEST_SKIP() << "one look of the desktop check below, which starts it itself";
    const QString shots = qEnvironmentVariable(ShotsVariable);
    ASSERT_TRUE(QDir().mkpath(shots));

    TempProgramFolder folder;
    WriteStation(folder, look == Looks.first() ? QString() : look);
    // The machine as the operator's, with its desktop dialogs, but without a
    // mixer (its box is one of the walk's), a browser or file associations.
    startup::NoLinesMixer lines;
    Program machine = TheProgram();
    machine.LineMixer = &lines;
    machine.Mixers = nullptr;
    machine.RecordInput = [](int, bool) { return false; };
    machine.RegisterFileAssociations = [] {};
    // Without a browser, "Home page" says so in a box of the walk's.
    machine.OpenUrl = [](const QUrl&, const std::function<void(const QString&)>& failed) {
        failed(QStringLiteral("this machine has no x-www-browser"));
    };
    machine.ShiftSystemClock = nullptr;
    StillClock still;
    machine.Clock = &still;
    ScopedProgram program(machine);
    qputenv("ZELMAR_MIXER", "none");
    QApplication::setApplicationName(QStringLiteral("Zelmar Professional"));

    DesktopWalk walk(look, shots);
    ASSERT_TRUE(walk.Ready()) << "no window manager on " << qPrintable(qEnvironmentVariable("DISPLAY"));
    walk.SetTextFinder(KnownTexts);
    // The caret steady, so two pictures of a line edit are alike.
    QApplication::setCursorFlashTime(0);
    {
        ProgramWindows windows;
        // Boxes that come up late (a time server's or the weather's answer)
        // are followed wherever the walk is then; the start-up's own too.
        ASSERT_TRUE(walk.Watched([&] {
            windows.CreateWindows();
            if (!startup::SettingsLoaded())
                return false;
            walk.Run();
            CheckScheduleCalendar(walk, shots);
            CheckBarHints(walk);
            CheckLanguages(walk);
            CheckScheduleViews(walk);
            CheckGoingBackToOwnLook(walk, look);
            return true;
        })) << "the settings never loaded";
    }
    CloseTestLog();
    std::cout << "[" << qPrintable(look) << "] " << walk.Shots() << " screenshots in " << qPrintable(shots) << "\n";
    EXPECT_TRUE(walk.Faults().isEmpty()) << qPrintable(walk.Faults().join(QLatin1Char('\n')));
}

// ---- The check: every look on a desktop of its own ------------------------------------------

TEST(DesktopWindows, EveryWindowDialogAndBoxStandsWholeOnTopOfItsWindowInEveryLook)
{
    if (!qEnvironmentVariableIsEmpty(LookVariable))
        GTEST_SKIP() << "the look's own run";
    if (const QString tool = MissingDesktopTool(); !tool.isEmpty())
        GTEST_SKIP() << qPrintable(tool) << " is not installed (scripts/setup-deps.sh installs it)";
    const QString shots = QStringLiteral(ZELMAR_DESKTOP_SHOTS_DIR);
    QDir(shots).removeRecursively();
    const QString ownLook = shots + QStringLiteral("/own-look-texts.txt");
    std::cout << "Screenshots of every look: " << qPrintable(shots) << "\n";

    for (const QString& look : Looks) {
        QProcessEnvironment additions;
        additions.insert(QString::fromLatin1(LookVariable), look);
        additions.insert(QString::fromLatin1(OwnLookVariable), ownLook);
        additions.insert(QString::fromLatin1(ShotsVariable),
                         shots + QLatin1Char('/') + QString(look).remove(QStringLiteral(".skn")));
        const QString failure = RunOnOwnDesktop(ScreenSize, QStringLiteral("DesktopLook.*"), additions);
        EXPECT_TRUE(failure.isEmpty()) << "look " << qPrintable(look) << ": " << qPrintable(failure);
    }
}

} // namespace
