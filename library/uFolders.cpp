/*
 * Builds the folders window around its FolderLibrary: a tab widget with one page per library tab,
 * a popup menu of the operator's commands, and a language object that translates the menu
 * captions, title and messages. The library drives the view: its TabInserted and TabRemoving
 * signals add and remove pages, and its loader's Started, Progress and Finished signals show, fill
 * and hide the program's message window. The set-up that needs the settings and the language runs
 * once, at the first show, through EnsureSetUp; after it, IsSetUp tells each newly inserted page
 * to style itself. The emergency key reaches the window as a custom event and goes straight to the
 * library.
 */
#include "library/uFolders.h"

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/ProgramFolder.h"
#include "core/WindowMessages.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/widgets/MenuEditItem.h"
#include "library/EmergencyKeyHook.h"
#include "library/FolderRules.h"
#include "library/FolderTabIcons.h"
#include "library/TabFolderPage.h"
#include "library/uMessage.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Minimum height in pixels of each tab, written into the tab bar's style sheet at construction.
constexpr int TabHeight = 20;
// Highest count the Columns submenu offers; its items run from 1 to 10.
constexpr int MaxColumns = 10;
// Both Emit submenus offer channels 1 to 3.
constexpr int ChannelCountShown = 3;

// One item of the Tabs submenu: the object name that keys its translation, its caption before
// translation, and where it puts the tab bar.
struct TabPlace {
    const char* name;
    const char* caption;
    QTabWidget::TabPosition position;
};

// Tags 1 to 4 of the look menu.
const TabPlace TabPlaces[] = {
    {"PMFolderLookTabsUp", "Up", QTabWidget::North},
    {"PMFolderLookTabsDown", "Down", QTabWidget::South},
    {"PMFolderLookTabsLeft", "Left", QTabWidget::West},
    {"PMFolderLookTabsRight", "Right", QTabWidget::East},
};

} // namespace

// The window has a close box and no other border icons.
TFFolders::TFFolders(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    // The object name heads every translatable key, as in "FFolders.PMFolder.Caption".
    setObjectName(QStringLiteral("FFolders"));
    langFolders_ = new TLanguage(this);
    langFolders_->setObjectName(QStringLiteral("LangFolders"));
    langFolders_->SetSeparator(QStringLiteral(","));
    // Tab icons by image index; TabIcon reads them from here.
    IL = FolderTabIcons();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    PC->setDocumentMode(true);
    PC->setElideMode(Qt::ElideRight);
    // All tabs stay in view, as the multi-line tabs keep them.
    PC->setUsesScrollButtons(false);
    // With TabHeight 20 the sheet reads "QTabBar::tab { min-height: 20px; }".
    PC->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; }").arg(TabHeight));
    // A custom policy makes the widget emit customContextMenuRequested, which opens the popup menu
    // below.
    PC->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(PC);
    // The menu must exist before SetProperties: TranslatableProperties walks its children, and an
    // empty menu would give no keys to translate.
    BuildMenu();
    langFolders_->SetProperties(TranslatableProperties());
    // After each translation the registered callback runs ShowTitle, so the title, the main-window
    // item and the jingles hint follow the new language.
    TheProgram().Languages.Add(TranslationOrder::Folders, langFolders_, [this] { ShowTitle(); });
    // The point comes in the tab widget's coordinates and is mapped to the screen so the menu
    // opens at the cursor.
    connect(PC, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { PMFolders->popup(PC->mapToGlobal(point)); });

    // Wired here, before LoadFolders can run at the first show, so every tab the library loads
    // gets its page.
    connect(&library_, &FolderLibrary::TabInserted, this, &TFFolders::InsertPage);
    connect(&library_, &FolderLibrary::TabRemoving, this, &TFFolders::RemovePage);
    connect(&library_, &FolderLibrary::DirectoryRefused, this, &TFFolders::ReportRefusedDirectory);
    // The library takes its message texts in this window's language through this callback.
    library_.SetMessageTextSource([this](const QString& id) { return MessageText(id); });
    FolderLoader& loader = library_.Loader();
    connect(&loader, &FolderLoader::Started, this, &TFFolders::ShowProgress);
    // Progress lines go to the message window only if the program has one; otherwise they are
    // dropped.
    connect(&loader, &FolderLoader::Progress, this, [](const QString& text) {
        if (TFMessage* message = TheProgram().FMessage)
            message->SetMessage(text);
    });
    connect(&loader, &FolderLoader::Finished, this, &TFFolders::LoadingFinished);

    // This is the title until the first show translates it, e.g. "Folders" with an empty prefix.
    setWindowTitle(TitlePrefix.isEmpty() ? QStringLiteral("Folders") : TitlePrefix + QStringLiteral(" - Folders"));
    // Starting place and size in pixels: at (430, 46), 707 wide and 441 high.
    setGeometry(430, 46, 707, 441);
    hook_ = std::make_unique<EmergencyKeyHook>(this);
}

// The watch stops before the window goes, so no key message can reach it
// half destroyed; the pages go before the tabs they show.
TFFolders::~TFFolders()
{
    hook_.reset();
    library_.FreeFolders();
}

bool TFFolders::EmergencyKeyInstalled() const
{
    // False both when there is no hook object and when the hook reports it did not install.
    return hook_ && hook_->Installed();
}

QString TFFolders::MessageText(const QString& id) const
{
    return langFolders_->MessageText(id);
}

QIcon TFFolders::TabIcon(int imageIndex) const
{
    // QList::value gives an empty icon for an index outside the list, so a tab with a stray image
    // index shows no icon instead of failing.
    return IL.value(imageIndex);
}

// ---- Building -----------------------------------------------------------------------------

QAction* TFFolders::AddItem(QMenu* menu, const QString& name, const QString& caption, void (TFFolders::*handler)())
{
    // The object name is the key TranslatableProperties builds for the caption; the window is the
    // connection's context, so the handler is dropped with it.
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

QMenu* TFFolders::AddSubmenu(QMenu* menu, const QString& name, const QString& caption)
{
    QMenu* submenu = menu->addMenu(caption);
    submenu->setObjectName(name);
    return submenu;
}

void TFFolders::BuildMenu()
{
    PMFolders = new QMenu(this);
    PMFolders->setObjectName(QStringLiteral("PMFolders"));
    // Before each opening, PMFoldersPopup sets the items from the active tab, the options and the
    // program's callbacks.
    connect(PMFolders, &QMenu::aboutToShow, this, &TFFolders::PMFoldersPopup);

    QMenu* theme = AddSubmenu(PMFolders, QStringLiteral("PMFoldersTheme"), QStringLiteral("Theme"));
    PMFoldersThemePFL =
        AddItem(theme, QStringLiteral("PMFoldersThemePFL"), QStringLiteral("PFL"), &TFFolders::PMFoldersThemePFLClick);
    PMFoldersThemeInformation = AddItem(theme, QStringLiteral("PMFoldersThemeInformation"),
                                        QStringLiteral("Information"), &TFFolders::PMFoldersThemeInformationClick);
    PMFoldersThemeSearch = AddItem(theme, QStringLiteral("PMFoldersThemeSearch"), QStringLiteral("Search"),
                                   &TFFolders::PMFoldersThemeSearchClick);
    QMenu* filesEmit = AddSubmenu(theme, QStringLiteral("PMFilesEmit"), QStringLiteral("Emit"));
    QMenu* directory = AddSubmenu(PMFolders, QStringLiteral("PMFoldersDirectory"), QStringLiteral("Directory"));
    QMenu* directoryEmit = AddSubmenu(directory, QStringLiteral("PMDirEmit"), QStringLiteral("Emit"));
    // Each channel gets two items: one sends the active tab's selected files, the other asks for a
    // folder and sends it.
    for (int channel = 1; channel <= ChannelCountShown; ++channel) {
        const QString caption = QStringLiteral("To channel %1").arg(channel);
        QAction* files = filesEmit->addAction(caption);
        files->setObjectName(QStringLiteral("PMFilesEmitChannel%1").arg(channel));
        // The channel is captured by value, so each item keeps its own number.
        connect(files, &QAction::triggered, this, [this, channel] { SendSelectedFiles(channel); });
        QAction* folder = directoryEmit->addAction(caption);
        folder->setObjectName(QStringLiteral("PMDirEmitChannel%1").arg(channel));
        connect(folder, &QAction::triggered, this, [this, channel] { SendDirectory(channel); });
    }

    QMenu* folder = AddSubmenu(PMFolders, QStringLiteral("PMFolder"), QStringLiteral("Folder"));
    PMFolderNew = new MenuEditItem(QStringLiteral("PMFolderNew"), QStringLiteral("New:"), folder);
    // The typed name goes to the library, and its yes or no is handed back to the edit item.
    PMFolderNew->OnAcceptText = [this](const QString& text) { return PMFolderNewAcceptText(text); };
    folder->addAction(PMFolderNew);
    PMFolderRename = new MenuEditItem(QStringLiteral("PMFolderRename"), QStringLiteral("Rename:"), folder);
    PMFolderRename->OnAcceptText = [this](const QString& text) { return PMFolderRenameAcceptText(text); };
    folder->addAction(PMFolderRename);
    AddItem(folder, QStringLiteral("PMFolderDelete"), QStringLiteral("Delete"), &TFFolders::PMFolderDeleteClick);
    AddItem(folder, QStringLiteral("PMFolderSelectAll"), QStringLiteral("Select all"),
            &TFFolders::PMFolderSelectAllClick);
    folder->addSeparator();
    AddItem(folder, QStringLiteral("PMFolderInsertDirectory"), QStringLiteral("Insert Directory"),
            &TFFolders::PMFolderInsertDirectoryClick);
    AddItem(folder, QStringLiteral("PMFolderInsertDirectoryWithSubdirs"),
            QStringLiteral("Insert Directory (+ subdirs)"), &TFFolders::PMFolderInsertDirectoryWithSubdirsClick);
    // Left empty here: PMFoldersPopup fills it with the active tab's directories each time the
    // menu opens.
    MRUListDirs = AddSubmenu(folder, QStringLiteral("PMFolderDeleteDirectory"), QStringLiteral("Delete Directory"));

    QMenu* look = AddSubmenu(PMFolders, QStringLiteral("PMFolderLook"), QStringLiteral("Look"));
    QMenu* tabs = AddSubmenu(look, QStringLiteral("PMFolderLookTabs"), QStringLiteral("Tabs"));
    // Tags run from 1 to 4, matching SetTabPosition, which looks its table up at tag - 1.
    for (int tag = 1; tag <= int(std::size(TabPlaces)); ++tag) {
        const TabPlace& place = TabPlaces[tag - 1];
        QAction* item = tabs->addAction(QString::fromLatin1(place.caption));
        item->setObjectName(QString::fromLatin1(place.name));
        connect(item, &QAction::triggered, this, [this, tag] { SetTabPosition(tag); });
    }
    PMFolderLookTabsMultiline = AddItem(tabs, QStringLiteral("PMFolderLookTabsMultiline"), QStringLiteral("Multiline"),
                                        &TFFolders::PMFolderLookTabsMultilineClick);
    PMFolderLookTabsMultiline->setCheckable(true);
    // Checked to match the constructor's setUsesScrollButtons(false), since the bar starts with
    // every tab in view.
    PMFolderLookTabsMultiline->setChecked(true);
    QMenu* columns = AddSubmenu(look, QStringLiteral("PMCarpetasAparienciaColumnas"), QStringLiteral("Columns"));
    for (int count = 1; count <= MaxColumns; ++count) {
        QAction* item = columns->addAction(QString::number(count));
        item->setObjectName(QStringLiteral("PMCarpetasAparienciaColumnas%1").arg(count));
        // ColumnsClick stores the count in the options and applies it to every page.
        connect(item, &QAction::triggered, this, [this, count] { ColumnsClick(count); });
    }
    PMFoldersLookDisplayThemeTags =
        AddItem(look, QStringLiteral("PMFoldersLookDisplayThemeTags"), QStringLiteral("Use theme tags"),
                &TFFolders::PMFoldersLookDisplayThemeTagsClick);
    PMFoldersLookDisplayFileExtensions =
        AddItem(look, QStringLiteral("PMFoldersLookDisplayFileExtensions"), QStringLiteral("Display file extensions"),
                &TFFolders::PMFoldersLookDisplayFileExtensionsClick);
    // Checkable, so Qt flips the check before triggered fires and the handlers read the new state;
    // PMFoldersPopup resets both checks from the options.
    for (QAction* tick : {PMFoldersLookDisplayThemeTags, PMFoldersLookDisplayFileExtensions})
        tick->setCheckable(true);

    PMFolders->addSeparator();
    // Window managers offer no system menu to extend: the item lives here.
    PMSetAsMainWindow = AddItem(PMFolders, QStringLiteral("PMSetAsMainWindow"), QStringLiteral("set as main window"),
                                &TFFolders::SetAsMainWindowClick);
}

// The captions of the menu items and submenus.
QStringList TFFolders::TranslatableProperties() const
{
    // Each line is a key of the form "FFolders.<object name>.Caption".
    QStringList lines;
    const QString prefix = objectName() + QLatin1Char('.');
    // Every submenu got its object name from AddSubmenu; the popup menu itself is not its own
    // child and adds no key.
    for (const QMenu* menu : PMFolders->findChildren<QMenu*>())
        lines << prefix + menu->objectName() + QStringLiteral(".Caption");
    for (const QAction* action : PMFolders->findChildren<QAction*>()) {
        // Unnamed actions, such as separators and the submenus' own menu actions, carry no key.
        if (!action->objectName().isEmpty())
            lines << prefix + action->objectName() + QStringLiteral(".Caption");
    }
    return lines;
}

// ---- Pages --------------------------------------------------------------------------------

void TFFolders::InsertPage(int index)
{
    // The page goes in at the library's index, so tab widget and library keep the same numbering.
    TTabFolder* tab = library_.Tab(index);
    auto* page = new TabFolderPage(*tab);
    // A tab built later looks like the tabs built at start-up.
    page->SetColumns(Options.FolderColumns);
    // Pages loaded before the first show are styled together by RunFirstShow's ApplyStyle; once
    // set up, each new page styles itself.
    if (IsSetUp())
        page->ApplyStyle();
    PC->insertTab(index, page, TabIcon(tab->ImageIndex()), tab->Caption());
    // The index is looked up at each change because other tabs coming and going shift it; with the
    // page as context, the connection ends when the page is deleted.
    connect(tab, &TTabFolder::CaptionChanged, page, [this, page](const QString& caption) {
        const int at = PC->indexOf(page);
        if (at >= 0)
            PC->setTabText(at, caption);
    });
    FolderFileList* list = page->FileList();
    // The file list has its own context menu request; the point is in the list's viewport, so it
    // is mapped from there.
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& point) { PMFolders->popup(list->viewport()->mapToGlobal(point)); });
    // A tab inserted at the front takes over the jingles hint from the old first tab.
    MarkJinglesTab();
}

void TFFolders::RemovePage(int index)
{
    // The page is fetched before removeTab, which only takes it out of the widget; it is deleted
    // here.
    QWidget* page = PC->widget(index);
    PC->removeTab(index);
    delete page;
    // Re-marked so that a new first tab gets the hint after the old one goes.
    MarkJinglesTab();
}

// The first tab, whatever its name, is where the channels' jingles and the
// emergency jingle come from: its hint says so, so that a tab of songs is
// never made the jingle source unawares.
void TFFolders::MarkJinglesTab()
{
    for (int i = 0; i < PC->count(); ++i)
        PC->setTabToolTip(i, i == 0 ? MessageText(QStringLiteral("jingles_tab")) : QString());
}

TabFolderPage* TFFolders::Page(int index) const
{
    // Null for an index with no widget or a widget of another kind; callers check.
    return qobject_cast<TabFolderPage*>(PC->widget(index));
}

int TFFolders::ActiveIndex() const
{
    return PC->currentIndex();
}

void TFFolders::SetActiveIndex(int index)
{
    PC->setCurrentIndex(index);
}

// ---- Operations other windows call --------------------------------------------------------

void TFFolders::LoadFolders()
{
    // Without a settings file nothing loads and the tabs stay as they are.
    if (!SettingsIni)
        return;
    library_.LoadFolders(*SettingsIni);
}

void TFFolders::FreeFolders()
{
    library_.FreeFolders();
}

void TFFolders::ReloadAllFolders()
{
    if (SettingsIni)
        library_.ReloadAllFolders(*SettingsIni);
}

void TFFolders::ApplyStyle()
{
    for (int i = 0; i < PC->count(); ++i) {
        if (TabFolderPage* page = Page(i))
            page->ApplyStyle();
    }
    PC->update();
}

void TFFolders::ReloadActiveFolder()
{
    library_.ReloadFolder(ActiveIndex());
}

void TFFolders::SetColumns(int count)
{
    for (int i = 0; i < PC->count(); ++i) {
        if (TabFolderPage* page = Page(i))
            page->SetColumns(count);
    }
}

// ---- Progress -----------------------------------------------------------------------------

void TFFolders::ShowProgress()
{
    TFMessage* message = TheProgram().FMessage;
    if (!message)
        return;
    // Cleared so a line left from an earlier load does not show at the start.
    message->SetMessage(QString());
    message->show();
}

void TFFolders::HideProgress()
{
    if (TFMessage* message = TheProgram().FMessage)
        message->hide();
}

void TFFolders::LoadingFinished()
{
    HideProgress();
    // The box waits for the operator: it comes after the start-up tab has
    // gone on air, and outside the loader's own work.
    QTimer::singleShot(0, this, &TFFolders::ReportLeftOutNames);
    // Only RunFirstShow sets this flag, when the loader was still busy at the first show; it is
    // cleared before playing so the start-up tab plays once.
    if (!startupTabWaits_)
        return;
    startupTabWaits_ = false;
    library_.PlayStartupTab();
}

void TFFolders::ReportLeftOutNames()
{
    const QStringList lines = library_.TakeLeftOutNames();
    // With no names to report, no box appears.
    if (lines.isEmpty())
        return;
    MessageBoxRequest box;
    box.kind = MessageBoxKind::Warning;
    box.title = windowTitle();
    // The heading, a blank line, then one name per line.
    box.text = library_.LeftOutNamesText() + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
    box.parent = this;
    ShowMessageBox(box);
}

// The operator chose the folder and waits for its files: the box says why
// none come.
void TFFolders::ReportRefusedDirectory(const QString& folder)
{
    MessageBoxRequest box;
    box.kind = MessageBoxKind::Warning;
    box.title = windowTitle();
    // The heading, a blank line, then the refused folder.
    box.text = MessageText(QStringLiteral("directory_not_storable")) + QStringLiteral("\n\n") + folder;
    box.parent = this;
    ShowMessageBox(box);
}

// ---- Life of the window -------------------------------------------------------------------

bool TFFolders::event(QEvent* event)
{
    // The emergency key, whatever its parameters.
    if (event->type() == QEvent::Type(WM_SOSKEY)) {
        library_.EmergencyKeyPressed();
        // Returning true keeps the event from QWidget's handling; no other part of it is read.
        return true;
    }
    return QWidget::event(event);
}

void TFFolders::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every show after the first finds firstShow_ false and changes nothing.
    EnsureSetUp();
}

void TFFolders::EnsureSetUp()
{
    if (!firstShow_)
        return;
    // Cleared before the set-up runs, so a show that happens during it does not start it again.
    firstShow_ = false;
    RunFirstShow();
}

void TFFolders::ShowTitle()
{
    setWindowTitle(TitlePrefix + QStringLiteral(" - ") + MessageText(QStringLiteral("Folders")));
    PMSetAsMainWindow->setText(MessageText(QStringLiteral("set as main window")));
    MarkJinglesTab();
}

void TFFolders::RunFirstShow()
{
    // Translated first, so the title and the library's messages during loading are already in the
    // program's language.
    TranslateWithProgramLanguage(*langFolders_);
    ShowTitle();
    // Loading may still run after this returns; the loader's Busy tells.
    LoadFolders();
    SetColumns(Options.FolderColumns);
    // The first tab, the jingles tab, is the one shown first.
    SetActiveIndex(0);
    ApplyStyle();
    if (!Options.PlayAtStartup)
        return;
    // The start-up tab plays once its files are in.
    if (library_.Loader().Busy())
        startupTabWaits_ = true;
    else
        library_.PlayStartupTab();
}

void TFFolders::closeEvent(QCloseEvent* event)
{
    // The window lives as long as the program; closing it only hides it.
    event->ignore();
    hide();
}
