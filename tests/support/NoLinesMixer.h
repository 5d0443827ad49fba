#pragma once

#include "core/audio/SourceLineMixer.h"

// A machine without mixers: no input line to switch, so a channel window made
// in a test never reaches the real cards.
class NoLinesMixer : public SourceLineMixer {
public:
    int MixerCount() const override { return 0; }
    void SelectMixer(int) override {}
    QString ProductName() const override { return {}; }
    int SourceLineCount(int) const override { return 0; }
    MixerLineInfo SourceLine(int, int) const override { return {}; }
    void SetLineMute(int, int, bool) override {}
};
