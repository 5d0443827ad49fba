#pragma once

#include "shell/SettingsStore.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class ChannelWindow;
class TFCombinations;
class TFFX;
class TFLineInEvent;
class TFNetRadio;
class TFNetURLData;
class TFPFLPlayer;
class TFSplash;

// The program's windows: one instance of each, created once at start in a
// fixed order and alive until the program ends. The first one created is the
// main window; closing it ends the program.
class ProgramWindows : public QObject {
    Q_OBJECT
public:
    ProgramWindows();
    ~ProgramWindows() override;

    // Shows the splash window while the program starts; the first settings
    // load (or a start without a settings window) ends it.
    void ShowSplash();
    // Creates every window in the program's order (see the .cpp), then ends
    // the start-up: the splash goes, and a plain title window stands in while
    // no window of the program can be shown.
    void CreateWindows();
    QWidget* MainWindow() const;
    // Brings the program to the front, restored when minimised.
    void RaiseMainWindow();
    // Another start of the program handed a file over (empty: it only asked to
    // bring the program to the front). The file is logged and waits for channel 1.
    void ReceiveHandOver(const QString& path);

private:
    template <typename Form>
    Form* Create()
    {
        auto* instance = new Form();
        windows_.emplace_back(instance);
        return instance;
    }
    void InstallMachine();
    void PlaceChannel(ChannelWindow* channel, PlacedWindow place);
    void PlaceCombinations(TFCombinations* window);
    static void ForgetCombinations();
    void PlaceLineInDialog(TFLineInEvent* lineIn);
    void PlaceStreamDialog(TFNetURLData* stream);
    void PlacePFLPlayer(TFPFLPlayer* pfl);
    void PlaceEffects(TFFX* effects);
    void PlaceStreamStatus(TFNetRadio* status);
    void SetUpSettingsWindow();
    void TileChannelWindows();
    void ShowScheduler();
    void CloseSplash();
    void OpenLogWithoutLogin();
    void FinishStartUp();

    std::vector<std::unique_ptr<QWidget>> windows_;
    std::unique_ptr<QWidget> standIn_;
    std::unique_ptr<TFSplash> splash_;
};
