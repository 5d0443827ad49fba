/*
 * In-memory mixers for tests: SoundCard builds one device of two destinations, Find turns a
 * (mixer, destination, component) triple into a line or null, and the readers copy what the lines
 * hold into the AudioMixer types. The program's writes go through SetLineVolume and SetLineMute,
 * which count in Writes, while ChangeOutside edits a line without counting. Both kinds end in
 * Announce, which queues ControlChanged so that it reaches listeners only from the event loop.
 */
#include "tests/support/FakeAudioMixer.h"

#include <algorithm>

namespace {

// Each capability adds one control named after the line: Master with volume and mute gets Master
// Volume, then Master Mute.
FakeAudioMixer::Line MakeLine(const QString& name, std::uint32_t type, const QString& target, std::uint32_t targetType,
                              bool volume, bool mute)
{
    FakeAudioMixer::Line line;
    line.Data.Name = name;
    line.Data.ComponentType = type;
    line.Data.TargetName = target;
    line.Data.TargetType = targetType;
    line.HasVolume = volume;
    line.HasMute = mute;
    if (volume)
        line.Data.Controls.push_back({name + QStringLiteral(" Volume"), MixerControlVolume});
    if (mute)
        line.Data.Controls.push_back({name + QStringLiteral(" Mute"), MixerControlMute});
    return line;
}

} // namespace

FakeAudioMixer::Device FakeAudioMixer::SoundCard(const QString& product)
{
    Device card;
    card.Product = product;
    Destination speakers;
    speakers.Own =
        MakeLine(QStringLiteral("Master"), MixerDestinationSpeakers, product, MixerTargetWaveOut, true, true);
    speakers.Connections = {
        MakeLine(QStringLiteral("Line"), 4098, product, MixerTargetUndefined, true, true),
        MakeLine(QStringLiteral("Mic"), 4099, product, MixerTargetUndefined, true, true),
        MakeLine(QStringLiteral("PCM"), MixerSourceWaveOut, product, MixerTargetWaveOut, true, false),
    };
    Destination recording;
    recording.Own =
        MakeLine(QStringLiteral("Capture"), MixerDestinationRecording, product, MixerTargetWaveIn, true, false);
    // The recording line's own controls become Capture Volume, then Recording Source.
    recording.Own.Data.Controls.push_back({QStringLiteral("Recording Source"), MixerControlMixer});
    recording.Connections = {
        MakeLine(QStringLiteral("Line"), 4098, product, MixerTargetUndefined, true, true),
        MakeLine(QStringLiteral("Mic"), 4099, product, MixerTargetUndefined, true, true),
    };
    // Destination 0 is the speakers and 1 the recording, the indices that Find and the writers
    // take.
    card.Destinations = {speakers, recording};
    return card;
}

// Component -1 means the destination's own line and 0 upward its connections; any index out of
// range gives null. With SoundCard's device at mixer 0, (0, 1, -1) is Capture and (0, 1, 1) is its
// Mic.
FakeAudioMixer::Line* FakeAudioMixer::Find(int mixer, int destination, int component)
{
    if (mixer < 0 || mixer >= int(Devices.size()))
        return nullptr;
    std::vector<Destination>& destinations = Devices[size_t(mixer)].Destinations;
    if (destination < 0 || destination >= int(destinations.size()))
        return nullptr;
    Destination& d = destinations[size_t(destination)];
    if (component == -1)
        return &d.Own;
    if (component < 0 || component >= int(d.Connections.size()))
        return nullptr;
    return &d.Connections[size_t(component)];
}

const FakeAudioMixer::Line* FakeAudioMixer::Find(int mixer, int destination, int component) const
{
    return const_cast<FakeAudioMixer*>(this)->Find(mixer, destination, component);
}

void FakeAudioMixer::ChangeOutside(int mixer, int destination, int component, const std::function<void(Line&)>& change)
{
    // An unknown line changes nothing and announces nothing.
    if (Line* line = Find(mixer, destination, component)) {
        change(*line);
        Announce(mixer);
    }
}

QString FakeAudioMixer::ProductName(int mixer) const
{
    return mixer >= 0 && mixer < int(Devices.size()) ? Devices[size_t(mixer)].Product : QString();
}

std::vector<MixerDestination> FakeAudioMixer::Destinations(int mixer) const
{
    std::vector<MixerDestination> result;
    if (mixer < 0 || mixer >= int(Devices.size()))
        return result;
    for (const Destination& d : Devices[size_t(mixer)].Destinations) {
        MixerDestination destination;
        destination.Line = d.Own.Data;
        for (const Line& c : d.Connections)
            destination.Connections.push_back(c.Data);
        result.push_back(destination);
    }
    return result;
}

MixerLineLevel FakeAudioMixer::LineLevel(int mixer, int destination, int component) const
{
    const Line* line = Find(mixer, destination, component);
    if (!line)
        return {};
    MixerLineLevel level;
    level.CanSetVolume = line->HasVolume;
    // A line without volume reads 0 on both sides, and one without mute reads unmuted, whatever
    // its fields hold.
    level.Left = line->HasVolume ? line->Left : 0;
    level.Right = line->HasVolume ? line->Right : 0;
    level.CanSetMute = line->HasMute;
    level.Mute = line->HasMute && line->Mute;
    return level;
}

bool FakeAudioMixer::SetLineVolume(int mixer, int destination, int component, int left, int right)
{
    Line* line = Find(mixer, destination, component);
    if (!line || !line->HasVolume)
        return false;
    // Out-of-range levels are clamped, not refused: -5 becomes 0.
    line->Left = std::clamp(left, 0, MixerFullScale);
    line->Right = std::clamp(right, 0, MixerFullScale);
    ++Writes;
    Announce(mixer);
    return true;
}

bool FakeAudioMixer::SetLineMute(int mixer, int destination, int component, bool mute)
{
    Line* line = Find(mixer, destination, component);
    if (!line || !line->HasMute)
        return false;
    // Setting the same state again still counts and announces.
    line->Mute = mute;
    ++Writes;
    Announce(mixer);
    return true;
}

void FakeAudioMixer::Announce(int mixer)
{
    // Queued, so a listener hears of the write only after the caller returns to the event loop,
    // once per write.
    QMetaObject::invokeMethod(
        this, [this, mixer] { emit ControlChanged(mixer); }, Qt::QueuedConnection);
}
