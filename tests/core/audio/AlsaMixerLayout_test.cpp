// How a card's ALSA elements become mixer lines, and the volume scale.

#include "core/audio/AlsaMixerLayout.h"

#include <gtest/gtest.h>

namespace {

// An element with playback capabilities; volume and switch are both on unless turned off.
AlsaElementInfo Playback(const char* name, bool volume = true, bool sw = true)
{
    AlsaElementInfo e;
    e.Name = QString::fromLatin1(name);
    e.PlaybackVolume = volume;
    e.PlaybackSwitch = sw;
    return e;
}

// A capture element; a non-zero index stands for a second element with the same name.
AlsaElementInfo Capture(const char* name, bool volume, bool sw, unsigned index = 0)
{
    AlsaElementInfo e;
    e.Name = QString::fromLatin1(name);
    e.Index = index;
    e.CaptureVolume = volume;
    e.CaptureSwitch = sw;
    return e;
}

// The line's controls as "name/type|name/type".
std::string ControlNames(const MixerLineData& line)
{
    QStringList names;
    for (const MixerControlInfo& c : line.Controls)
        names << c.Name + QStringLiteral("/") + QString::number(c.Type, 16);
    return names.join(QLatin1Char('|')).toStdString();
}

// The elements of a common laptop card, in ALSA's order.
std::vector<AlsaElementInfo> LaptopCard()
{
    // The microphone element has a playback volume and switch, plus a capture switch but no
    // capture volume.
    AlsaElementInfo mic = Playback("Mic");
    mic.CaptureSwitch = true;
    AlsaElementInfo source;
    // A capture element with an enumerated choice and no volume or switch.
    source.Name = "Capture Source";
    source.CaptureEnumerated = true;
    return {Playback("PCM", true, false),   Playback("Master"),
            Playback("Headphone"),          mic,
            Capture("Capture", true, true), Capture("Capture", true, true, 1),
            Capture("Line", false, true),   source};
}

TEST(AlsaMixerLayout, TheMasterElementIsTheSpeakersLineAndTheOthersAreMixedIntoIt)
{
    // Given the eight elements, the layout has two destinations: the speakers line, then the
    // recording line.
    const AlsaMixerLayout layout = LayOutAlsaMixer(LaptopCard(), "HDA Intel PCH");
    ASSERT_EQ(layout.Destinations.size(), 2u);
    const MixerDestination& speakers = layout.Destinations[0];
    EXPECT_EQ(speakers.Line.Name, "Master");
    EXPECT_EQ(speakers.Line.ComponentType, MixerDestinationSpeakers);
    EXPECT_EQ(speakers.Line.TargetName, "HDA Intel PCH");
    EXPECT_EQ(speakers.Line.TargetType, MixerTargetWaveOut);
    // The speakers line gets a volume control and a mute control, both from the Master element.
    EXPECT_EQ(ControlNames(speakers.Line), "Master Volume/50030001|Master Mute/20010002");
    // The playback elements other than Master are its connections, in card order: PCM, Headphone,
    // Mic.
    ASSERT_EQ(speakers.Connections.size(), 3u);
    EXPECT_EQ(speakers.Connections[0].Name, "PCM");
    EXPECT_EQ(speakers.Connections[0].ComponentType, MixerSourceWaveOut);
    EXPECT_EQ(speakers.Connections[0].TargetType, MixerTargetWaveOut);
    // PCM has no playback switch, so its line gets a volume control only.
    EXPECT_EQ(ControlNames(speakers.Connections[0]), "PCM Volume/50030001");
    EXPECT_EQ(speakers.Connections[1].ComponentType, MixerSourceUndefined);
    EXPECT_EQ(speakers.Connections[2].ComponentType, 4099u);
    // Line(destination, connection) gives the element behind a line, with -1 for the destination
    // itself. Element is the index into the input list, so Master is 1 and Mic, the third
    // connection, is 3. An index past the end gives nullptr.
    EXPECT_EQ(layout.Line(0, -1)->Element, 1);
    EXPECT_FALSE(layout.Line(0, -1)->Capture);
    EXPECT_EQ(layout.Line(0, 2)->Element, 3);
    EXPECT_EQ(layout.Line(0, 3), nullptr);
    EXPECT_EQ(layout.Line(2, -1), nullptr);
}

TEST(AlsaMixerLayout, TheCaptureElementIsTheRecordingLineAndInputsAreItsSelectableSources)
{
    const AlsaMixerLayout layout = LayOutAlsaMixer(LaptopCard(), "HDA Intel PCH");
    const MixerDestination& recording = layout.Destinations[1];
    EXPECT_EQ(recording.Line.Name, "Capture");
    EXPECT_EQ(recording.Line.ComponentType, MixerDestinationRecording);
    EXPECT_EQ(recording.Line.TargetType, MixerTargetWaveIn);
    // The recording line takes its volume and mute from the "Capture" element, the "Capture
    // Source" enumeration becomes a control on it, and a "Recording Source" control is added.
    EXPECT_EQ(ControlNames(recording.Line),
              "Capture Volume/50030001|Capture Mute/20010002|Capture Source/70010001|Recording Source/71010001");
    QStringList sources;
    for (const MixerLineData& line : recording.Connections)
        sources << line.Name;
    // The other capture elements become the recording line's connections. The second "Capture"
    // element is named by its index as "Capture 1".
    EXPECT_EQ(sources.join(QLatin1Char('|')).toStdString(), "Mic|Capture 1|Line");
    EXPECT_EQ(ControlNames(recording.Connections[0]), ""); // the microphone's capture has a switch only
    const AlsaLineElement* mic = layout.Line(1, 0);
    EXPECT_TRUE(mic->Capture);
    // A capture connection with a switch only is chosen by that switch. The recording line's own
    // switch does not select it.
    EXPECT_TRUE(mic->SwitchSelects);
    EXPECT_FALSE(layout.Line(1, -1)->SwitchSelects);
}

TEST(AlsaMixerLayout, CardsWithoutMasterOrCaptureKeepWhatTheyHave)
{
    // A USB headset: one playback and one capture volume, no "Master".
    const AlsaMixerLayout headset = LayOutAlsaMixer({Playback("Speaker"), Capture("Mic", true, true)}, "USB Headset");
    ASSERT_EQ(headset.Destinations.size(), 2u);
    EXPECT_EQ(headset.Destinations[0].Line.Name, "Speaker");
    EXPECT_TRUE(headset.Destinations[0].Connections.empty());
    // With no "Capture" element, the recording line is not backed by any element, so Element is -1
    // and its only control is "Recording Source".
    EXPECT_EQ(ControlNames(headset.Destinations[1].Line), "Recording Source/71010001");
    EXPECT_EQ(headset.Line(1, -1)->Element, -1);
    // Nothing at all: no destination.
    EXPECT_TRUE(LayOutAlsaMixer({}, "Empty").Destinations.empty());
}

TEST(AlsaMixerLayout, SourceTypesFollowTheElementNames)
{
    const struct {
        const char* name;
        std::uint32_t type;
    } cases[] = {{"Front Mic", 4099}, {"Line", 4098}, {"CD", 4101},     {"Aux", 4105},
                 {"PCM", 4104},       {"Beep", 4103}, {"IEC958", 4097}, {"Headphone", 4096}};
    // Each row pairs an element name with the source type it must map to.
    for (const auto& c : cases)
        EXPECT_EQ(SourceTypeOfElement(c.name), c.type) << c.name;
}

TEST(AlsaMixerLayout, RawVolumesMapOntoTheFullScaleAndBack)
{
    EXPECT_EQ(MixerLevelOfRaw(0, 0, 87), 0);
    EXPECT_EQ(MixerLevelOfRaw(87, 0, 87), 65535);
    // The level is rounded to the nearest step: -10 is halfway from -20 to 0, and 65535 / 2 =
    // 32767.5 rounds to 32768.
    EXPECT_EQ(MixerLevelOfRaw(-10, -20, 0), 32768);
    EXPECT_EQ(MixerLevelOfRaw(200, 0, 87), 65535); // clamped
    // When min equals max there is no range, so the level is 0.
    EXPECT_EQ(MixerLevelOfRaw(5, 3, 3), 0);        // no range at all
    EXPECT_EQ(RawOfMixerLevel(65535, 0, 87), 87);
    EXPECT_EQ(RawOfMixerLevel(0, -20, 0), -20);
    // A level above 65535 is clamped to the raw maximum, 31.
    EXPECT_EQ(RawOfMixerLevel(70000, 0, 31), 31);
    // Converting each raw value from 0 to 87 to a level and back gives exactly the same raw value.
    for (long raw = 0; raw <= 87; ++raw)
        ASSERT_EQ(RawOfMixerLevel(MixerLevelOfRaw(raw, 0, 87), 0, 87), raw);
}

} // namespace
