/*
 * Wraps a CombinationsEditor in a window: the constructor creates the window's language, the tree
 * view over the editor and a popup menu whose items carry object names, so translation and
 * visibility can find them by name. Each menu command forwards to a single editor call. The editor
 * gets this window as its dialog parent and takes its message texts from the window's language.
 * Work that needs the configured language waits for the first show: translation, caption, font,
 * loading the combinations file and the "set as main window" item. Before every popup,
 * PreparePopup lets the editor decide which items show. Closing only hides the window.
 */
#include "library/uCombinations.h"

#include "core/ColorValues.h"
#include "core/Program.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/uStyleFonts.h"
#include "library/CombinationsTreeView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Appended to the caption by ShowTitle once reloaded_ is set by the editor's ReloadedFromDisk
// signal.
const QString Reloaded = QStringLiteral(" - RECARGADO!");
// Passed to the program's SetAsMainWindow to say which window becomes the main one.
constexpr int CombinationsWindowIndex = 2;

// Names the widget and hands back the same pointer, so creating and naming fit in one expression;
// these names are what ActionNamed, SubmenuNamed and TranslatableProperties look up later.
template <typename W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// findChild searches recursively, so an action inside a submenu is found from the top menu; it
// gives nullptr when no child has the name.
QAction* ActionNamed(const QMenu* menu, const char* name)
{
    return menu->findChild<QAction*>(QString::fromLatin1(name));
}

// A submenu is shown or hidden through its menuAction, the entry that stands for it in the parent
// menu; the object name sits on the QMenu, not on that action.
QAction* SubmenuNamed(const QMenu* menu, const char* name)
{
    const auto* sub = menu->findChild<QMenu*>(QString::fromLatin1(name));
    return sub ? sub->menuAction() : nullptr;
}

} // namespace

// Order matters: the menu must exist before SetProperties, because TranslatableProperties reads
// the menu's named children, and registering with Languages makes each language change rerun
// ShowTitle.
TFCombinations::TFCombinations(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FCombinations"));
    langCombinations_ = Named(new TLanguage(this), "LangCombinations");
    langCombinations_->SetSeparator(QStringLiteral(","));
    // The editor's dialogs open over this window, and its messages come in this window's language.
    editor_.SetDialogParent(this);
    editor_.SetMessageTextSource([this](const QString& id) { return MessageText(id); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TVCombinaciones = Named(new CombinationsTreeView(editor_), "TVCombinaciones");
    layout->addWidget(TVCombinaciones);
    BuildMenu();
    langCombinations_->SetProperties(TranslatableProperties());
    TheProgram().Languages.Add(TranslationOrder::Combinations, langCombinations_, [this] { ShowTitle(); });

    // The popup is rebuilt for each right click, so its items match the selection at that moment;
    // the point is mapped from viewport to screen coordinates for popup.
    connect(TVCombinaciones, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        PreparePopup();
        PMCombinaciones->popup(TVCombinaciones->viewport()->mapToGlobal(point));
    });
    // After a reload the caption gains the Reloaded suffix, e.g. "<prefix> - combinations -
    // RECARGADO!".
    connect(&editor_, &CombinationsEditor::ReloadedFromDisk, this, [this] {
        reloaded_ = true;
        ShowTitle();
    });
    // A provisional caption; the first show replaces it with ShowTitle's translated one.
    setWindowTitle(TitlePrefix + QStringLiteral(" - combinations"));
    resize(420, 520);
}

// The tree is written once more as the program ends, when it changed since
// its last save; the view goes before the tree it shows.
TFCombinations::~TFCombinations()
{
    editor_.SaveIfChanged();
    // Deleted here by hand because editor_ is a member and is destroyed before QWidget's own
    // destructor deletes child widgets; left to that, the view would outlive the editor it refers
    // to. Nulling the pointer keeps later events from reaching the freed view.
    delete TVCombinaciones;
    TVCombinaciones = nullptr;
}

QString TFCombinations::MessageText(const QString& id) const
{
    return langCombinations_->MessageText(id);
}

QString TFCombinations::BaseCaption() const
{
    return TitlePrefix + QStringLiteral(" - ") + MessageText(QStringLiteral("combinations"));
}

void TFCombinations::ShowTitle()
{
    setWindowTitle(BaseCaption() + (reloaded_ ? Reloaded : QString()));
}

// ---- The menu -----------------------------------------------------------------------------

QAction* TFCombinations::AddItem(QMenu* menu, const char* name, const char* caption, void (TFCombinations::*handler)())
{
    // Returns the action so callers can change it further, as BuildMenu does to hide the clipboard
    // items.
    QAction* action = Named(menu->addAction(QString::fromLatin1(caption)), name);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

QMenu* TFCombinations::AddSubmenu(QMenu* menu, const char* name, const char* caption)
{
    return Named(menu->addMenu(QString::fromLatin1(caption)), name);
}

// One item per channel from 1 to ChannelCount, named prefix plus number, e.g.
// "PMCombinationsEmitChannel3"; the channel is captured by value, so each item emits to its own
// channel.
void TFCombinations::AddEmitItems(QMenu* sendMenu, const char* prefix)
{
    for (int channel = 1; channel <= ChannelCount; ++channel) {
        QAction* item = sendMenu->addAction(QStringLiteral("To channel %1").arg(channel));
        item->setObjectName(QString::fromLatin1(prefix) + QString::number(channel));
        item->setData(channel);
        connect(item, &QAction::triggered, this, [this, channel] { editor_.EmitSelection(channel); });
    }
}

// "New" is a line to type the new combination's name in; Enter adds it.
void TFCombinations::BuildNewItem(QMenu* menu)
{
    auto* item = Named(new QWidgetAction(menu), "PMCombinationsNew");
    item->setText(QStringLiteral("New"));
    auto* box = new QWidget(menu);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(6, 2, 6, 2);
    newName_ = Named(new QLineEdit(box), "EDNewCombination");
    newName_->setPlaceholderText(item->text());
    row->addWidget(newName_);
    item->setDefaultWidget(box);
    // A language file can change the item's caption; copying it into the placeholder makes the
    // translated "New" show in the empty line.
    connect(item, &QAction::changed, newName_, [this, item] { newName_->setPlaceholderText(item->text()); });
    connect(newName_, &QLineEdit::returnPressed, this, &TFCombinations::PMCombinationsNewAcceptText);
    menu->addAction(item);
}

void TFCombinations::BuildMenu()
{
    // Every item is named so PreparePopup and the translation list can find it; the two Emit
    // submenus get different prefixes so their channel items' names stay unique within the menu.
    PMCombinaciones = Named(new QMenu(this), "PMCombinaciones");
    QMenu* combinations = AddSubmenu(PMCombinaciones, "PMCombinations", "Combinations");
    BuildNewItem(combinations);
    AddItem(combinations, "PMCombinationsDelete", "Delete", &TFCombinations::PMCombinationsDeleteClick);
    AddEmitItems(AddSubmenu(combinations, "PMCombinationsEmit", "Emit"), "PMCombinationsEmitChannel");
    AddItem(combinations, "PMCombinationsRandom", "Random", &TFCombinations::PMCombinationsRandomClick);

    QMenu* themes = AddSubmenu(PMCombinaciones, "PMThemes", "Themes");
    AddItem(themes, "PMThemesPFL", "PFL", &TFCombinations::PMThemesPFLClick);
    AddItem(themes, "PMThemesAdd", "Add theme", &TFCombinations::PMThemesAddClick);
    AddItem(themes, "PMThemesAddDirectory", "Add directory", &TFCombinations::PMThemesAddDirectoryClick);
    AddItem(themes, "PMThemesAddDirectoryWithSubdirs", "Add directory (+ subdirs)",
            &TFCombinations::PMThemesAddDirectoryWithSubdirsClick);
    // Shares the combinations' Delete handler: DeleteSelectedNodes acts on whatever is selected.
    AddItem(themes, "PMThemesDelete", "Delete", &TFCombinations::PMCombinationsDeleteClick);
    AddItem(themes, "PMThemesSearch", "Search", &TFCombinations::PMThemesSearchClick);
    AddEmitItems(AddSubmenu(themes, "PMThemesEmit", "Emit"), "PMFilesEmitChannel");
    themes->addSeparator();
    AddItem(themes, "PMThemesInformation", "Information", &TFCombinations::PMThemesInformationClick);

    PMCombinaciones->addSeparator();
    // The four clipboard items start hidden; PreparePopup shows them when the editor decides so.
    AddItem(PMCombinaciones, "PMCut", "Cut", &TFCombinations::PMCutClick)->setVisible(false);
    AddItem(PMCombinaciones, "PMPaste", "Paste", &TFCombinations::PMPasteClick)->setVisible(false);
    AddItem(PMCombinaciones, "PMCopy", "Copy", &TFCombinations::PMCopyClick)->setVisible(false);
    AddItem(PMCombinaciones, "PMUnselect", "Unselect", &TFCombinations::PMUnselectClick)->setVisible(false);
    PMCombinaciones->addSeparator();
    AddItem(PMCombinaciones, "PMShowCombinationsOnly", "Show combinations only",
            &TFCombinations::PMShowCombinationsOnlyClick);
    AddItem(PMCombinaciones, "PMExpandAll", "Expand all", &TFCombinations::PMExpandAllClick);
    AddItem(PMCombinaciones, "PMCollapseAll", "Collapse all", &TFCombinations::PMCollapseAllClick);
    PMCombinaciones->addSeparator();
    AddItem(PMCombinaciones, "PMReloadAll", "Reload from disk", &TFCombinations::PMReloadAllClick);
    AddItem(PMCombinaciones, "PMSaveToDisk", "Save to disk", &TFCombinations::PMSaveToDiskClick);
}

void TFCombinations::PreparePopup()
{
    // A name typed during an earlier popup is dropped each time the menu opens.
    newName_->clear();
    const QMenu* m = PMCombinaciones;
    // Pairs each item with the CombinationsMenuVisibility member that rules it; the three "add"
    // items share ThemesAdd, so on writing back they all get the same decision.
    struct Item {
        QAction* action;
        bool CombinationsMenuVisibility::*shown;
    };
    const Item items[] = {
        {SubmenuNamed(m, "PMCombinations"), &CombinationsMenuVisibility::Combinations},
        {ActionNamed(m, "PMCombinationsNew"), &CombinationsMenuVisibility::CombinationsNew},
        {ActionNamed(m, "PMCombinationsDelete"), &CombinationsMenuVisibility::CombinationsDelete},
        {SubmenuNamed(m, "PMCombinationsEmit"), &CombinationsMenuVisibility::CombinationsEmit},
        {ActionNamed(m, "PMCombinationsRandom"), &CombinationsMenuVisibility::CombinationsRandom},
        {SubmenuNamed(m, "PMThemes"), &CombinationsMenuVisibility::Themes},
        {ActionNamed(m, "PMThemesAdd"), &CombinationsMenuVisibility::ThemesAdd},
        {ActionNamed(m, "PMThemesAddDirectory"), &CombinationsMenuVisibility::ThemesAdd},
        {ActionNamed(m, "PMThemesAddDirectoryWithSubdirs"), &CombinationsMenuVisibility::ThemesAdd},
        {ActionNamed(m, "PMThemesDelete"), &CombinationsMenuVisibility::ThemesDelete},
        {SubmenuNamed(m, "PMThemesEmit"), &CombinationsMenuVisibility::ThemesEmit},
        {ActionNamed(m, "PMThemesInformation"), &CombinationsMenuVisibility::ThemesInformation},
        {ActionNamed(m, "PMCopy"), &CombinationsMenuVisibility::Copy},
        {ActionNamed(m, "PMCut"), &CombinationsMenuVisibility::Cut},
        {ActionNamed(m, "PMPaste"), &CombinationsMenuVisibility::Paste},
        {ActionNamed(m, "PMUnselect"), &CombinationsMenuVisibility::Unselect},
    };
    CombinationsMenuVisibility current;
    // The editor starts from what the menu shows now and returns the visibility to apply.
    for (const Item& item : items)
        current.*item.shown = item.action->isVisible();
    const CombinationsMenuVisibility decided = editor_.PopupVisibility(current);
    for (const Item& item : items)
        item.action->setVisible(decided.*item.shown);
    // Items whose window is not part of the program yet stay disabled.
    const Program& links = TheProgram();
    // These items stay disabled while the program's hook for them is empty.
    ActionNamed(m, "PMThemesPFL")->setEnabled(bool(links.PFLPlay));
    ActionNamed(m, "PMThemesSearch")->setEnabled(bool(links.ShowSearchWindow));
    // Null until RunFirstShow creates the item.
    if (setAsMainWindow_)
        setAsMainWindow_->setEnabled(bool(links.SetAsMainWindow));
}

QStringList TFCombinations::TranslatableProperties() const
{
    QStringList lines;
    // Yields one line per named submenu and action, e.g. "FCombinations.PMThemesAdd.Caption";
    // separators and submenus' own actions have no name and are skipped. The set-as-main item is
    // added only at first show, after this list is taken, so its caption comes from MessageText
    // instead.
    const QString prefix = objectName() + QLatin1Char('.');
    for (const QMenu* menu : PMCombinaciones->findChildren<QMenu*>())
        lines << prefix + menu->objectName() + QStringLiteral(".Caption");
    for (const QAction* action : PMCombinaciones->findChildren<QAction*>()) {
        if (!action->objectName().isEmpty())
            lines << prefix + action->objectName() + QStringLiteral(".Caption");
    }
    return lines;
}

// ---- Life of the window -------------------------------------------------------------------

void TFCombinations::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs the first-show work once; later shows only show the window.
    if (!firstShow_)
        return;
    firstShow_ = false;
    RunFirstShow();
}

void TFCombinations::RunFirstShow()
{
    // Translation comes first, so ShowTitle and the MessageText for the new item already use the
    // configured language.
    TranslateWithProgramLanguage(*langCombinations_);
    ShowTitle();
    TVCombinaciones->setFont(StyleFont(SlotCombinations).ToQFont());
    editor_.LoadCombinationsFile();
    // Window managers offer no system menu to extend: the item joins the popup.
    PMCombinaciones->addSeparator();
    setAsMainWindow_ = PMCombinaciones->addAction(MessageText(QStringLiteral("set as main window")));
    setAsMainWindow_->setObjectName(QStringLiteral("PMSetAsMainWindow"));
    connect(setAsMainWindow_, &QAction::triggered, this, &TFCombinations::PMSetAsMainWindowClick);
    // Runs after the file is loaded, so it works on the tree as read.
    editor_.EnsureRootNode();
    ApplyStyle();
}

void TFCombinations::closeEvent(QCloseEvent* event)
{
    // The window lives as long as the program; closing it only hides it.
    event->ignore();
    hide();
}

void TFCombinations::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    TVCombinaciones->viewport()->update();
}

void TFCombinations::ApplyStyle()
{
    ApplyStyleSlot(*TVCombinaciones, SlotCombinations);
}

// ---- Commands -----------------------------------------------------------------------------

void TFCombinations::PMCombinationsNewAcceptText()
{
    // The popup closes only when the editor accepts the name; otherwise the typed text stays for
    // correcting.
    if (editor_.AddCombinationNode(newName_->text()))
        PMCombinaciones->close();
}

void TFCombinations::PMCombinationsDeleteClick()
{
    editor_.DeleteSelectedNodes();
}

void TFCombinations::PMCombinationsRandomClick()
{
    editor_.RandomOrder();
}

void TFCombinations::PMThemesPFLClick()
{
    editor_.PlaySelectedOnPFL();
}

void TFCombinations::PMThemesAddClick()
{
    editor_.AddThemes();
}

void TFCombinations::PMThemesAddDirectoryClick()
{
    editor_.AddDirectory(false);
}

void TFCombinations::PMThemesAddDirectoryWithSubdirsClick()
{
    editor_.AddDirectory(true);
}

void TFCombinations::PMThemesSearchClick()
{
    editor_.ShowSearch();
}

void TFCombinations::PMThemesInformationClick()
{
    editor_.ShowSelectedInformation();
}

void TFCombinations::PMCutClick()
{
    editor_.Cut();
}

void TFCombinations::PMPasteClick()
{
    editor_.Paste();
}

void TFCombinations::PMCopyClick()
{
    editor_.Copy();
}

void TFCombinations::PMUnselectClick()
{
    editor_.Unselect();
}

void TFCombinations::PMShowCombinationsOnlyClick()
{
    editor_.CollapseToCombinations();
}

void TFCombinations::PMExpandAllClick()
{
    editor_.ExpandAll(true);
}

void TFCombinations::PMCollapseAllClick()
{
    editor_.ExpandAll(false);
}

void TFCombinations::PMReloadAllClick()
{
    editor_.LoadCombinationsFile();
}

void TFCombinations::PMSaveToDiskClick()
{
    editor_.SaveToDisk();
}

void TFCombinations::PMSetAsMainWindowClick()
{
    // Checked again at click time, as the hook may be empty even though PreparePopup disables the
    // item then.
    if (TheProgram().SetAsMainWindow)
        TheProgram().SetAsMainWindow(CombinationsWindowIndex);
}
