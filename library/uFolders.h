#pragma once

#include "library/FolderLibrary.h"

#include <QIcon>
#include <QList>
#include <QWidget>
#include <memory>

class EmergencyKeyHook;
class MenuEditItem;
class QAction;
class QMenu;
class QTabWidget;
class TLanguage;
class TabFolderPage;

// The folders window: the station's media library as tabs of files (one page
// per tab of its FolderLibrary), with the menu of every command the operator
// gives on them. It owns the library and the emergency key: the key's message
// (WM_SOSKEY) plays the first jingle on channel 1 at once. Closing the window
// only hides it; it lives as long as the program.
class TFFolders : public QWidget {
    Q_OBJECT
public:
    explicit TFFolders(QWidget* parent = nullptr);
    ~TFFolders() override;

    FolderLibrary& Library() { return library_; }
    TLanguage* LangFolders() const { return langFolders_; }

    // The operations other windows call.
    void LoadFolders();
    void FreeFolders();
    void ReloadAllFolders();
    void SaveFolders(IniFile& settings) const { library_.SaveFolders(settings); }
    void ApplyStyle();
    void ReloadActiveFolder();
    void ReloadFolder(int index) { library_.ReloadFolder(index); }
    void SetColumns(int count);
    const TOFileData* PickJingle(int& counter, bool random, bool fromSelected) const
    {
        return library_.PickJingle(counter, random, fromSelected);
    }
    void AutoProgram(int channel, int everySongs, int everySeconds, bool random, bool fromSelected)
    {
        library_.AutoProgram(channel, everySongs, everySeconds, random, fromSelected);
    }
    void PlayFirstJingleNow(int channel) { library_.PlayFirstJingleNow(channel); }
    void PlayStartupTab() { library_.PlayStartupTab(); }

    // The first show's set-up, once.
    void EnsureSetUp();
    bool IsSetUp() const { return !firstShow_; }
    bool EmergencyKeyInstalled() const;

    int ActiveIndex() const;
    void SetActiveIndex(int index);
    TabFolderPage* Page(int index) const;
    QTabWidget* PageControl() const { return PC; }
    QMenu* Menu() const { return PMFolders; }
    // The icon of a tab by its image index (seven icons; none beyond).
    QIcon TabIcon(int imageIndex) const;

    // The operator's commands, as the menu items give them.
    void PMFoldersPopup();
    void PMFoldersThemePFLClick();
    bool PMFolderNewAcceptText(const QString& text);
    bool PMFolderRenameAcceptText(const QString& text);
    void PMFolderDeleteClick();
    void PMFolderSelectAllClick();
    void PMFolderInsertDirectoryClick();
    void PMFolderInsertDirectoryWithSubdirsClick();
    void DeleteDirectoryClick(const QString& entry);
    void SetTabPosition(int tag);
    void PMFolderLookTabsMultilineClick();
    void ColumnsClick(int count);
    void PMFoldersLookDisplayThemeTagsClick();
    void PMFoldersLookDisplayFileExtensionsClick();
    void PMFoldersThemeInformationClick();
    void PMFoldersThemeSearchClick();
    void SendSelectedFiles(int channel);
    void SendDirectory(int channel);
    void SetAsMainWindowClick();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu();
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption, void (TFFolders::*handler)());
    QMenu* AddSubmenu(QMenu* menu, const QString& name, const QString& caption);
    void RunFirstShow();
    // The title in the window's language: at the first show and after "Set language".
    void ShowTitle();
    void InsertPage(int index);
    void RemovePage(int index);
    void MarkJinglesTab();
    void InsertDirectory(bool withSubfolders);
    const TOFileData* TheOneSelectedFile() const;
    bool AskToDelete(const QString& what);
    void ShowProgress();
    void HideProgress();
    void LoadingFinished();
    void ReportLeftOutNames();
    void ReportRefusedDirectory(const QString& folder);
    QString MessageText(const QString& id) const;
    QStringList TranslatableProperties() const;

    FolderLibrary library_;
    std::unique_ptr<EmergencyKeyHook> hook_;
    bool firstShow_ = true;
    bool startupTabWaits_ = false;
    QList<QIcon> IL;

    TLanguage* langFolders_ = nullptr;
    QTabWidget* PC = nullptr;
    QMenu* PMFolders = nullptr;
    QMenu* MRUListDirs = nullptr;
    QAction* PMFoldersThemePFL = nullptr;
    QAction* PMFoldersThemeInformation = nullptr;
    QAction* PMFoldersThemeSearch = nullptr;
    MenuEditItem* PMFolderNew = nullptr;
    MenuEditItem* PMFolderRename = nullptr;
    QAction* PMFolderLookTabsMultiline = nullptr;
    QAction* PMFoldersLookDisplayThemeTags = nullptr;
    QAction* PMFoldersLookDisplayFileExtensions = nullptr;
    QAction* PMSetAsMainWindow = nullptr;
};
