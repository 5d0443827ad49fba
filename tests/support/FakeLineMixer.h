#pragma once

#include "core/audio/MixerInputs.h"
#include "core/audio/SourceLineMixer.h"

#include <vector>

// One sound card whose mixer has a microphone and a line input, kept in
// memory: it remembers whether each is heard and how often the line was
// switched, so a test sees what a channel did to the card.
class FakeLineMixer : public SourceLineMixer {
public:
    QString product;
    std::vector<MixerLineInfo> lines{{LineComponentMicrophone, "Mic"}, {LineComponentLine, "Line"}};
    bool micOn = false;
    bool lineOn = false;
    int switches = 0; // of the line input

    int MixerCount() const override { return 1; }
    void SelectMixer(int) override {}
    QString ProductName() const override { return product; }
    int SourceLineCount(int) const override { return int(lines.size()); }
    MixerLineInfo SourceLine(int, int line) const override { return lines[size_t(line)]; }
    void SetLineMute(int, int line, bool mute) override
    {
        if (line == 0) {
            micOn = !mute;
            return;
        }
        if (line == 1) {
            lineOn = !mute;
            ++switches;
        }
    }
};
