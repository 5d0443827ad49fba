#pragma once

#include "shell/WindowsBar.h"
#include "shell/WindowsMinimisedTogether.h"

#include <QWidget>
#include <map>

class QLineEdit;
class QMenu;
class QAction;
class QLabel;
class QSpinBox;
class QToolButton;
class TLanguage;
class BarUserLabel;

// The windows bar: a thin, borderless, stay-on-top strip of small buttons at
// one edge of the screen. Each button shows or hides one of the program's
// windows, two arrange the big windows around the main window, the others
// save the settings, reload the folders, change the user, open the
// visualisation, start an outside program and open the auto-programming
// popup. A label shows the user logged in. The layout work lives in
// WindowsBar; this window shows it and passes the operator's commands on.
// The start-up makes the one instance and registers it as FWindowsBar.
class TFWindowsBar : public QWidget {
    Q_OBJECT
public:
    explicit TFWindowsBar(QWidget* parent = nullptr);

    WindowsBar& Bar() { return bar_; }
    TLanguage* LangWindowsBar() const { return lang_; }

    // The calls of the settings window.
    void SetBarPosition(int position) { bar_.SetBarPosition(position); }
    int GetBarPosition() const { return bar_.GetBarPosition(); }
    void SetArrangement(int mode) { bar_.SetArrangement(mode); }
    void TileWindows() { bar_.TileWindows(); }
    void CascadeWindows() { bar_.CascadeWindows(); }
    // The user logged in, between blanks (two blanks when nobody is).
    void ShowUserName();
    QString UserNameShown() const;

    // The operator's commands.
    void ToggleWindow(PlacedWindow which);
    void BSearchClick();
    void BWeatherClick();
    void BGoZelmarClick();
    void BSaveClick();
    void BReloadFilesInFoldersClick();
    void BReloadFilesInOneFolderClick();
    void BChangeUserClick();
    void BVisualizationClick();
    void BHalvoricClick();
    void BMinimizeClick();
    void BCloseClick();
    void BAutoInsertClick();
    // The auto-programming popup's edit items: true when the text was taken.
    bool PMInsertIndicativosEverySongsAcceptText(const QString& text);
    bool PMInsertIndicativosEverySecondsAcceptText(const QString& text);

    QMenu* EdgeMenu() const { return PM; }
    QMenu* AutoProgrammingMenu() const { return PMIndicativos; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* AddButton(const QString& name, int slot, const QString& glyph, const QString& hint);
    void BuildControls();
    void BuildEdgeMenu();
    void BuildAutoProgrammingMenu();
    void LayOut(const QRect& rect, bool row);
    bool AcceptAutoProgramming(QLineEdit* edit, bool songs, const QString& text);
    QStringList TranslatableProperties() const;

    WindowsBar bar_;
    WindowsMinimisedTogether minimised_;
    bool firstShow_ = true;
    TLanguage* lang_ = nullptr;
    QWidget* PMain = nullptr;
    QLabel* LMenu = nullptr;
    BarUserLabel* LMDLUser = nullptr;
    QToolButton* BMinimize = nullptr;
    QToolButton* BClose = nullptr;
    std::map<QWidget*, int> slots_;
    QMenu* PM = nullptr;
    QMenu* PMIndicativos = nullptr;
    QLineEdit* PMInsertIndicativosEverySongs = nullptr;
    QLineEdit* PMInsertIndicativosEverySeconds = nullptr;
    QAction* PMIndicativoRandom = nullptr;
    QAction* PMIndicativoFromSelectedThemes = nullptr;
    QSpinBox* TBXSEChannel = nullptr;
};
