/*
 * Builds and runs the modal editor for one scheduled program. The constructor assembles a header,
 * three tab pages and a context menu for the item list, registers the translator and connects the
 * buttons and keys. EditProgram stores the callback, fills every control from the appointment and
 * the program through LoadProgramIntoEditor, and opens the dialog without waiting for it. Each
 * item command changes items_ and then redraws the list and the running length through ShowItems.
 * OK validates the form, builds a program by copying program_ and overwriting the edited fields in
 * ReadProgram, and closes only when the callback accepts the result. EnsureSetUp must run before
 * any values are set, because translating a list replaces its items.
 */
#include "scheduler/uProgramationEditProgram.h"

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/uGeneralCommon.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "core/widgets/LabelQuestion.h"
#include "core/widgets/ReadableCalendar.h"
#include "core/widgets/WindowControls.h"
#include "scheduler/CalendarDateDialogs.h"
#include "scheduler/ProgramEditRules.h"
#include "scheduler/WallTime.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

// Every translatable property key from TranslatableProperties is prefixed with this form name.
const QString FormName = QStringLiteral("FProgramationEditProgram");
const QString RepeatDateError = QStringLiteral("Error: Date to repition is below than program date");
// Only the index is kept: CBWhenEmit's currentIndex is stored in WhenEmit and passed to
// RepeatControlsFor, so the order of these entries matters.
const QStringList WhenEmitItems{QStringLiteral("One time"), QStringLiteral("Daily"), QStringLiteral("Several times")};
// Likewise, the chosen index is what is stored as HowEmit.
const QStringList HowEmitItems{QStringLiteral("put after playing file"), QStringLiteral("put at end of list"),
                               QStringLiteral("interrupt playing theme")};
// ReadProgram reads the chosen text back with toInt and LoadProgramIntoEditor looks it up with
// findText, so these entries must stay plain numbers. They are also left out of the translated
// lists.
const QStringList ChannelItems{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
// Only the index is stored, in MinutsBefore2Warning: the captions can be translated, but the order
// must stay as it is.
const QStringList WarningLeadItems{
    QStringLiteral("NO NOTICE"),  QStringLiteral("5 minutes"),  QStringLiteral("10 minutes"),
    QStringLiteral("15 minutes"), QStringLiteral("30 minutes"), QStringLiteral("45 minutes"),
    QStringLiteral("1 hour"),     QStringLiteral("2 hours"),    QStringLiteral("3 hours"),
    QStringLiteral("4 hours"),    QStringLiteral("5 hours"),    QStringLiteral("6 hours"),
    QStringLiteral("7 hours"),    QStringLiteral("8 hours"),    QStringLiteral("9 hours"),
    QStringLiteral("10 hours"),   QStringLiteral("11 hours"),   QStringLiteral("12 hours"),
    QStringLiteral("1 day"),      QStringLiteral("2 days"),     QStringLiteral("3 days"),
    QStringLiteral("4 days"),     QStringLiteral("5 days"),     QStringLiteral("6 days"),
    QStringLiteral("1 week"),     QStringLiteral("2 weeks"),    QStringLiteral("3 weeks"),
    QStringLiteral("4 weeks")};
// Index 0 is Monday; DayBoxes[d] and RepitWeekdays[d] follow the same order in both loading and
// reading.
const char* const DayBoxNames[7] = {"CBMonday", "CBTuesday",  "CBWednesday", "CBThursday",
                                    "CBFriday", "CBSaturday", "CBSunday"};
const char* const DayCaptions[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
// The repeat interval runs from one minute to 1440 minutes, a full day. The arrows move it by 5
// minutes, and a new editor starts at 60.
constexpr int RepeatMinutesMin = 1;
constexpr int RepeatMinutesMax = 1440;
constexpr int RepeatMinutesStep = 5;
constexpr int RepeatMinutesDesign = 60;

QComboBox* List(const QString& name, const QStringList& items)
{
    auto* box = Named<QComboBox>(name);
    box->addItems(items);
    // As wide as its longest item in the language in use, not only in the
    // first one shown.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// The files and lengths of a combination; false when there is none.
bool CombinationContents(const QString& name, QStringList& files, QStringList& durations)
{
    const Program& links = TheProgram();
    // When no CombinationFiles link is set this returns false without calling anything, so both
    // combination commands then do nothing.
    return links.CombinationFiles && links.CombinationFiles(name, files, durations);
}

QLabel* Label(const char* name, const char* caption)
{
    return Named<QLabel>(QString::fromLatin1(name), QString::fromLatin1(caption));
}

} // namespace

// CustomizeWindowHint together with WindowTitleHint asks for a title bar without the default
// title-bar buttons, so the dialog is left through OK, Cancel or Escape.
TFProgramationEditProgram::TFProgramationEditProgram(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(FormName);
    setModal(true);
    lang_ = Named<TLanguage>(QStringLiteral("LangProgramationEditProgram"), this);
    lang_->SetSeparator(QStringLiteral(","));

    PC = Named<QTabWidget>(QStringLiteral("PC"));
    // Kept in TSWhen so that showEvent can bring the operator back to this tab at every opening.
    TSWhen = BuildWhenPage();
    PC->addTab(TSWhen, QStringLiteral("When emit"));
    PC->addTab(BuildWhatPage(), QStringLiteral("What emit"));
    PC->addTab(BuildOptionsPage(), QStringLiteral("Options"));
    BOk = Named<QPushButton>(QStringLiteral("BOk"), QStringLiteral("OK"));
    // As the default button, OK is pressed by Enter in the dialog.
    BOk->setDefault(true);
    BCancel = Named<QPushButton>(QStringLiteral("BCancel"), QStringLiteral("Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildHeader());
    // A stretch of 1 gives the tabs all the spare height, while the header and the buttons keep
    // their hinted sizes.
    layout->addWidget(PC, 1);
    layout->addLayout(ButtonRow({BOk, BCancel}));
    BuildItemsMenu();
    resize(560, 460);

    connect(BOk, &QPushButton::clicked, this, &TFProgramationEditProgram::BOkClick);
    connect(BCancel, &QPushButton::clicked, this, &TFProgramationEditProgram::BCancelClick);
    lang_->SetProperties(TranslatableProperties());
    TheProgram().Languages.Add(TranslationOrder::ProgramEditor, lang_, [this] { ShowTitle(); });
    // Days, months and dates in the language of the editor's texts.
    lang_->OnAfterTranslation = [this](TLanguage* language) {
        // The locale is set first because ShowDatesIn reads locale() on the next line, and
        // EditProgram takes the heading's day name from it.
        setLocale(LanguageLocale(language->LanguageFile()));
        ShowDatesIn(DTPRepitionToDate, locale());
    };
}

QWidget* TFProgramationEditProgram::BuildHeader()
{
    auto* header = new QWidget;
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    LWhenEmit = Named<QLabel>(QStringLiteral("LWhenEmit"));
    LWhenEmit->setAlignment(Qt::AlignCenter);
    QFont large = LWhenEmit->font();
    // One and a half times the default size and bold, so the appointment's day and time stand out
    // above the tabs.
    large.setPointSizeF(large.pointSizeF() * 1.5);
    large.setBold(true);
    LWhenEmit->setFont(large);
    ENombre = Named<QLineEdit>(QStringLiteral("ENombre"));
    EDurationFull = Named<QLineEdit>(QStringLiteral("EDurationFull"), QStringLiteral("00:00:00"));
    EDurationFull->setReadOnly(true);
    // Every confirmed program is enabled: the box is kept, never shown (the header owns it, though no layout does).
    CBEnabled = Named<QCheckBox>(QStringLiteral("CBEnabled"), QStringLiteral("Enabled"), header);
    CBEnabled->setVisible(false);
    // Spans all four columns and is centred over the name and duration fields.
    grid->addWidget(LWhenEmit, 0, 0, 1, 4);
    grid->addWidget(Label("LName", "Name"), 1, 0);
    grid->addWidget(ENombre, 1, 1);
    grid->addWidget(Label("LDuration", "Duration"), 1, 2);
    grid->addWidget(EDurationFull, 1, 3);
    // Only the name field grows with the window.
    grid->setColumnStretch(1, 1);
    return header;
}

QWidget* TFProgramationEditProgram::BuildWhenPage()
{
    auto* page = Named<QWidget>(QStringLiteral("TSWhen"));
    auto* grid = new QGridLayout(page);
    CBWhenEmit = List(QStringLiteral("CBWhenEmit"), WhenEmitItems);
    LToDate = Label("LToDate", "to date");
    DTPRepitionToDate = Named<QDateEdit>(QStringLiteral("DTPRepitionToDate"));
    ReadableCalendar::UseIn(DTPRepitionToDate);
    LRepeatEvery = Label("LRepeatEvery", "Repeat every");
    SERepeatMinuts = Named<QSpinBox>(QStringLiteral("SERepeatMinuts"));
    SERepeatMinuts->setRange(RepeatMinutesMin, RepeatMinutesMax);
    SERepeatMinuts->setSingleStep(RepeatMinutesStep);
    SERepeatMinuts->setValue(RepeatMinutesDesign);
    LRepeatMinuts = Label("LRepeatMinuts", "minutes");
    GBRepit = Named<QGroupBox>(QStringLiteral("GBRepit"), QStringLiteral("Repeat"));
    auto* days = new QGridLayout(GBRepit);
    BAllDays = Named<QPushButton>(QStringLiteral("BAllDays"), QStringLiteral("All days"));
    // Because it is checkable, its toggled state drives BAllDaysClick rather than a plain click.
    BAllDays->setCheckable(true);
    days->addWidget(BAllDays, 0, 0, 1, 2);
    for (int d = 0; d < 7; ++d) {
        DayBoxes[d] = Named<QCheckBox>(QString::fromLatin1(DayBoxNames[d]), QString::fromLatin1(DayCaptions[d]));
        // Lays the days out in two columns below the button's row 0: d / 2 gives the row offset
        // and d % 2 the column. Sunday (d = 6) ends up alone in row 4, column 0.
        days->addWidget(DayBoxes[d], 1 + d / 2, d % 2);
    }

    grid->addWidget(Label("LEmit", "Emit"), 0, 0);
    grid->addWidget(CBWhenEmit, 0, 1);
    grid->addWidget(LToDate, 0, 2);
    grid->addWidget(DTPRepitionToDate, 0, 3);
    grid->addWidget(LRepeatEvery, 1, 0);
    grid->addWidget(SERepeatMinuts, 1, 1);
    grid->addWidget(LRepeatMinuts, 1, 2);
    grid->addWidget(GBRepit, 2, 0, 1, 4);
    // An empty stretching row keeps the controls at the top when the page is taller than they
    // need.
    grid->setRowStretch(3, 1);

    // The repeat controls are shown or hidden on every change of this choice.
    connect(CBWhenEmit, &QComboBox::currentIndexChanged, this, &TFProgramationEditProgram::CBWhenEmitChange);
    connect(BAllDays, &QPushButton::toggled, this, &TFProgramationEditProgram::BAllDaysClick);
    return page;
}

QWidget* TFProgramationEditProgram::BuildWhatPage()
{
    auto* page = Named<QWidget>(QStringLiteral("TSWhat"));
    auto* layout = new QVBoxLayout(page);
    LBItemsToEmit = Named<QListWidget>(QStringLiteral("LBItemsToEmit"));
    // Extended selection lets several rows be removed at once, by the Delete key or by the menu.
    LBItemsToEmit->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LBItemsToEmit->setContextMenuPolicy(Qt::CustomContextMenu);
    // Watched here so that Delete on the list removes the selected rows; see eventFilter.
    LBItemsToEmit->installEventFilter(this);
    layout->addWidget(LBItemsToEmit);
    connect(LBItemsToEmit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { PMItemsToEmit->popup(LBItemsToEmit->viewport()->mapToGlobal(point)); });
    return page;
}

QWidget* TFProgramationEditProgram::BuildOptionsPage()
{
    auto* page = Named<QWidget>(QStringLiteral("TSOptions"));
    auto* grid = new QGridLayout(page);
    EComments = Named<QLineEdit>(QStringLiteral("EComments"));
    CBHowEmit = List(QStringLiteral("CBHowEmit"), HowEmitItems);
    CBChannelToEmit = List(QStringLiteral("CBChannelToEmit"), ChannelItems);
    CBMinutsBeforeWarning = List(QStringLiteral("CBMinutsBeforeWarning"), WarningLeadItems);
    grid->addWidget(Label("LComments", "Comments"), 0, 0);
    grid->addWidget(EComments, 0, 1, 1, 2);
    grid->addWidget(Label("LWhenActivateProgramPut", "When activate program "), 1, 0);
    // Its items are the longest of the page: the row's free column is theirs too.
    grid->addWidget(CBHowEmit, 1, 1, 1, 2);
    grid->addWidget(Label("LChannelToEmit", "Channel to emit"), 2, 0);
    grid->addWidget(CBChannelToEmit, 2, 1);
    grid->addWidget(Label("LNotice", "Notice"), 3, 0);
    grid->addWidget(CBMinutsBeforeWarning, 3, 1);
    // On the same row as the warning list, so the caption reads after the chosen lead time.
    grid->addWidget(Label("LSecondsBeforeEmition", " before emit one program"), 3, 2);
    grid->setRowStretch(4, 1);
    // Column 2 takes the spare width, so the lists in column 1 keep the width of their content.
    grid->setColumnStretch(2, 1);
    return page;
}

void TFProgramationEditProgram::BuildItemsMenu()
{
    PMItemsToEmit = Named<QMenu>(QStringLiteral("PMItemsToEmit"), this);
    // The submenus and the actions added below are children of the menu, which is what lets the
    // later findChild call find an action by its object name.
    PMExpandCombination =
        Named<QMenu>(QStringLiteral("PMExpandCombination"), QStringLiteral("Expand combination"), PMItemsToEmit);
    PMAddCombination =
        Named<QMenu>(QStringLiteral("PMAddCombination"), QStringLiteral("Add combination"), PMItemsToEmit);
    PMItemsToEmit->addMenu(PMExpandCombination);
    PMItemsToEmit->addMenu(PMAddCombination);
    // Each command gets an object name as well as a caption; these names are the ones listed in
    // TranslatableProperties.
    auto add = [this](const char* name, const char* caption, void (TFProgramationEditProgram::*handler)()) {
        QAction* action = PMItemsToEmit->addAction(QString::fromLatin1(caption), this, handler);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    add("PMAddFile", "Add file", &TFProgramationEditProgram::PMAddFileClick);
    // Videos are not sent by the channels: the item stays hidden.
    PMAddVideo = PMItemsToEmit->addAction(QStringLiteral("Add video"));
    PMAddVideo->setObjectName(QStringLiteral("PMAddVideo"));
    PMAddVideo->setVisible(false);
    QAction* lineIn = add("PMAddLineInEvent", "Add linein event", &TFProgramationEditProgram::PMAddLineInEventClick);
    QAction* label = add("PMAddLabel", "Add label", &TFProgramationEditProgram::PMAddLabelClick);
    QAction* url = add("PMAddURL", "Add URL", &TFProgramationEditProgram::PMAddURLClick);
    // Finds the action created by the first add call again by its name, because that call's return
    // value was not kept.
    QAction* file = PMItemsToEmit->findChild<QAction*>(QStringLiteral("PMAddFile"));
    PMItemsToEmit->addSeparator();
    add("PMDeleteSelectedFiles", "Delete selected files", &TFProgramationEditProgram::PMDeleteSelectedFilesClick);
    add("PMDeleteAllFiles", "Delete all files", &TFProgramationEditProgram::PMDeleteAllFilesClick);
    // Commands whose dialog is not part of the program stay disabled.
    connect(PMItemsToEmit, &QMenu::aboutToShow, this, [this, file, lineIn, label, url] {
        // Runs every time the menu opens, so the combinations and the enabled commands match that
        // moment.
        FillCombinationMenus();
        const Program& links = TheProgram();
        file->setEnabled(bool(links.OpenFiles));
        lineIn->setEnabled(bool(links.AskLineInEvent));
        label->setEnabled(bool(links.InputText));
        url->setEnabled(bool(links.AskURL));
    });
}

// The combinations as they are when the menu opens: both lists name them all.
void TFProgramationEditProgram::FillCombinationMenus()
{
    // Both submenus are cleared first so that reopening the menu does not repeat entries.
    PMExpandCombination->clear();
    PMAddCombination->clear();
    const Program& links = TheProgram();
    QStringList names;
    QStringList places;
    // Both links are required: without CombinationFiles the click handlers could not read a
    // combination, so the submenus stay empty and disabled.
    if (links.ListCombinations && links.CombinationFiles)
        links.ListCombinations(names, places);
    for (const QString& name : names) {
        // The name is captured by value, so each action keeps its own combination name after the
        // loop has moved on.
        PMExpandCombination->addAction(name, this, [this, name] { ExpandCombinationClick(name); });
        PMAddCombination->addAction(name, this, [this, name] { AddCombinationClick(name); });
    }
    PMExpandCombination->setEnabled(!names.isEmpty());
    PMAddCombination->setEnabled(!names.isEmpty());
}

QStringList TFProgramationEditProgram::TranslatableProperties() const
{
    QStringList properties = CaptionProperties(FormName, {"LName",
                                                          "LDuration",
                                                          "CBEnabled",
                                                          "TSWhen",
                                                          "TSWhat",
                                                          "TSOptions",
                                                          "LEmit",
                                                          "LToDate",
                                                          "LRepeatEvery",
                                                          "LRepeatMinuts",
                                                          "GBRepit",
                                                          "BAllDays",
                                                          "CBMonday",
                                                          "CBTuesday",
                                                          "CBWednesday",
                                                          "CBThursday",
                                                          "CBFriday",
                                                          "CBSaturday",
                                                          "CBSunday",
                                                          "LComments",
                                                          "LWhenActivateProgramPut",
                                                          "LChannelToEmit",
                                                          "LNotice",
                                                          "LSecondsBeforeEmition",
                                                          "BCancel",
                                                          "BOk",
                                                          "PMExpandCombination",
                                                          "PMAddCombination",
                                                          "PMAddFile",
                                                          "PMAddVideo",
                                                          "PMAddLineInEvent",
                                                          "PMAddLabel",
                                                          "PMAddURL",
                                                          "PMDeleteSelectedFiles",
                                                          "PMDeleteAllFiles"});
    // These lists have their items translated as a whole; the channel list is left out (see
    // ChannelItems).
    for (const char* list : {"CBWhenEmit", "CBHowEmit", "CBMinutsBeforeWarning"})
        properties << FormName + QLatin1Char('.') + QLatin1String(list) + QStringLiteral(".Items");
    return properties;
}

QString TFProgramationEditProgram::MessageText(const QString& id) const
{
    return lang_->MessageText(id);
}

// ---- Set-up and showing -------------------------------------------------------------------

void TFProgramationEditProgram::EnsureSetUp()
{
    // Runs once only, at the first call among EditProgram, LoadProgramIntoEditor and showEvent.
    if (!firstShow_)
        return;
    firstShow_ = false;
    // Translating a list replaces its items: the choices are set afterwards.
    TranslateWithProgramLanguage(*lang_);
    ShowTitle();
    // Defaults for a fresh editor; LoadProgramIntoEditor overwrites them with the program's
    // values.
    CBWhenEmit->setCurrentIndex(weOneTime);
    CBHowEmit->setCurrentIndex(heAfterCurrent);
}

void TFProgramationEditProgram::ShowTitle()
{
    setWindowTitle(TitlePrefix + QStringLiteral(" - ") + MessageText(QStringLiteral("Program Editor")));
}

void TFProgramationEditProgram::showEvent(QShowEvent* event)
{
    EnsureSetUp();
    PMAddVideo->setVisible(false);
    // Until OK succeeds, the editor counts as cancelled however it is closed.
    cancelled_ = true;
    // Every opening starts on the When tab.
    PC->setCurrentWidget(TSWhen);
    CentreOnScreen(this);
    QDialog::showEvent(event);
}

void TFProgramationEditProgram::EditProgram(const Appointment& appointment, const TProgram& program,
                                            ConfirmedHandler confirmed)
{
    // Stored first, because BOkClick calls it later, possibly more than once when a save is
    // refused.
    confirmed_ = std::move(confirmed);
    EnsureSetUp();
    // The day name comes from the editor's locale, so a start on a Monday shows that language's
    // name for Monday, followed by the date and time.
    LWhenEmit->setText(locale().dayName(appointment.Start.date().dayOfWeek(), QLocale::LongFormat) + QLatin1Char(' ')
                       + LocaleDateTimeText(appointment.Start, locale()));
    ENombre->setText(appointment.Subject);
    EComments->setText(program.Comments);
    CBEnabled->setChecked(true);
    LoadProgramIntoEditor(program);
    // Must come before the OK check: BOkClick compares the last date against appointment_.Start.
    SetAppointment(appointment);
    // Whatever last date the program had, a week from its start is offered.
    DTPRepitionToDate->setDate(OfferedLastDate(appointment.Start));
    // open() returns at once; the outcome arrives through the callback.
    open();
}

void TFProgramationEditProgram::LoadProgramIntoEditor(const TProgram& program)
{
    EnsureSetUp();
    // The whole program is kept so that OK can start from it and preserve fields that have no
    // control in the editor.
    program_ = program;
    items_.Load(program.Files, program.FullDuration);
    ShowFullDuration();
    // For a channel other than 1, 2 or 3, findText returns −1 and index −1 leaves the list with
    // nothing selected; ReadProgram then turns the empty text into 0.
    CBChannelToEmit->setCurrentIndex(CBChannelToEmit->findText(QString::number(program.ChannelToEmit)));
    CBWhenEmit->setCurrentIndex(program.WhenEmit);
    // Called directly because setCurrentIndex emits no change signal when the index is already the
    // same, and the repeat controls must still match the choice.
    CBWhenEmitChange(CBWhenEmit->currentIndex());
    CBEnabled->setChecked(true);
    ShowItems();
    SERepeatMinuts->setValue(program.RepitMinuts);
    for (int d = 0; d < 7; ++d)
        DayBoxes[d]->setChecked(program.RepitWeekdays[size_t(d)]);
    // "All days" starts from this program's days, not from the last program's:
    // pressed only when every day is ticked, so its next click changes them.
    const bool allDays = std::all_of(program.RepitWeekdays.begin(), program.RepitWeekdays.end(), std::identity());
    // The day boxes were already set above; BAllDays' toggled signal would run BAllDaysClick,
    // which sets every day box to the button's state.
    Quietly(BAllDays, [allDays](QPushButton* button) { button->setChecked(allDays); });
    DTPRepitionToDate->setDate(program.RepitionHastaDate);
    CBHowEmit->setCurrentIndex(program.HowEmit);
    EComments->setText(program.Comments);
    CBMinutsBeforeWarning->setCurrentIndex(program.MinutsBefore2Warning);
}

// The start, the hour and minute of the start and whether it was sent stay
// as the program had them.
void TFProgramationEditProgram::ReadProgram(TProgram& program) const
{
    program.EventID = program_.EventID;
    // Takes the total from the current items, not the duration stored in the program.
    program.FullDuration = items_.Total();
    program.ChannelToEmit = CBChannelToEmit->currentText().toInt();
    program.WhenEmit = CBWhenEmit->currentIndex();
    // A confirmed program is always active; the hidden CBEnabled box is never read here.
    program.Active = true;
    program.Files = items_.Items();
    program.RepitMinuts = SERepeatMinuts->value();
    for (int d = 0; d < 7; ++d)
        program.RepitWeekdays[size_t(d)] = DayBoxes[d]->isChecked();
    program.RepitionHastaDate = DTPRepitionToDate->date();
    program.HowEmit = CBHowEmit->currentIndex();
    program.InterruptTheme = false;
    program.Comments = EComments->text();
    program.MinutsBefore2Warning = CBMinutsBeforeWarning->currentIndex();
}

void TFProgramationEditProgram::ShowItems()
{
    LBItemsToEmit->clear();
    // The list is rebuilt whole rather than patched, so row i always shows items_ entry i; the row
    // numbers passed to DeleteRows depend on this.
    LBItemsToEmit->addItems(items_.Items());
    ShowFullDuration();
}

void TFProgramationEditProgram::ShowFullDuration()
{
    EDurationFull->setText(ProgramDurationText(items_.Total()));
}

// ---- Commands -----------------------------------------------------------------------------

void TFProgramationEditProgram::CBWhenEmitChange(int index)
{
    // RepeatControlsFor picks three flags for the index: the weekday group, the interval row and
    // the last date with its label.
    const RepeatControls shown = RepeatControlsFor(index);
    GBRepit->setVisible(shown.weekdays);
    for (QWidget* w : std::initializer_list<QWidget*>{LRepeatEvery, SERepeatMinuts, LRepeatMinuts})
        w->setVisible(shown.interval);
    DTPRepitionToDate->setVisible(shown.lastDate);
    LToDate->setVisible(shown.lastDate);
}

void TFProgramationEditProgram::BAllDaysClick(bool down)
{
    // The day boxes follow the button: pressed ticks all seven, released clears all seven.
    for (QCheckBox* day : DayBoxes)
        day->setChecked(down);
}

void TFProgramationEditProgram::BOkClick()
{
    // Checked before anything is read; on an error the editor stays open with nothing changed.
    switch (
        CheckProgramForm(appointment_.Start, DTPRepitionToDate->date(), CBWhenEmit->currentIndex(), ENombre->text())) {
    case ProgramFormProblem::LastDateBeforeStart:
        ShowError(RepeatDateError, this);
        return;
    case ProgramFormProblem::NoName:
        ShowError(MessageText(QStringLiteral("no program name")), this);
        return;
    case ProgramFormProblem::None:
        break;
    }
    // Starting from program_ keeps the start, its hour and minute and the sent flag, which
    // ReadProgram leaves untouched.
    TProgram program = program_;
    ReadProgram(program);
    const Appointment appointment = ConfirmedAppointment(appointment_, program, ENombre->text());
    // A refusing callback leaves the editor open with cancelled_ still true; with no callback at
    // all, the program is accepted as it is.
    if (confirmed_ && !confirmed_(appointment, program))
        return;
    cancelled_ = false;
    accept();
}

void TFProgramationEditProgram::BCancelClick()
{
    cancelled_ = true;
    reject();
}

void TFProgramationEditProgram::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through BCancelClick so that it closes the dialog exactly as Cancel does.
        BCancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFProgramationEditProgram::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LBItemsToEmit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        PMDeleteSelectedFilesClick();
        // Returning true stops the list from also handling the key.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFProgramationEditProgram::PMAddFileClick()
{
    // With no file dialog linked there is nothing to do; the menu item is disabled in that case
    // too.
    if (!TheProgram().OpenFiles)
        return;
    const QStringList chosen = TheProgram().OpenFiles(this, AudioFileFilter);
    // A cancelled dialog leaves the list unchanged.
    if (chosen.isEmpty())
        return;
    items_.AddFiles(chosen);
    ShowItems();
}

void TFProgramationEditProgram::PMAddLineInEventClick()
{
    if (!TheProgram().AskLineInEvent)
        return;
    // An empty optional means the operator cancelled.
    if (const std::optional<QString> item = TheProgram().AskLineInEvent(this)) {
        items_.AddLineIn(*item);
        ShowItems();
    }
}

void TFProgramationEditProgram::PMAddLabelClick()
{
    // AskNewLabel needs no link, so this path does not depend on TheProgram; the menu item's
    // enabling does follow InputText.
    if (const std::optional<QString> text = AskNewLabel(this)) {
        items_.AddLabel(*text);
        ShowItems();
    }
}

void TFProgramationEditProgram::PMAddURLClick()
{
    if (!TheProgram().AskURL)
        return;
    // The two parts of the returned pair are passed to AddURL in their order.
    if (const auto stream = TheProgram().AskURL(this)) {
        items_.AddURL(stream->first, stream->second);
        ShowItems();
    }
}

void TFProgramationEditProgram::ExpandCombinationClick(const QString& name)
{
    QStringList files;
    QStringList durations;
    if (!CombinationContents(name, files, durations))
        return;
    // Expanding uses the files and their durations, giving one item per file.
    items_.ExpandCombination(files, durations);
    ShowItems();
}

void TFProgramationEditProgram::AddCombinationClick(const QString& name)
{
    QStringList files;
    QStringList durations;
    if (!CombinationContents(name, files, durations))
        return;
    // Adding uses only the name and the durations; the file list is fetched but not used here.
    items_.AddCombination(name, durations);
    ShowItems();
}

void TFProgramationEditProgram::PMDeleteSelectedFilesClick()
{
    QList<int> rows;
    // selectedRows lists each selected row once.
    for (const QModelIndex& index : LBItemsToEmit->selectionModel()->selectedRows())
        rows << index.row();
    // With nothing selected, the list and the duration stay as they are.
    if (rows.isEmpty())
        return;
    items_.DeleteRows(rows);
    ShowItems();
}

void TFProgramationEditProgram::PMDeleteAllFilesClick()
{
    // Removes every item, so the shown duration becomes that of an empty program.
    items_.Clear();
    ShowItems();
}
