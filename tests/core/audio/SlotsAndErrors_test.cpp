/*
 * Tests the player-slot stream table, the wording of sound-library error messages, the classing of
 * mixer source lines, and the search that mutes or unmutes one source line. SetMixerSourceLine is
 * driven through an in-memory SourceLineMixer that records each mute request, and through the ALSA
 * mixer built from a device name with no card. The slot tests write the shared Channels table, so
 * each clears its slot first.
 */
#include "core/audio/AlsaSourceLineMixer.h"
#include "core/audio/BassErrorNames.h"
#include "core/audio/MixerInputs.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/SourceLineMixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PlayerSlots, OddIndexesAndMinusOnePlayOnStreamAEvenOnStreamB)
{
    Channels[2].Clear();
    Channels[2].StreamA = 11;
    Channels[2].StreamB = 22;
    const struct {
        int itemIndex;
        std::uint32_t stream;
    } cases[] = {{-1, 11}, {1, 11}, {3, 11}, {0, 22}, {2, 22}, {4, 22}};
    for (const auto& c : cases) {
        Channels[2].ItemIndex = c.itemIndex;
        EXPECT_EQ(GetChannelStream(2), c.stream) << "item index " << c.itemIndex;
    }
}

TEST(PlayerSlots, SetChannelStreamStoresByTheSameRuleAndIgnoresBadSlots)
{
    Channels[3].Clear();
    Channels[3].ItemIndex = 5;
    SetChannelStream(3, 7);
    Channels[3].ItemIndex = 6;
    SetChannelStream(3, 8);
    EXPECT_EQ(Channels[3].StreamA, 7u);
    EXPECT_EQ(Channels[3].StreamB, 8u);
    // Slots 0 and 5 are rejected both ways: the store does nothing and the read gives 0.
    SetChannelStream(0, 9);
    SetChannelStream(5, 9);
    EXPECT_EQ(GetChannelStream(0), 0u);
    EXPECT_EQ(GetChannelStream(5), 0u);
}

TEST(BassErrorNames, MessagesNameTheCodeOrMarkEffectErrors)
{
    const QString t = QStringLiteral("Can not initialize device \"x\"");
    EXPECT_EQ(BassErrorMessage(t, 14), t + "\r\n\r\nError Code: 14 ERROR_ALREADY");
    EXPECT_EQ(BassErrorMessage(t, 0), t + "\r\n\r\nError Code: 0 OK");
    EXPECT_EQ(BassErrorMessage(t, -1), t + "\r\n\r\nError Code: -1 ERROR_UNKNOWN");
    EXPECT_EQ(BassErrorMessage(t, 41), t + "\r\n\r\nError Code: 41 ERROR_FILEFORM");
    // Codes 100 and 150 are worded as effect errors, with the number only and no name.
    EXPECT_EQ(BassErrorMessage(t, 150), t + "\r\n\r\nFX Error Code: 150");
    EXPECT_EQ(BassErrorMessage(t, 100), t + "\r\n\r\nFX Error Code: 100");
    // Unnamed codes, negative ones other than -1 among them, read ERROR_UNKNOWN 2 from
    // BassErrorName, unlike the plain ERROR_UNKNOWN that -1 gets in a message.
    for (int unnamed : {10, 13, 15, 17, 26, 28, 30, 36, 43, 99, -2, -50})
        EXPECT_EQ(BassErrorName(unnamed), "ERROR_UNKNOWN 2") << unnamed;
    EXPECT_EQ(BassErrorName(2), "ERROR_FILEOPEN");
    EXPECT_EQ(BassErrorName(5), "ERROR_HANDLE");
    EXPECT_EQ(BassErrorName(42), "ERROR_SPEAKER");
}

TEST(MixerInputs, LineKindsByComponentTypeAndName)
{
    EXPECT_TRUE(IsMicrophoneLine(4099));
    EXPECT_FALSE(IsMicrophoneLine(4098));
    // Type 4098 is a line input for any name but Mono In; 4105 and 4106 count only by name,
    // case-sensitively, so Line In and Línea de entrada pass but line in and Aux don't; 4099 and
    // 4107 never do.
    const struct {
        std::uint32_t type;
        const char* name;
        bool isLine;
    } cases[] = {
        {4098, "Mono In", false}, {4098, "Anything", true}, {4105, "Line In", true}, {4106, "Línea de entrada", true},
        {4105, "line in", false}, {4099, "Line", false},    {4106, "Aux", false},    {4107, "Line", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLineInputLine(c.type, QString::fromUtf8(c.name)), c.isLine) << c.type << " " << c.name;
}

// An in-memory mixer: each mixer has a product name and the source lines of destination 0.
class FakeMixer : public SourceLineMixer {
public:
    // Holds what SourceLine returns for each line, plus the line indexes passed to SetLineMute,
    // split by mute and unmute, so a test can see which lines were switched and which way.
    struct Mixer {
        QString product;
        std::vector<MixerLineInfo> lines;
        std::vector<int> mutedLines;
        std::vector<int> unmutedLines;
    };
    std::vector<Mixer> mixers;
    // Stays -1 until SelectMixer is called; every per-mixer read indexes mixers with it unchecked,
    // so SelectMixer has to come first.
    int selected = -1;

    int MixerCount() const override { return static_cast<int>(mixers.size()); }
    void SelectMixer(int index) override { selected = index; }
    QString ProductName() const override { return mixers[selected].product; }
    int SourceLineCount(int) const override { return static_cast<int>(mixers[selected].lines.size()); }
    MixerLineInfo SourceLine(int, int line) const override { return mixers[selected].lines[line]; }
    void SetLineMute(int, int line, bool mute) override
    {
        (mute ? mixers[selected].mutedLines : mixers[selected].unmutedLines).push_back(line);
    }
};

FakeMixer TwoCards()
{
    FakeMixer mixer;
    // Card A is mixer 0 and Card B mixer 1; Card B's first 4098 line is Mono In, which is not a
    // line input.
    mixer.mixers.push_back({"Card A", {{4099, "Mic"}, {4098, "Line"}}, {}, {}});
    mixer.mixers.push_back({"Card B", {{4098, "Mono In"}, {4105, "Line In"}, {4099, "Front Mic"}}, {}, {}});
    return mixer;
}

TEST(MixerInputs, SwitchesTheFirstLineOfTheKindOnTheNamedMixer)
{
    FakeMixer mixer = TwoCards();
    int mixerIndex = -1, destination = -1, line = -1;
    SetMixerSourceLine(mixer, SourceLineInput, "Card B", mixerIndex, destination, line, true);
    EXPECT_EQ(mixerIndex, 1);
    EXPECT_EQ(destination, 0);
    EXPECT_EQ(line, 1); // "Mono In" is not a line input
    EXPECT_EQ(mixer.mixers[1].unmutedLines, std::vector<int>{1});

    SetMixerSourceLine(mixer, SourceMicrophone, "Card B", mixerIndex, destination, line, false);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(mixer.mixers[1].mutedLines, std::vector<int>{2});
}

TEST(MixerInputs, UnknownProductActsOnTheLastMixerAndMissingKindChangesNothing)
{
    FakeMixer mixer = TwoCards();
    int mixerIndex = -1, destination = -1, line = -1;
    SetMixerSourceLine(mixer, SourceMicrophone, "No such card", mixerIndex, destination, line, true);
    EXPECT_EQ(mixerIndex, 2);
    EXPECT_EQ(mixer.selected, 1);
    EXPECT_EQ(mixer.mixers[1].unmutedLines, std::vector<int>{2});

    FakeMixer noLine;
    noLine.mixers.push_back({"Card", {{4106, "CD"}}, {}, {}});
    SetMixerSourceLine(noLine, SourceLineInput, "Card", mixerIndex, destination, line, true);
    // With no line input, the reported line is the line count, 1 here, and nothing is switched.
    EXPECT_EQ(line, 1);
    EXPECT_TRUE(noLine.mixers[0].unmutedLines.empty());
    // Kind 7 matches no line, so no mute or unmute is asked for.
    SetMixerSourceLine(noLine, 7, "Card", mixerIndex, destination, line, true);
    EXPECT_TRUE(noLine.mixers[0].mutedLines.empty() && noLine.mixers[0].unmutedLines.empty());

    FakeMixer none;
    SetMixerSourceLine(none, SourceMicrophone, "Card", mixerIndex, destination, line, true);
    // With no mixers at all the reported index is 0, again the mixer count.
    EXPECT_EQ(mixerIndex, 0);
}

TEST(AlsaSourceLineMixer, FindsTheCardOfAnOutputDeviceAndTheKindOfAnElement)
{
    // The card number is read from the hw: part in parentheses, with or without a device after the
    // comma; names without it give -1.
    EXPECT_EQ(AlsaSourceLineMixer::CardOfDeviceName("HDA Intel PCH: ALC892 Analog (hw:0,0)"), 0);
    EXPECT_EQ(AlsaSourceLineMixer::CardOfDeviceName("USB Audio CODEC: - (hw:12,0)"), 12);
    EXPECT_EQ(AlsaSourceLineMixer::CardOfDeviceName("Loopback (hw:3)"), 3);
    EXPECT_EQ(AlsaSourceLineMixer::CardOfDeviceName("No sound"), -1);
    EXPECT_EQ(AlsaSourceLineMixer::CardOfDeviceName("pulse"), -1);
    // A Mic element gives 4099 whatever word comes before Mic, while outputs and master controls
    // such as Line Out, Mic Output and PCM give 0.
    EXPECT_EQ(AlsaSourceLineMixer::ComponentTypeOfElement("Front Mic"), 4099u);
    EXPECT_EQ(AlsaSourceLineMixer::ComponentTypeOfElement("Line"), 4098u);
    EXPECT_EQ(AlsaSourceLineMixer::ComponentTypeOfElement("CD"), 4101u);
    EXPECT_EQ(AlsaSourceLineMixer::ComponentTypeOfElement("Aux"), 4105u);
    EXPECT_EQ(AlsaSourceLineMixer::ComponentTypeOfElement("Master"), 0u);
    EXPECT_EQ(AlsaSourceLineMixer::ComponentTypeOfElement("PCM"), 0u);
    EXPECT_EQ(AlsaSourceLineMixer::ComponentTypeOfElement("Line Out"), 0u);
    EXPECT_EQ(AlsaSourceLineMixer::ComponentTypeOfElement("Mic Output"), 0u);
    EXPECT_EQ(AlsaSourceLineMixer::ComponentTypeOfElement("Rear Mic"), 4099u);
}

TEST(AlsaSourceLineMixer, ADeviceWithoutACardHasNoLinesToSwitch)
{
    AlsaSourceLineMixer mixer({"No sound"});
    int mixerIndex = -1, destination = -1, line = -1;
    SetMixerSourceLine(mixer, SourceLineInput, "No sound", mixerIndex, destination, line, true);
    EXPECT_EQ(mixerIndex, 0);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(mixer.SourceLineCount(0), 0);
}

} // namespace
