#pragma once

#include "players/ChannelWindow.h"

#include <QStringList>

// Channel 1's window. Besides what every channel window does, it takes the
// files handed to the program from outside (its command line, a second start
// of the program) into its list.
class TFChannel1 : public ChannelWindow {
    Q_OBJECT
public:
    explicit TFChannel1(Dependencies dependencies = {}, QWidget* parent = nullptr);
    ~TFChannel1() override;

    // From now on files handed over are taken at once; those waiting are taken now.
    void StartTakingHandOvers();
    // Takes the files that wait for channel 1, once it takes hand-overs.
    void TakeHandOvers();

private:
    bool takingHandOvers_ = false;
};

// The one channel 1 window, made at start-up.
extern TFChannel1* FChannel1;

// Runs the first-show set-up of every channel window that has not been shown.
void SetUpChannelWindows();

// Saves the tren blocks of every channel window (their places and lists); the
// names of the blocks whose list could not be written.
QStringList SaveChannelTrenBlocks();

// Called once the first settings load is done: every channel window is set up
// (SetUpChannelWindows), the file given on the program's command line (the
// first argument after the program's own name) goes to channel 1, and channel
// 1 takes hand-overs from now on.
void OpenCommandLineFile(const QStringList& arguments);
