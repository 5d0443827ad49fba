#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class AudioMixer;

// The program's windows: one instance of each, created once at start in a
// fixed order and alive until the program ends. The first one created is the
// main window; closing it ends the program.
class ProgramWindows : public QObject {
    Q_OBJECT
public:
    ProgramWindows();
    ~ProgramWindows() override;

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
    Form* Create(Form*& instance)
    {
        instance = new Form();
        windows_.emplace_back(instance);
        return instance;
    }
    void OpenLogWithoutLogin();
    void OpenMachineMixers();
    void LinkLibraryWindows();
    void FinishStartUp();

    // The machine's mixers, when the registry had none; they outlive every window.
    std::unique_ptr<AudioMixer> machineMixers_;
    std::vector<std::unique_ptr<QWidget>> windows_;
    std::unique_ptr<QWidget> standIn_;
};
