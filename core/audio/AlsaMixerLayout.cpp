/*
 * Turns a card's element descriptions into the program's mixer shape: a speakers destination and a
 * recording destination, each present only when the card has elements for it. Beside each
 * destination it keeps a list of AlsaLineElement entries, the first for the destination line
 * itself and the rest for its connections in order. Line reads that list with component -1 for the
 * destination. It also maps element names to source types and converts between ALSA raw volumes
 * and the program's level scale.
 */
#include "core/audio/AlsaMixerLayout.h"

#include "core/audio/AlsaSourceLineMixer.h"

#include <algorithm>
#include <cmath>

namespace {

// The elements that carry a card's master volume, in order of preference.
const char* const MasterElements[] = {"Master", "PCM"};
const QString CaptureElement = QStringLiteral("Capture");

// Index 0 keeps the bare name; any other index is appended, e.g. "Mic" with index 1 becomes "Mic
// 1", so elements sharing a name stay apart.
QString LineName(const AlsaElementInfo& element)
{
    return element.Index == 0 ? element.Name : element.Name + QLatin1Char(' ') + QString::number(element.Index);
}

bool IsPlayback(const AlsaElementInfo& e)
{
    return e.PlaybackVolume || e.PlaybackSwitch;
}

bool IsCapture(const AlsaElementInfo& e)
{
    return e.CaptureVolume || e.CaptureSwitch;
}

// Only a wave-out source gets a target type; every other source stays undefined.
std::uint32_t TargetTypeOfSource(std::uint32_t componentType)
{
    return componentType == MixerSourceWaveOut ? MixerTargetWaveOut : MixerTargetUndefined;
}

MixerLineData PlaybackLine(const AlsaElementInfo& e, std::uint32_t type, const QString& cardName)
{
    MixerLineData line{LineName(e), type, cardName, TargetTypeOfSource(type), {}};
    if (e.PlaybackVolume)
        line.Controls.push_back({line.Name + QStringLiteral(" Volume"), MixerControlVolume});
    if (e.PlaybackSwitch)
        line.Controls.push_back({line.Name + QStringLiteral(" Mute"), MixerControlMute});
    return line;
}

// The first preferred name with index 0 and a playback volume wins, Master before PCM; otherwise
// the first element with any playback control; -1 when the card has none.
int FindMaster(const std::vector<AlsaElementInfo>& elements)
{
    for (const char* name : MasterElements) {
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (elements[i].Index == 0 && elements[i].Name == QLatin1String(name) && elements[i].PlaybackVolume)
                return int(i);
        }
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (IsPlayback(elements[i]))
            return int(i);
    }
    return -1;
}

// The master element becomes the speakers line, forced to a wave-out target, and every other
// playback element a connection; the entry list starts with the master and follows the connections
// one for one.
void AddSpeakers(const std::vector<AlsaElementInfo>& elements, const QString& cardName, AlsaMixerLayout& layout)
{
    const int master = FindMaster(elements);
    if (master < 0)
        return;
    MixerDestination speakers;
    speakers.Line = PlaybackLine(elements[size_t(master)], MixerDestinationSpeakers, cardName);
    speakers.Line.TargetType = MixerTargetWaveOut;
    std::vector<AlsaLineElement> lines{{master, false, false}};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (int(i) == master || !IsPlayback(elements[i]))
            continue;
        speakers.Connections.push_back(PlaybackLine(elements[i], SourceTypeOfElement(elements[i].Name), cardName));
        lines.push_back({int(i), false, false});
    }
    layout.Destinations.push_back(speakers);
    layout.Elements.push_back(lines);
}

// The recording line starts with no element (-1) and takes the first "Capture" element of index 0
// for its own volume and mute; each other capture element becomes a connection offering only a
// volume control.
void AddRecording(const std::vector<AlsaElementInfo>& elements, const QString& cardName, AlsaMixerLayout& layout)
{
    MixerDestination recording;
    recording.Line = {CaptureElement, MixerDestinationRecording, cardName, MixerTargetWaveIn, {}};
    std::vector<AlsaLineElement> lines{{-1, true, false}};
    std::vector<MixerControlInfo> selectors;
    bool selectable = false;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const AlsaElementInfo& e = elements[i];
        // Enumerated capture selectors become mux controls whether or not the element also has a
        // capture volume or switch.
        if (e.CaptureEnumerated)
            selectors.push_back({LineName(e), MixerControlMux});
        if (!IsCapture(e))
            continue;
        if (e.Name == CaptureElement && e.Index == 0 && lines[0].Element < 0) {
            lines[0].Element = int(i);
            if (e.CaptureVolume)
                recording.Line.Controls.push_back({CaptureElement + QStringLiteral(" Volume"), MixerControlVolume});
            if (e.CaptureSwitch)
                recording.Line.Controls.push_back({CaptureElement + QStringLiteral(" Mute"), MixerControlMute});
            continue;
        }
        const std::uint32_t type = SourceTypeOfElement(e.Name);
        MixerLineData line{LineName(e), type, cardName, TargetTypeOfSource(type), {}};
        if (e.CaptureVolume)
            line.Controls.push_back({line.Name + QStringLiteral(" Volume"), MixerControlVolume});
        // Any connection with a capture switch adds a single "Recording Source" mixer control.
        selectable = selectable || e.CaptureSwitch;
        recording.Connections.push_back(line);
        lines.push_back({int(i), true, true});
    }
    // No recording destination without a Capture element or some other capture element; a selector
    // alone is not enough.
    if (lines[0].Element < 0 && recording.Connections.empty())
        return;
    if (selectable)
        selectors.push_back({QStringLiteral("Recording Source"), MixerControlMixer});
    // Selectors come after the Capture line's own volume and mute controls.
    recording.Line.Controls.insert(recording.Line.Controls.end(), selectors.begin(), selectors.end());
    layout.Destinations.push_back(recording);
    layout.Elements.push_back(lines);
}

} // namespace

// Component -1 is the destination line at position 0 and component n its n-th connection at n+1,
// e.g. component 2 gives position 3; any value out of range gives null.
const AlsaLineElement* AlsaMixerLayout::Line(int destination, int component) const
{
    if (destination < 0 || destination >= int(Elements.size()))
        return nullptr;
    const std::vector<AlsaLineElement>& lines = Elements[size_t(destination)];
    const int at = component + 1;
    if (at < 0 || at >= int(lines.size()))
        return nullptr;
    return &lines[size_t(at)];
}

AlsaMixerLayout LayOutAlsaMixer(const std::vector<AlsaElementInfo>& elements, const QString& cardName)
{
    AlsaMixerLayout layout;
    // Speakers are added first, so when both exist speakers is destination 0 and recording 1;
    // without speakers, recording is 0.
    AddSpeakers(elements, cardName, layout);
    AddRecording(elements, cardName, layout);
    return layout;
}

// A nonzero type from AlsaSourceLineMixer::ComponentTypeOfElement wins; otherwise substrings
// decide in this order, so a name with both "PCM" and "IEC958" counts as wave out.
std::uint32_t SourceTypeOfElement(const QString& elementName)
{
    if (const std::uint32_t input = AlsaSourceLineMixer::ComponentTypeOfElement(elementName))
        return input;
    if (elementName.contains(QLatin1String("PCM")) || elementName.contains(QLatin1String("Wave")))
        return MixerSourceWaveOut;
    if (elementName.contains(QLatin1String("Beep")) || elementName.contains(QLatin1String("PC Speaker")))
        return MixerSourcePcSpeaker;
    if (elementName.contains(QLatin1String("IEC958")) || elementName.contains(QLatin1String("SPDIF"))
        || elementName.contains(QLatin1String("S/PDIF")))
        return MixerSourceDigital;
    return MixerSourceUndefined;
}

// An empty or inverted range gives 0; otherwise the raw value is clamped, scaled linearly and
// rounded to nearest, e.g. raw 16 on 0..32 gives half of MixerFullScale.
int MixerLevelOfRaw(long raw, long min, long max)
{
    if (max <= min)
        return 0;
    const long clamped = std::clamp(raw, min, max);
    return int(std::lround(double(clamped - min) * MixerFullScale / double(max - min)));
}

// An empty or inverted range gives min; otherwise the level is clamped to 0..MixerFullScale and
// mapped linearly, so 0 gives min and MixerFullScale gives max.
long RawOfMixerLevel(int level, long min, long max)
{
    if (max <= min)
        return min;
    const int clamped = std::clamp(level, 0, MixerFullScale);
    return min + std::lround(double(clamped) * double(max - min) / MixerFullScale);
}
