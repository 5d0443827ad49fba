#pragma once

#include "scheduler/Appointment.h"
#include "scheduler/ProgramItemList.h"
#include "scheduler/ScheduledProgram.h"

#include <QDialog>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TLanguage;

// The program editor: the dialog in which the operator makes a program of an
// appointment of the scheduler's calendar: its name, when and how often it
// runs, what it sends (files, combinations, line-in events, labels, streams),
// into which channel and how, and how long before it the warning comes. It
// keeps the program's running length as items come and go.
//
// The scheduler window opens it (EditProgram) for a new or a double-clicked
// appointment and is called back with what the operator confirmed; nothing is
// written here. Made once at start-up; modal while it is open.
class TFProgramationEditProgram : public QDialog {
    Q_OBJECT
public:
    explicit TFProgramationEditProgram(QWidget* parent = nullptr);

    // Confirmed: the appointment as the program now makes it, and the program;
    // true when they were saved.
    using ConfirmedHandler = std::function<bool(const Appointment& appointment, const TProgram& program)>;
    // Opens the editor (not waiting for it) on an appointment and its program;
    // confirmed is called when the operator presses OK on a valid program. A
    // program that could not be saved leaves the editor open with all the
    // operator's work in it, to try again or cancel.
    void EditProgram(const Appointment& appointment, const TProgram& program, ConfirmedHandler confirmed);

    void LoadProgramIntoEditor(const TProgram& program);
    void ReadProgram(TProgram& program) const;
    void SetAppointment(const Appointment& appointment) { appointment_ = appointment; }
    bool Cancelled() const { return cancelled_; }
    qint64 FullDuration() const { return items_.Total(); }
    const QStringList& Items() const { return items_.Items(); }
    QMenu* ItemsMenu() const { return PMItemsToEmit; }
    TLanguage* LangProgramationEditProgram() const { return lang_; }

    // The operator's commands.
    void BOkClick();
    void BCancelClick();
    void BAllDaysClick(bool down);
    void CBWhenEmitChange(int index);
    void PMAddFileClick();
    void PMAddLineInEventClick();
    void PMAddLabelClick();
    void PMAddURLClick();
    void PMDeleteSelectedFilesClick();
    void PMDeleteAllFilesClick();
    // A combination's files one by one, or one item for the whole combination.
    void ExpandCombinationClick(const QString& name);
    void AddCombinationClick(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The title in the window's language: at the first show and after "Set language".
    void ShowTitle();
    QWidget* BuildHeader();
    QWidget* BuildWhenPage();
    QWidget* BuildWhatPage();
    QWidget* BuildOptionsPage();
    void BuildItemsMenu();
    void FillCombinationMenus();
    QStringList TranslatableProperties() const;
    void EnsureSetUp();
    void ShowItems();
    void ShowFullDuration();
    QString MessageText(const QString& id) const;

    bool firstShow_ = true;
    bool cancelled_ = true;
    Appointment appointment_;
    TProgram program_;
    ProgramItemList items_;
    ConfirmedHandler confirmed_;

    TLanguage* lang_ = nullptr;
    QLabel* LWhenEmit = nullptr;
    QLineEdit* ENombre = nullptr;
    QLineEdit* EDurationFull = nullptr;
    QCheckBox* CBEnabled = nullptr;
    QTabWidget* PC = nullptr;
    QWidget* TSWhen = nullptr;
    QComboBox* CBWhenEmit = nullptr;
    QLabel* LToDate = nullptr;
    QDateEdit* DTPRepitionToDate = nullptr;
    QLabel* LRepeatEvery = nullptr;
    QSpinBox* SERepeatMinuts = nullptr;
    QLabel* LRepeatMinuts = nullptr;
    QGroupBox* GBRepit = nullptr;
    QPushButton* BAllDays = nullptr;
    QCheckBox* DayBoxes[7] = {};
    QListWidget* LBItemsToEmit = nullptr;
    QMenu* PMItemsToEmit = nullptr;
    QMenu* PMExpandCombination = nullptr;
    QMenu* PMAddCombination = nullptr;
    QAction* PMAddVideo = nullptr;
    QLineEdit* EComments = nullptr;
    QComboBox* CBHowEmit = nullptr;
    QComboBox* CBChannelToEmit = nullptr;
    QComboBox* CBMinutsBeforeWarning = nullptr;
    QPushButton* BOk = nullptr;
    QPushButton* BCancel = nullptr;
};
