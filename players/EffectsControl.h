#pragma once

#include "core/audio/uxBass.h"

#include <QString>
#include <array>
#include <optional>

// What the effects window does to its channel: three equaliser bands and a reverb on the channel's current stream,
// and the program's rotate, echo and flanger DSPs. The window shows the controls and forwards each change here.
// Every change does nothing unless the channel plays; library failures show the audio error box and leave the
// effect as it was. Thread: main thread.
class EffectsControl {
public:
    static constexpr std::array<float, 3> BandCentres{125.0f, 1000.0f, 8000.0f};
    static constexpr int BandNeutral = 15; // bar position of 0 dB; gain = 15 - position
    static constexpr int ReverbNone = 20;  // bar position of no reverb
    static constexpr float OpenBandwidth = 18.0f;
    static constexpr float ReverbOffMix = -96.0f;
    static constexpr float OpenReverbTime = 1200.0f;
    static constexpr float OpenHighFreqRatio = 0.1f;

    int Channel() const { return channel_; }
    void SetChannel(int channel) { channel_ = channel; }
    bool Shown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }

    // The window opened on a playing channel: effects on its stream, every band at 0 dB, the reverb off.
    void OpenOnPlayingChannel();
    // While the window is shown: three equaliser bands and a reverb on the channel's current stream, with their
    // default parameters. Stops at the first failure ("Can not set FX").
    void ApplyEffects();

    // Bar changes. The reverb gives the label's new text on success.
    void BandChanged(int band, int position);
    std::optional<QString> ReverbChanged(int position);
    void RotateChanged(bool on);
    void EchoChanged(bool on);
    void FlangerChanged(bool on);

    // The reverb mix in dB of a bar position: -0.012 x P³ (20 gives -96 dB, 0 gives 0 dB).
    static float ReverbMixOfPosition(int position);

    FxHandle BandHandle(int band) const { return effects_[static_cast<std::size_t>(band)]; }
    FxHandle ReverbHandle() const { return effects_[ReverbIndex]; }

private:
    static constexpr std::size_t ReverbIndex = 3;
    bool Playing() const;
    void SwitchDsp(DspHandle& handle, bool on, BassDspProc proc, int priority);

    bool shown_ = false;
    int channel_ = 1;
    BassParamEqParameters equaliser_;
    BassReverbParameters reverb_;
    std::array<FxHandle, 4> effects_{};
    DspHandle rotate_ = 0;
    DspHandle echo_ = 0;
    DspHandle flanger_ = 0;
};
