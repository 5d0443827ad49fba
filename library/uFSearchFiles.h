#pragma once

#include <QWidget>

class FileSearch;
class QAction;
class QCheckBox;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStatusBar;
class TLanguage;

// The file search window: media files found by file mask below a start
// folder, listed by full path. The operator drags them from the list onto a
// channel, a tren block or the combinations, or sends them to a channel from
// the list's menu.
class TFSearchFiles : public QWidget {
    Q_OBJECT
public:
    explicit TFSearchFiles(QWidget* parent = nullptr);

    FileSearch& Search() { return *search_; }
    TLanguage* Lang() const { return lang_; }
    // The start folder, which the settings keep for the next start. Before
    // the window's first show it offers none yet: the one the settings read.
    QString GetInitialPath() const;
    // Shown when hidden (restored when minimised), hidden when shown.
    void ToggleVisible();
    // Shown, restored when minimised, in front of the other windows.
    void ShowInFront();

    void BInitialPathClick();
    void BSearchClick();
    void BStopClick();
    // Appends the selected results, in list order, to a channel (1..3).
    void SendSelectedToChannel(int channel);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    // The title in the window's language: at the first show and after "Set language".
    void ShowTitle();
    void BuildListMenu();
    void ShowBusy(bool busy);
    QStringList TranslatableProperties() const;

    FileSearch* search_ = nullptr;
    bool firstShow_ = true;
    TLanguage* lang_ = nullptr;
    QPushButton* BInitialPath = nullptr;
    QLineEdit* EInitialPath = nullptr;
    QLineEdit* EFileMask = nullptr;
    QCheckBox* CBSearchSubfolders = nullptr;
    QPushButton* BSearch = nullptr;
    QPushButton* BStop = nullptr;
    QListView* LBSearchFiles = nullptr;
    QStatusBar* SB = nullptr;
    QMenu* PMSearchFiles = nullptr;
};
