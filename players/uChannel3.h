#pragma once

#include "players/ChannelWindow.h"

// Channel 3's window.
class TFChannel3 : public ChannelWindow {
    Q_OBJECT
public:
    explicit TFChannel3(Dependencies dependencies = {}, QWidget* parent = nullptr);
    ~TFChannel3() override;
};

// The one channel 3 window, made at start-up.
extern TFChannel3* FChannel3;
