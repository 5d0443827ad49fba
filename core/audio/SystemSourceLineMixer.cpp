/*
 * Forwards every mixer call to one ALSA mixer, made on first use for the output device names known
 * at that moment; devices listed later are not seen by it.
 */
#include "core/audio/SystemSourceLineMixer.h"

#include "core/audio/AlsaSourceLineMixer.h"
#include "core/audio/SoundDevices.h"

#include <QStringList>

SystemSourceLineMixer::SystemSourceLineMixer() = default;
SystemSourceLineMixer::~SystemSourceLineMixer() = default;

SystemSourceLineMixer& SystemSourceLineMixer::Shared()
{
    // A function-local static, made on the first call and shared by all callers.
    static SystemSourceLineMixer mixer;
    return mixer;
}

SourceLineMixer& SystemSourceLineMixer::Mixer() const
{
    // mixer_ is mutable so that the const queries can create it too; every call after the first
    // reuses the same mixer.
    if (!mixer_) {
        QStringList names;
        ListDeviceNames(OutputDevices, names);
        mixer_ = std::make_unique<AlsaSourceLineMixer>(names);
    }
    return *mixer_;
}

int SystemSourceLineMixer::MixerCount() const
{
    return Mixer().MixerCount();
}

void SystemSourceLineMixer::SelectMixer(int index)
{
    Mixer().SelectMixer(index);
}

QString SystemSourceLineMixer::ProductName() const
{
    return Mixer().ProductName();
}

int SystemSourceLineMixer::SourceLineCount(int destination) const
{
    return Mixer().SourceLineCount(destination);
}

MixerLineInfo SystemSourceLineMixer::SourceLine(int destination, int line) const
{
    return Mixer().SourceLine(destination, line);
}

void SystemSourceLineMixer::SetLineMute(int destination, int line, bool mute)
{
    Mixer().SetLineMute(destination, line, mute);
}

void SystemSourceLineMixer::ReportNoLine(int kind)
{
    Mixer().ReportNoLine(kind);
}
