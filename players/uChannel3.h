#pragma once

#include "players/ChannelWindow.h"

// Channel 3's window. The start-up makes the one instance (FChannel3) and
// registers it as the program's ChannelWindows[3].
class TFChannel3 : public ChannelWindow {
    Q_OBJECT
public:
    explicit TFChannel3(QWidget* parent = nullptr);
};
