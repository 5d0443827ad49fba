#pragma once

#include "scheduler/ScheduleDatabase.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

struct CalendarDialogTexts;
class DayViewControl;
class MultiMonthCalendar;
class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class ScheduleCalendar;
class Scheduler;
class TLanguage;

// The scheduler window: the calendar of programs (the day view with its four
// month calendars) over the schedule file, the view commands, the switch that
// enables scheduling and the maintenance commands. The scheduling itself
// (sending programs on their minute) is its Scheduler's; the window shows it
// and passes the operator's commands on.
//
// Its first show opens the schedule file and starts the tick, so programs are
// sent once the window has been shown since the program started (its saved
// visibility is on by default). Closing the window only hides it.
class TFProgramationMain : public QWidget {
    Q_OBJECT
public:
    explicit TFProgramationMain(QWidget* parent = nullptr);
    ~TFProgramationMain() override;

    Scheduler& Schedule() { return *scheduler_; }
    ScheduleCalendar& Calendar() { return *calendar_; }
    DayViewControl* DayView() const { return DVC; }
    MultiMonthCalendar* MonthCalendars() const { return jzMultiMonths1; }
    TLanguage* LangProgramationMain() const { return lang_; }
    // The schedule file: the program folder's "programation.pro".
    const QString& ProgramationFileName() const { return fileName_; }

    // The day view takes the font of the style "programation".
    void ApplyStyle();
    // The set-up of the first show, once.
    void EnsureSetUp();
    bool IsSetUp() const { return !firstShow_; }

    // The dialogs the window asks: a date, a range of dates (nothing when cancelled).
    using DateAsker = std::function<std::optional<QDate>(QWidget* parent, const QDate& initial)>;
    using RangeAsker =
        std::function<std::optional<std::pair<QDate, QDate>>(QWidget* parent, const QDate& first, const QDate& last)>;
    void SetDateDialogs(DateAsker date, RangeAsker range);
    // The texts of those dialogs in the window's language.
    CalendarDialogTexts DialogTexts() const;

    // The operator's commands, as the buttons and menu items give them.
    void BNowClick();
    void B1Click();
    void B7Click();
    void B31Click();
    void BGTClick();
    void BUtilsClick();
    void BToggleMinutsClick(int minutes);
    void CBProgramationEnabledClick(bool enabled);
    void PMCountAllProgramsClick();
    void PMDeleteAllProgramsOlderThanTodayClick();
    void PMDeleteAllProgramsClick();
    void PMDebugClick();
    void PMSetAsMainWindowClick();
    void BInformeClick();
    // The program editor on a program of the calendar (a double click).
    void EditProgram(const QString& eventId);
    // Deletes a program of the calendar once the operator confirms it.
    void DeleteProgram(const QString& eventId);
    // The view goes to the date of a wall-clock time and scrolls to its time.
    void GotoDateTime(const QDateTime& wallTime);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildTopBar();
    void BuildUtilsMenu();
    QStringList TranslatableProperties() const;
    void RunFirstShow();
    // The title and the calendar's texts in the window's language, and the
    // buttons as wide as their new captions: at the first show and after
    // "Set language".
    void ShowTitle();
    void SetScheduleControlsEnabled(bool enabled);
    void ReportOpen(ScheduleDatabase::OpenResult result);
    QString OpenFailureText() const;
    void DeleteWhenConfirmed(const QString& question, const std::function<int()>& deletion);
    void NewProgram(const QDateTime& slot);
    void GoToAskedDate();
    void RemShowReminder(const Appointment& appointment);
    void RunProgramEditor(const Appointment& appointment, TProgram program);
    void ShowScheduleFailure(const QString& text);
    QString MessageText(const QString& id) const;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ScheduleCalendar> calendar_;
    bool firstShow_ = true;
    // The failure shown in a box, then the ones waiting for it to close.
    QStringList pendingFailures_;
    QString fileName_;
    DateAsker askDate_;
    RangeAsker askRange_;

    TLanguage* lang_ = nullptr;
    QPushButton* BNow = nullptr;
    QPushButton* B1 = nullptr;
    QPushButton* B7 = nullptr;
    QPushButton* B31 = nullptr;
    QPushButton* BGT = nullptr;
    QPushButton* BInforme = nullptr;
    QCheckBox* CBProgramationEnabled = nullptr;
    QPushButton* BToggleMinuts1 = nullptr;
    QPushButton* BToggleMinuts5 = nullptr;
    QPushButton* BToggleMinuts30 = nullptr;
    QPushButton* BToggleMinuts60 = nullptr;
    QPushButton* BUtils = nullptr;
    QMenu* PMUtils = nullptr;
    QAction* PMDebug = nullptr;
    QAction* PMSetAsMainWindow = nullptr;
    MultiMonthCalendar* jzMultiMonths1 = nullptr;
    DayViewControl* DVC = nullptr;
};
