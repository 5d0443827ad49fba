#pragma once

#include "players/ChannelWindow.h"

// Channel 2's window. The start-up makes the one instance (FChannel2) and
// registers it as the program's ChannelWindows[2].
class TFChannel2 : public ChannelWindow {
    Q_OBJECT
public:
    explicit TFChannel2(QWidget* parent = nullptr);
};
