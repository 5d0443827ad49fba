// How a channel's microphone and line input are switched on the ALSA mixer of
// its card: on cards kept in memory in each shape a card offers its inputs in,
// and on the ALSA test drivers' cards where the machine has them.

#include "core/audio/AlsaSourceLineMixer.h"
#include "core/audio/MixerInputs.h"
#include "tests/support/FakeAlsaMixerCard.h"
#include "tests/support/TestSupport.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// The "(hw:0,0)" in this name ties the device to card 0, the only card number for which
// StudioMachine's factory hands out a card.
const QString StudioCard = QStringLiteral("HDA Intel PCH: ALC892 Analog (hw:0,0)");

// A machine whose output devices are the silent device and the studio card; only card 0 has a mixer.
struct StudioMachine {
    // Device index 0 is "No sound" and index 1 is the studio card. The mixer asks the lambda for a
    // card by number and gets the fake only for 0; for any other number it gets nullptr, which
    // later tests show is logged as a mixer that cannot be opened.
    explicit StudioMachine(std::shared_ptr<FakeAlsaMixerCard> studio)
        : card(std::move(studio)),
          mixer({QStringLiteral("No sound"), StudioCard}, [this](int number) -> std::shared_ptr<AlsaMixerCard> {
              if (number == 0)
                  return card;
              return nullptr;
          })
    {}
    // Copying is deleted because the lambda captures this: a copy's mixer would still read card
    // from the original machine.
    StudioMachine(const StudioMachine&) = delete;
    StudioMachine& operator=(const StudioMachine&) = delete;

    // mixerIndex, destination and line start at -1 on every call, so this helper carries nothing
    // from one call to the next; whatever one switch remembers of an earlier one has to be kept
    // inside mixer.
    void Switch(int kind, bool on, const QString& device = StudioCard)
    {
        int mixerIndex = -1, destination = -1, line = -1;
        SetMixerSourceLine(mixer, kind, device, mixerIndex, destination, line, on);
    }

    // Declared before mixer, so it is set first in the initializer list; the lambda reads it only
    // when the mixer asks for card 0.
    std::shared_ptr<FakeAlsaMixerCard> card;
    AlsaSourceLineMixer mixer;
};

// Each of the three card shapes has one case for the microphone and one for the line, six runs in
// all, each on a fresh machine, so no write of one case is counted in another.
TEST(AlsaSourceLineMixer, EachShapeOfCardHasItsMicrophoneAndLineSwitchedTheWayItCan)
{
    using Factory = std::shared_ptr<FakeAlsaMixerCard> (*)();
    // How the case's input is switched on the card: by its own playback switch, by its own capture
    // switch, or by choosing one item of a selector element that several inputs share.
    enum Control {
        PlaybackSwitch,
        CaptureSwitch,
        SelectorItem
    };
    // Only the input-source card has a selector; its microphone is item 0 and its line item 2,
    // while the switch cards carry -1 here.
    const struct {
        const char* shape;
        Factory make;
        int kind;
        const char* element;
        Control control;
        int item; // the selector's item of the input
    } cases[] = {
        {"playback switches", &FakeAlsaMixerCard::WithPlaybackSwitches, SourceMicrophone, "Mic", PlaybackSwitch, -1},
        {"playback switches", &FakeAlsaMixerCard::WithPlaybackSwitches, SourceLineInput, "Line", PlaybackSwitch, -1},
        {"capture switches", &FakeAlsaMixerCard::WithCaptureSwitches, SourceMicrophone, "Mic", CaptureSwitch, -1},
        {"capture switches", &FakeAlsaMixerCard::WithCaptureSwitches, SourceLineInput, "Line", CaptureSwitch, -1},
        {"input source", &FakeAlsaMixerCard::WithInputSource, SourceMicrophone, "Input Source", SelectorItem, 0},
        {"input source", &FakeAlsaMixerCard::WithInputSource, SourceLineInput, "Input Source", SelectorItem, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + (c.kind == SourceMicrophone ? ", microphone" : ", line"));
        StudioMachine machine(c.make());
        // Named returns a reference into the fake's elements, so isOn and the write count see
        // every change the mixer makes to that element.
        FakeAlsaMixerCard::Element& input = machine.card->Named(QString::fromLatin1(c.element));
        // The switch cases also require the other switch to stay off: on a playback-switch card
        // the input counts as on only with playbackOn true and captureOn false, so a card switched
        // through the wrong control fails.
        const auto isOn = [&] {
            switch (c.control) {
            case PlaybackSwitch:
                return input.playbackOn && !input.captureOn;
            case CaptureSwitch:
                return input.captureOn && !input.playbackOn;
            case SelectorItem:
                return input.item == c.item;
            }
            // Reached only for a Control value outside the enum.
            return false;
        };
        // The fake starts with the input off; otherwise switching it on could pass without any
        // write.
        ASSERT_FALSE(isOn());

        machine.Switch(c.kind, true);
        EXPECT_TRUE(isOn());
        machine.Switch(c.kind, false);
        EXPECT_FALSE(isOn());
        // One write for on and one for off: a mixer that skipped a write or wrote the same value
        // twice fails here.
        EXPECT_EQ(input.writes, 2);
        // Nothing else of the card moved: no output ("Line Out"), no jack's mode, no other input.
        for (const FakeAlsaMixerCard::Element& other : machine.card->elements) {
            if (&other != &input) {
                EXPECT_EQ(other.writes, 0) << other.info.Name.toStdString();
            }
        }
    }
}

// Trace on the input-source card: the card's own choice is item 1, microphone on gives 0, line on
// gives 2, microphone off leaves 2 because the line is still wanted, line off goes back to 1.
TEST(AlsaSourceLineMixer, ASelectorGoesBackToTheCardsOwnChoiceAndKeepsAnotherChannelsInput)
{
    StudioMachine machine(FakeAlsaMixerCard::WithInputSource());
    FakeAlsaMixerCard::Element& selector = machine.card->Named("Input Source");
    ASSERT_EQ(selector.item, 1); // "Front Mic", the card's own choice

    machine.Switch(SourceMicrophone, true);
    EXPECT_EQ(selector.item, 0);
    machine.Switch(SourceLineInput, true); // another channel's line on the same card
    EXPECT_EQ(selector.item, 2);
    machine.Switch(SourceMicrophone, false); // the microphone is no longer chosen: the line stays
    EXPECT_EQ(selector.item, 2);
    machine.Switch(SourceLineInput, false);
    // With both inputs off the selector returns to item 1, the choice it held before the first
    // switch, not to 0 or 2.
    EXPECT_EQ(selector.item, 1);

    // A card that had chosen the line itself: switching the line off chooses what is neither microphone nor line.
    StudioMachine lineFirst(FakeAlsaMixerCard::WithInputSource());
    FakeAlsaMixerCard::Element& lineSelector = lineFirst.card->Named("Input Source");
    // Set directly in the fake before any switch, so item 2 is this machine's own choice when the
    // mixer first looks.
    lineSelector.item = 2;
    lineFirst.Switch(SourceLineInput, true);
    // The line is already chosen, so switching it on must not write the selector at all.
    EXPECT_EQ(lineSelector.writes, 0);
    lineFirst.Switch(SourceLineInput, false);
    EXPECT_EQ(lineSelector.item, 3); // "Mix"
}

TEST(AlsaSourceLineMixer, AnInputThatCannotBeSwitchedIsLoggedOncePerDeviceAndKind)
{
    // Five devices in all: "No sound", the studio card (card 0, switchable), the loopback (card 1,
    // a fake with no inputs), a name without "(hw:", and card 5, for which the factory returns
    // nullptr.
    const QString loopback = QStringLiteral("Loopback: Loopback PCM (hw:1,0)");
    const QString server = QStringLiteral("pulse");
    const QString gone = QStringLiteral("USB Audio CODEC (hw:5,0)");
    auto studio = FakeAlsaMixerCard::WithPlaybackSwitches();
    auto noInputs = FakeAlsaMixerCard::WithoutInputs();
    AlsaSourceLineMixer mixer({QStringLiteral("No sound"), StudioCard, loopback, server, gone},
                              [&](int number) -> std::shared_ptr<AlsaMixerCard> {
                                  if (number == 0)
                                      return studio;
                                  if (number == 1)
                                      return noInputs;
                                  return nullptr;
                              });
    DiagnosticsRecorder diagnostics;
    // Two passes of on and off for two kinds on four devices make 32 calls; the three failing
    // devices times the two kinds give the six expected lines, so each device and kind is logged
    // only at its first failure.
    for (int pass = 0; pass < 2; ++pass) {
        for (const QString& device : {StudioCard, loopback, server, gone}) {
            for (int kind : {SourceMicrophone, SourceLineInput}) {
                for (bool on : {true, false}) {
                    int mixerIndex = -1, destination = -1, line = -1;
                    SetMixerSourceLine(mixer, kind, device, mixerIndex, destination, line, on);
                }
            }
        }
    }
    const QString all = diagnostics.Lines().join('\n');
    EXPECT_EQ(diagnostics.LinesWith("zelmar.audio", "cannot be switched").size(), 6) << qPrintable(all);
    // The studio card switches without trouble, so its name appears in no diagnostic.
    EXPECT_TRUE(diagnostics.LinesWith("zelmar.audio", StudioCard).isEmpty()) << qPrintable(all);
    // For each kind every failing device has exactly one line, and each line names its own reason:
    // no switch or source on card 1, no "(hw:N" in the name, card 5 not opened.
    for (const char* input : {"The microphone of", "The line input of"}) {
        const QString kind = QString::fromLatin1(input);
        const QStringList cardWithout =
            diagnostics.LinesWith("zelmar.audio", kind + " output device \"" + loopback + "\"");
        ASSERT_EQ(cardWithout.size(), 1) << qPrintable(all);
        EXPECT_TRUE(cardWithout[0].contains("sound card 1 has no playback switch, capture switch or capture source"));
        const QStringList noCard = diagnostics.LinesWith("zelmar.audio", kind + " output device \"" + server + "\"");
        ASSERT_EQ(noCard.size(), 1) << qPrintable(all);
        EXPECT_TRUE(noCard[0].contains("names no sound card (no \"(hw:N\" in its name), so it has no mixer"));
        const QStringList unopened = diagnostics.LinesWith("zelmar.audio", kind + " output device \"" + gone + "\"");
        ASSERT_EQ(unopened.size(), 1) << qPrintable(all);
        EXPECT_TRUE(unopened[0].contains("the mixer of sound card 5 cannot be opened"));
    }
}

// ---- The ALSA test drivers ------------------------------------------------------------------

// The number of the loaded card the driver of that short name made ("Dummy", "Loopback"); -1 when there is none.
int LoadedCard(const char* shortName)
{
    // snd_card_next turns -1 into the first card's number and sets -1 after the last card, ending
    // the loop; a negative return is an error and also ends it.
    int number = -1;
    while (snd_card_next(&number) >= 0 && number >= 0) {
        char* name = nullptr;
        // A card whose name cannot be read is passed over rather than ending the search.
        if (snd_card_get_name(number, &name) < 0 || !name)
            continue;
        const bool found = qstrcmp(name, shortName) == 0;
        // snd_card_get_name hands back a string allocated with malloc; it is freed before the
        // number is returned.
        free(name);
        if (found)
            return number;
    }
    return -1;
}

// Why the machine cannot run a test on that driver's card; empty when it can.
std::string NoDriverCard(const char* shortName, const char* module, int& card)
{
    // Set first so a caller that skips always sees -1.
    card = -1;
    // Without /proc/asound the kernel has no ALSA driver, so the card search is not tried.
    if (!QDir(QStringLiteral("/proc/asound")).exists())
        return "this machine has no ALSA sound driver (/proc/asound is missing)";
    card = LoadedCard(shortName);
    if (card < 0)
        return std::string("no ") + shortName + " card on this machine (the " + module + " module is not loaded)";
    return {};
}

// The capture switch of a card's element as the driver holds it, read through a mixer of the test's own.
class DriverSwitch {
public:
    // The test opens its own mixer on "hw:N" instead of sharing the one under test, so a read
    // shows what the driver holds rather than a value cached by the code under test.
    DriverSwitch(int card, const char* element)
    {
        const QByteArray device = "hw:" + QByteArray::number(card);
        // mixer_ is set to null on failure so the destructor does not close it.
        if (snd_mixer_open(&mixer_, 0) < 0) {
            mixer_ = nullptr;
            return;
        }
        // On any of these failures element_ stays null: Found is false and the destructor only
        // closes the mixer.
        if (snd_mixer_attach(mixer_, device.constData()) < 0 || snd_mixer_selem_register(mixer_, nullptr, nullptr) < 0
            || snd_mixer_load(mixer_) < 0)
            return;
        snd_mixer_selem_id_t* id = nullptr;
        // The id is allocated on the stack and zeroed, so only the name is set and element index 0
        // is the one searched for.
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_name(id, element);
        element_ = snd_mixer_find_selem(mixer_, id);
        // The switch as the driver held it before the test; the destructor writes it back so the
        // machine's card is left as it was found.
        if (element_)
            before_ = On();
    }
    ~DriverSwitch()
    {
        if (element_)
            snd_mixer_selem_set_capture_switch_all(element_, before_);
        if (mixer_)
            snd_mixer_close(mixer_);
    }
    DriverSwitch(const DriverSwitch&) = delete;
    DriverSwitch& operator=(const DriverSwitch&) = delete;

    bool Found() const { return element_ != nullptr; }
    void Set(bool on) { snd_mixer_selem_set_capture_switch_all(element_, on); }
    bool On()
    {
        // Events are handled first so that changes written through the other mixer are picked up
        // before the value is read.
        snd_mixer_handle_events(mixer_);
        int on = 0;
        // Only the front-left channel is read; Set writes all channels, so one channel stands for
        // the whole switch.
        snd_mixer_selem_get_capture_switch(element_, SND_MIXER_SCHN_FRONT_LEFT, &on);
        return on != 0;
    }

private:
    snd_mixer_t* mixer_ = nullptr;
    snd_mixer_elem_t* element_ = nullptr;
    int before_ = 0;
};

// The dummy driver's microphone and line have only a capture switch.
TEST(AlsaSourceLineMixerOnDrivers, TheDummyCardsLineIsSwitchedByItsCaptureSwitch)
{
    // card stays -1 unless NoDriverCard found the driver's card, and the test skips with the
    // reason otherwise.
    int card = -1;
    if (const std::string why = NoDriverCard("Dummy", "snd-dummy", card); !why.empty())
        GTEST_SKIP() << why;
    DriverSwitch line(card, "Line");
    ASSERT_TRUE(line.Found());
    // The line is switched off through the driver first, so switching it on is a change this test
    // can see.
    line.Set(false);
    // The "(hw:N,0)" carries the real card number; this mixer is given no factory, so it has to
    // find and open the card from that name.
    const QString device = QStringLiteral("Dummy: Dummy PCM (hw:%1,0)").arg(card);
    AlsaSourceLineMixer mixer({QStringLiteral("No sound"), device});
    int mixerIndex = -1, destination = -1, lineIndex = -1;
    SetMixerSourceLine(mixer, SourceLineInput, device, mixerIndex, destination, lineIndex, true);
    EXPECT_TRUE(line.On());
    SetMixerSourceLine(mixer, SourceLineInput, device, mixerIndex, destination, lineIndex, false);
    EXPECT_FALSE(line.On());
}

// The loopback driver's card has no input at all.
TEST(AlsaSourceLineMixerOnDrivers, TheLoopbackCardsMissingLineIsLogged)
{
    int card = -1;
    if (const std::string why = NoDriverCard("Loopback", "snd-aloop", card); !why.empty())
        GTEST_SKIP() << why;
    const QString device = QStringLiteral("Loopback: Loopback PCM (hw:%1,0)").arg(card);
    // The loopback device is the only entry; its card has no input, so one "sound card N has no"
    // line is expected for the line input.
    AlsaSourceLineMixer mixer({device});
    DiagnosticsRecorder diagnostics;
    int mixerIndex = -1, destination = -1, line = -1;
    SetMixerSourceLine(mixer, SourceLineInput, device, mixerIndex, destination, line, true);
    EXPECT_EQ(diagnostics.LinesWith("zelmar.audio", QStringLiteral("sound card %1 has no").arg(card)).size(), 1)
        << qPrintable(diagnostics.Lines().join('\n'));
}

} // namespace
