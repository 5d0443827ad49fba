#pragma once

#include "players/ChannelWindow.h"

// Channel 2's window.
class TFChannel2 : public ChannelWindow {
    Q_OBJECT
public:
    explicit TFChannel2(Dependencies dependencies = {}, QWidget* parent = nullptr);
    ~TFChannel2() override;
};

// The one channel 2 window, made at start-up.
extern TFChannel2* FChannel2;
