/*
 * Handles the commands of the folders window's popup menu. Each handler reads the active tab at
 * the moment of the click and hands the work to the FolderLibrary, whose signals then update the
 * pages. PMFoldersPopup runs every time the menu opens and sets visibility, texts, checks and
 * enabled state from the active tab, the options and the program's callbacks. Features of other
 * windows, such as previewing a file or choosing a folder, are reached only through callbacks held
 * by TheProgram(), each tested before it is called.
 */
#include "library/uFolders.h"

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/ProgramFolder.h"
#include "core/uOptions.h"
#include "core/widgets/MenuEditItem.h"
#include "library/FolderRules.h"
#include "library/TabFolderPage.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

// The operator's commands of the folders window's menu.

namespace {

// Carriage return and line feed between the question and the name it asks about.
const QString LineBreak = QStringLiteral("\r\n");
// The number this window passes to the program's SetAsMainWindow callback.
constexpr int MainWindowIndex = 1;

} // namespace

// ---- The menu -----------------------------------------------------------------------------

void TFFolders::PMFoldersPopup()
{
    const int active = ActiveIndex();
    const TTabFolder* tab = library_.Tab(active);
    // The first tab keeps its name.
    PMFolderRename->setVisible(active > 0);
    if (tab)
        PMFolderRename->SetText(tab->Caption());
    // A new tab's name starts empty: the last one typed would make a second
    // tab of that name at a stray Enter.
    PMFolderNew->SetText(QString());
    // Rebuilt at each opening so the entries match the tab active now; QMenu::clear deletes the
    // items it owns from the last time.
    MRUListDirs->clear();
    if (tab) {
        // The last entry stands on top.
        for (int i = tab->DirectoryCount() - 1; i >= 0; --i) {
            // With directories A, B, C stored in that order, the items read C, B, A.
            const QString entry = tab->DirectoryAt(i);
            QAction* item = MRUListDirs->addAction(DirectoryEntryCaption(entry));
            item->setToolTip(entry);
            // The entry is captured by value, so the item removes that directory even after the
            // tab's list changes.
            connect(item, &QAction::triggered, this, [this, entry] { DeleteDirectoryClick(entry); });
        }
    }
    // Hidden when there is no tab or the tab has no directories.
    MRUListDirs->menuAction()->setVisible(tab && tab->DirectoryCount() > 0);
    // Checks are re-read from the options at each opening, so they follow changes made elsewhere.
    PMFoldersLookDisplayThemeTags->setChecked(Options.UseThemeTags);
    PMFoldersLookDisplayFileExtensions->setChecked(Options.ShowExtensions);
    // Items whose window is not part of the program yet stay disabled.
    const Program& links = TheProgram();
    // An empty callback disables its item, so clicks never reach a missing feature.
    PMFoldersThemePFL->setEnabled(bool(links.PFLPlay));
    PMFoldersThemeInformation->setEnabled(bool(links.ShowThemeInfo));
    PMFoldersThemeSearch->setEnabled(bool(links.ShowSearchWindow));
    PMSetAsMainWindow->setEnabled(bool(links.SetAsMainWindow));
}

// The file of the active tab when exactly one entry is selected.
const TOFileData* TFFolders::TheOneSelectedFile() const
{
    const TTabFolder* tab = library_.Tab(ActiveIndex());
    if (!tab || tab->SelectedCount() != 1)
        return nullptr;
    // With exactly one entry selected, the first selected index is that entry.
    return tab->FileAt(tab->GetSelectedIndices().first());
}

void TFFolders::PMFoldersThemePFLClick()
{
    const TOFileData* file = TheOneSelectedFile();
    if (file && TheProgram().PFLPlay)
        TheProgram().PFLPlay(file->FullPath, 0);
}

void TFFolders::PMFoldersThemeInformationClick()
{
    const TOFileData* file = TheOneSelectedFile();
    if (file && TheProgram().ShowThemeInfo)
        TheProgram().ShowThemeInfo(*file);
}

void TFFolders::PMFoldersThemeSearchClick()
{
    if (TheProgram().ShowSearchWindow)
        TheProgram().ShowSearchWindow();
}

// ---- Tabs ---------------------------------------------------------------------------------

bool TFFolders::PMFolderNewAcceptText(const QString& text)
{
    if (!library_.NewFolder(text))
        return false;
    // The new tab is taken as the last one and made active: with three tabs before, it becomes
    // index 3.
    SetActiveIndex(library_.TabCount() - 1);
    return true;
}

bool TFFolders::PMFolderRenameAcceptText(const QString& text)
{
    return library_.RenameFolder(ActiveIndex(), text);
}

bool TFFolders::AskToDelete(const QString& what)
{
    MessageBoxRequest question;
    question.kind = MessageBoxKind::Question;
    question.title = windowTitle();
    // The question text, a space, a line break, then the name.
    question.text = MessageText(QStringLiteral("ok_to_delete_folder")) + QLatin1Char(' ') + LineBreak + what;
    question.buttons = MbYes | MbNo;
    // No is the default, so a stray Enter keeps the folder; any answer other than No goes ahead.
    question.defaultButton = MbNo;
    question.parent = this;
    return ShowMessageBox(question) != MbNo;
}

void TFFolders::PMFolderDeleteClick()
{
    const int active = ActiveIndex();
    const TTabFolder* tab = library_.Tab(active);
    if (!tab)
        return;
    // A protected name is refused with a message before any question is asked.
    if (IsProtectedFolderName(tab->Caption())) {
        ShowMessage(MessageText(QStringLiteral("no_delete_folder")) + QLatin1Char(' ') + tab->Caption(), this);
        return;
    }
    if (!AskToDelete(tab->Caption()))
        return;
    library_.DeleteFolder(active);
}

void TFFolders::PMFolderSelectAllClick()
{
    if (TTabFolder* tab = library_.Tab(ActiveIndex()))
        tab->SelectAll();
}

// ---- Directories --------------------------------------------------------------------------

void TFFolders::InsertDirectory(bool withSubfolders)
{
    const auto& selectFolder = TheProgram().SelectFolder;
    if (!selectFolder)
        return;
    const QString folder = selectFolder(this, MessageText(QStringLiteral("choose one directory")), AppFolder());
    // A cancelled choice gives an empty path, and nothing is inserted.
    if (folder.isEmpty())
        return;
    library_.InsertDirectory(ActiveIndex(), folder, withSubfolders);
}

void TFFolders::PMFolderInsertDirectoryClick()
{
    InsertDirectory(false);
}

void TFFolders::PMFolderInsertDirectoryWithSubdirsClick()
{
    InsertDirectory(true);
}

void TFFolders::DeleteDirectoryClick(const QString& entry)
{
    if (!AskToDelete(entry))
        return;
    library_.RemoveDirectory(ActiveIndex(), entry);
}

// ---- Look ---------------------------------------------------------------------------------

void TFFolders::SetTabPosition(int tag)
{
    static const QTabWidget::TabPosition positions[] = {QTabWidget::North, QTabWidget::South, QTabWidget::West,
                                                        QTabWidget::East};
    // Tags outside 1 to 4 leave the tab bar where it is.
    if (tag >= 1 && tag <= int(std::size(positions)))
        PC->setTabPosition(positions[tag - 1]);
}

// Many lines of tabs: every tab stays in view. One line: the bar scrolls.
void TFFolders::PMFolderLookTabsMultilineClick()
{
    // The item is already toggled when this runs: checked turns scroll buttons off, so every tab
    // stays in view.
    PC->setUsesScrollButtons(!PMFolderLookTabsMultiline->isChecked());
}

void TFFolders::ColumnsClick(int count)
{
    // Stored in the options so that pages built later, in InsertPage, use the same count.
    Options.FolderColumns = count;
    SetColumns(count);
}

void TFFolders::PMFoldersLookDisplayThemeTagsClick()
{
    Options.UseThemeTags = PMFoldersLookDisplayThemeTags->isChecked();
    // Every tab redraws its list so its labels follow the new setting.
    for (int i = 0; i < library_.TabCount(); ++i)
        library_.Tab(i)->RefreshList();
}

void TFFolders::PMFoldersLookDisplayFileExtensionsClick()
{
    Options.ShowExtensions = PMFoldersLookDisplayFileExtensions->isChecked();
    // Every tab redraws its list so names show or hide their extensions at once.
    for (int i = 0; i < library_.TabCount(); ++i)
        library_.Tab(i)->RefreshList();
}

// ---- Sending ------------------------------------------------------------------------------

void TFFolders::SendSelectedFiles(int channel)
{
    library_.SendSelectedFiles(ActiveIndex(), channel);
}

void TFFolders::SendDirectory(int channel)
{
    const auto& selectFolder = TheProgram().SelectFolder;
    if (!selectFolder)
        return;
    const QString folder = selectFolder(this, MessageText(QStringLiteral("choose one directory")), AppFolder());
    library_.SendDirectory(folder, channel);
}

void TFFolders::SetAsMainWindowClick()
{
    if (TheProgram().SetAsMainWindow)
        TheProgram().SetAsMainWindow(MainWindowIndex);
}
