#pragma once

#include "core/Program.h"
#include "shell/SettingsStore.h"
#include "shell/uMainZelmar.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class AudioMixer;
class ChannelWindow;
class TFCombinations;
class TFFX;
class TFLineInEvent;
class TFNetRadio;
class TFNetURLData;
class TFPFLPlayer;
class TFFolders;
class TFSplash;
class TFUserPassword;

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
    // Creates every window in the program's order (see the .cpp), then shows
    // the login window, the main one.
    void CreateWindows();
    // The login window; closing it ends the program.
    QWidget* MainWindow() const;
    // Brings the program to the front, restored when minimised.
    void RaiseMainWindow();
    // Another start of the program handed a file over (empty: it only asked to
    // bring the program to the front). The file is logged and waits for channel 1.
    void ReceiveHandOver(const QString& path);
    // The desktop queued files ([Open("file")] macros): each is logged and
    // waits for channel 1, which only appends them.
    void ReceiveMacros(const QString& macros);
    // The desktop queued one file that no macro can carry: the same as a macro's file.
    void ReceiveQueuedFile(const QString& path);

private:
    template <typename Form>
    Form* Create()
    {
        auto* instance = new Form();
        // The operator reads a window's hints while working in another one:
        // they show whichever window is the active one, as the bar's do.
        instance->setAttribute(Qt::WA_AlwaysShowToolTips);
        windows_.emplace_back(instance);
        return instance;
    }
    // A window whose place and visibility the settings keep.
    template <typename Form>
    Form* Place(Form* window, PlacedWindow place)
    {
        if (TheProgram().FMainZelmar)
            TheProgram().FMainZelmar->Settings().SetPlacedWindow(place, window);
        return window;
    }
    void InstallMachine();
    void PlaceChannel(ChannelWindow* channel, PlacedWindow place);
    void PlaceCombinations(TFCombinations* window);
    static void ForgetCombinations();
    void PlaceLineInDialog(TFLineInEvent* lineIn);
    void PlaceStreamDialog(TFNetURLData* stream);
    void PlacePFLPlayer(TFPFLPlayer* pfl);
    void PlaceEffects(TFFX* effects);
    void PlaceStreamStatus(TFNetRadio* status, const TFPFLPlayer* pfl);
    void PlaceFolders(TFFolders* folders);
    void SetUpSettingsWindow();
    void CloseSplash();
    void LinkLibraryWindows();
    void FinishStartUp();
    static void LogHandOver(const QString& path);

    // The machine's mixers, when the registry had none; they outlive every window.
    std::unique_ptr<AudioMixer> machineMixers_;
    std::vector<std::unique_ptr<QWidget>> windows_;
    TFUserPassword* login_ = nullptr;
    std::unique_ptr<TFSplash> splash_;
};
