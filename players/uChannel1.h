#pragma once

#include "players/ChannelWindow.h"

#include <QStringList>

// Channel 1's window. Besides what every channel window does, it takes the
// files handed to the program from outside (its command line, a second start
// of the program) into its list. The start-up makes the one instance
// (FChannel1) and registers it as the program's ChannelWindows[1].
class TFChannel1 : public ChannelWindow {
    Q_OBJECT
public:
    explicit TFChannel1(QWidget* parent = nullptr);

    // From now on files handed over are taken at once; those waiting are taken now.
    void StartTakingHandOvers();
    // Takes the files that wait for channel 1, once it takes hand-overs.
    void TakeHandOvers();

private:
    bool takingHandOvers_ = false;
};

// Runs the first-show set-up of every registered channel window that has not been shown.
void SetUpChannelWindows();

// Saves the tren blocks of every channel window (their places and lists); each
// block whose list could not be written is reported. False when one could not.
bool SaveChannelTrenBlocks();

// A registered channel window's tren block 1..8: its caption and its files in
// order; false when the channel or the block does not exist (yet).
bool ChannelTrenBlock(int channel, int block, QString& caption, QStringList& files);

// Called once the first settings load is done: every channel window is set up
// (SetUpChannelWindows), the file given on the program's command line (the
// first argument after the program's own name) goes to channel 1, and channel
// 1's window (when registered) takes hand-overs from now on.
void OpenCommandLineFile(const QStringList& arguments);
