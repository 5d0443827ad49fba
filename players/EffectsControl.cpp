/*
 * Drives the effects window's effects on one channel through four FX handles: three parametric
 * equaliser bands and one reverb, plus three sample DSPs that are added and removed on demand.
 * OpenOnPlayingChannel calls ApplyEffects to create the handles, then sets every band to 0 dB and
 * turns the reverb off. Each bar handler reads the effect's current parameters into a member
 * record, changes one field and writes the record back. Every handler returns without effect while
 * the channel is not playing.
 */
#include "players/EffectsControl.h"

#include "core/audio/AudioEngine.h"
#include "core/audio/ChannelEffects.h"
#include "core/audio/ChannelPlayback.h"
#include "players/EffectsDsp.h"

namespace {
// Passed as the DSP priority to ChannelAddDSP; each of the three DSPs gets its own value.
constexpr int RotatePriority = 2;
constexpr int EchoPriority = 1;
constexpr int FlangerPriority = 0;
constexpr int EffectPriority = 1;

void ShowGetError()
{
    ShowBassError(QStringLiteral("Can not get parameters"));
}

void ShowSetError()
{
    ShowBassError(QStringLiteral("Can not set parameters"));
}
} // namespace

bool EffectsControl::Playing() const
{
    return ChannelIsPlaying(channel_);
}

void EffectsControl::OpenOnPlayingChannel()
{
    if (!Playing())
        return;
    ApplyEffects();
    // equaliser_ is not read back from an effect here. Gain and bandwidth are set once, and only
    // the centre changes per band, so each band gets the same gain and bandwidth.
    equaliser_.gain = 0.0f;
    equaliser_.bandwidth = OpenBandwidth;
    for (std::size_t band = 0; band < BandCentres.size(); ++band) {
        equaliser_.center = BandCentres[band];
        EffectSetParameters(effects_[band], equaliser_);
    }
    // The reverb is read first so that only the three fields below change.
    EffectGetParameters(effects_[ReverbIndex], reverb_);
    reverb_.reverbMix = ReverbOffMix;
    reverb_.reverbTime = OpenReverbTime;
    reverb_.highFreqRatio = OpenHighFreqRatio;
    EffectSetParameters(effects_[ReverbIndex], reverb_);
}

void EffectsControl::ApplyEffects()
{
    if (!shown_)
        return;
    // The order matches the handle indexes: 0 to 2 are the bands and 3 is ReverbIndex. On a
    // failure the handles already created stay, and the later ones keep their old values.
    const std::uint32_t types[] = {EffectParamEq, EffectParamEq, EffectParamEq, EffectReverb};
    for (std::size_t i = 0; i < effects_.size(); ++i) {
        effects_[i] = ChannelSetFX(channel_, types[i], EffectPriority);
        if (effects_[i] == 0) {
            ShowBassError(QStringLiteral("Can not set FX"));
            return;
        }
    }
}

void EffectsControl::BandChanged(int band, int position)
{
    if (!Playing() || band < 0 || band >= int(BandCentres.size()))
        return;
    const FxHandle fx = effects_[static_cast<std::size_t>(band)];
    if (!EffectGetParameters(fx, equaliser_)) {
        ShowGetError();
        return;
    }
    // For example, position 0 gives +15 dB, 15 gives 0 dB and 30 gives -15 dB.
    equaliser_.gain = static_cast<float>(BandNeutral - position);
    if (!EffectSetParameters(fx, equaliser_))
        ShowSetError();
}

float EffectsControl::ReverbMixOfPosition(int position)
{
    const float p = static_cast<float>(position);
    // For example, position 20 gives -0.012 × 8000 = -96 dB, 10 gives -12 dB and 0 gives 0 dB.
    return -0.012f * p * p * p;
}

std::optional<QString> EffectsControl::ReverbChanged(int position)
{
    if (!Playing())
        return std::nullopt;
    if (!EffectGetParameters(effects_[ReverbIndex], reverb_)) {
        ShowGetError();
        return std::nullopt;
    }
    reverb_.reverbMix = ReverbMixOfPosition(position);
    if (!EffectSetParameters(effects_[ReverbIndex], reverb_)) {
        ShowSetError();
        return std::nullopt;
    }
    // The label counts down from ReverbNone: position 5 shows "15".
    return QString::number(ReverbNone - position);
}

// The handle is written only on add, and removal uses the stored handle. While the channel is not
// playing, neither happens and the handle keeps its value.
void EffectsControl::SwitchDsp(DspHandle& handle, bool on, BassDspProc proc, int priority)
{
    if (!Playing())
        return;
    if (on)
        handle = ChannelAddDSP(channel_, proc, nullptr, priority);
    else
        ChannelRemoveDSP(channel_, handle);
}

void EffectsControl::RotateChanged(bool on)
{
    // The shared state is reset only when the DSP is about to be added, before any mixer call sees
    // it, so the effect starts from its initial values.
    if (on && Playing())
        SharedEffectsDspState().rotate.Reset();
    SwitchDsp(rotate_, on, RotateDSP, RotatePriority);
}

void EffectsControl::EchoChanged(bool on)
{
    if (on && Playing())
        SharedEffectsDspState().echo.Reset();
    SwitchDsp(echo_, on, EchoDSP, EchoPriority);
}

void EffectsControl::FlangerChanged(bool on)
{
    if (on && Playing())
        SharedEffectsDspState().flanger.Reset();
    SwitchDsp(flanger_, on, FlangerDSP, FlangerPriority);
}
