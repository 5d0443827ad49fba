#pragma once

#include "library/CombinationsEditor.h"

#include <QWidget>

class CombinationsTreeView;
class QAction;
class QLineEdit;
class QMenu;
class TLanguage;

// The combinations window: the tree of "combinations.dat" with its popup
// menu. It shows the editor's tree and forwards the operator's commands to
// it; the editor (and so the services the channels call) exists from the
// window's creation on, whether or not the window was ever shown. The
// start-up makes the one instance and registers it as the program's
// FCombinations.
class TFCombinations : public QWidget {
    Q_OBJECT
public:
    explicit TFCombinations(QWidget* parent = nullptr);
    ~TFCombinations() override;

    CombinationsEditor& Editor() { return editor_; }
    CombinationsTreeView* Tree() const { return TVCombinaciones; }
    TLanguage* LangCombinations() const { return langCombinations_; }
    QMenu* PopupMenu() const { return PMCombinaciones; }

    // The tree's font and background from the "combinations" style.
    void ApplyStyle();
    // Saves the tree when the combinations file is named (the settings save).
    bool SaveIfNamed() { return editor_.SaveIfNamed(); }
    // The program runs the editor inside itself: mode 0, the only one it uses.
    void SetRunMode(int mode) { runMode_ = mode; }
    int RunMode() const { return runMode_; }
    // The caption with the window's name, as the first show sets it.
    QString BaseCaption() const;
    // The caption in the window's language: at the first show and after "Set language".
    void ShowTitle();

    // The popup as it opens now: items shown and hidden for the selection.
    void PreparePopup();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenu();
    QAction* AddItem(QMenu* menu, const char* name, const char* caption, void (TFCombinations::*handler)());
    QMenu* AddSubmenu(QMenu* menu, const char* name, const char* caption);
    void AddEmitItems(QMenu* sendMenu, const char* prefix);
    void BuildNewItem(QMenu* menu);
    void RunFirstShow();
    QStringList TranslatableProperties() const;
    QString MessageText(const QString& id) const;

    void PMCombinationsNewAcceptText();
    void PMCombinationsDeleteClick();
    void PMCombinationsRandomClick();
    void PMThemesPFLClick();
    void PMThemesAddClick();
    void PMThemesAddDirectoryClick();
    void PMThemesAddDirectoryWithSubdirsClick();
    void PMThemesSearchClick();
    void PMThemesInformationClick();
    void PMCutClick();
    void PMPasteClick();
    void PMCopyClick();
    void PMUnselectClick();
    void PMShowCombinationsOnlyClick();
    void PMExpandAllClick();
    void PMCollapseAllClick();
    void PMReloadAllClick();
    void PMSaveToDiskClick();
    void PMSetAsMainWindowClick();

    CombinationsEditor editor_;
    bool firstShow_ = true;
    // The combinations file was read again from the disk: the caption says so.
    bool reloaded_ = false;
    int runMode_ = 0;
    TLanguage* langCombinations_ = nullptr;
    CombinationsTreeView* TVCombinaciones = nullptr;
    QMenu* PMCombinaciones = nullptr;
    QLineEdit* newName_ = nullptr;
    QAction* setAsMainWindow_ = nullptr;
};
