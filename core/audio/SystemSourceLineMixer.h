#pragma once

#include "core/audio/SourceLineMixer.h"

#include <memory>

// The machine's mixers for the channel windows. The output devices are known
// only after the first settings load, so the ALSA mixers are opened at the
// first switch of an input, for the devices known then.
class SystemSourceLineMixer : public SourceLineMixer {
public:
    SystemSourceLineMixer();
    ~SystemSourceLineMixer() override;

    int MixerCount() const override;
    void SelectMixer(int index) override;
    QString ProductName() const override;
    int SourceLineCount(int destination) const override;
    MixerLineInfo SourceLine(int destination, int line) const override;
    void SetLineMute(int destination, int line, bool mute) override;
    void ReportNoLine(int kind) override;

    // The one the channel windows share.
    static SystemSourceLineMixer& Shared();

private:
    SourceLineMixer& Mixer() const;

    mutable std::unique_ptr<SourceLineMixer> mixer_;
};
