/*
 * Tests the voice setup window against a program whose pre-listen player and file dialog are
 * replaced by recorders. The window holds 24 hour entries, loaded from `Options.VoiceHours` and
 * written back only on OK. A pre-listened entry holding a file path goes to the recorded player.
 * An entry holding text is spoken through `VoiceTrial` onto the test audio device.
 */
#include "core/Program.h"
#include "core/ProgramFolder.h"
#include "core/uOptions.h"
#include "shell/uVoiceSetup.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QLineEdit>

namespace {

class VoiceSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset so each test starts from default options, since the tests write `VoiceHours` and
        // check it after OK.
        Options = TOptions{};
        program.Get().PFLPlay = [this](const QString& file, quint32 kind) {
            preListened << file;
            kinds.push_back(kind);
        };
        // The stub returns `chosen` as it is at call time, so setting `chosen` before `BNClick`
        // decides which file the browse button puts into the entry.
        program.Get().OpenFile = [this](QWidget*, const QString& filter, const QString& initialFolder) {
            filters << filter;
            folders << initialFolder;
            return chosen;
        };
    }

    // Members are built in order, so the replaced program exists before `window` is constructed
    // and outlives it.
    ScopedProgram program{Program{}};
    QStringList preListened;
    std::vector<quint32> kinds;
    QStringList filters;
    QStringList folders;
    QString chosen;
    TFVoiceSetup window;
};

TEST_F(VoiceSetupTest, EditsTheTwentyFourEntriesAndOkKeepsThem)
{
    for (int h = 0; h < 24; ++h)
        Options.VoiceHours[h] = QStringLiteral("hour %1").arg(h);
    window.LoadVoiceEntries();
    EXPECT_EQ(window.Entry(23)->text(), "hour 23");
    chosen = "/music/hours/23.mp3";
    window.BNClick(23);
    EXPECT_EQ(window.Entry(23)->text(), chosen);
    EXPECT_TRUE(filters.first().startsWith("All music files"));
    EXPECT_EQ(folders.first(), AppFolder()) << "browsing starts in the program folder";
    window.BNClick(99); // a tag outside 1..23 is hour 0
    EXPECT_EQ(window.Entry(0)->text(), chosen);
    EXPECT_EQ(Options.VoiceHours[23], "hour 23") << "nothing is kept before OK";
    window.Entry(5)->clear();
    window.BOkClick();
    EXPECT_EQ(Options.VoiceHours[23], chosen);
    EXPECT_EQ(Options.VoiceHours[5], "");
    EXPECT_EQ(Options.VoiceHours[7], "hour 7");
}

TEST_F(VoiceSetupTest, AFileIsPreListenedAndATextIsSpokenOnThePreListenDevice)
{
    audiotest::OpenTestDevice();
    // Emptied so the peak measured below comes only from the spoken text.
    audiotest::Mixed().clear();
    window.Entry(3)->setText("/music/hours/03.mp3");
    window.BPClick(3);
    EXPECT_EQ(preListened, QStringList{"/music/hours/03.mp3"});
    EXPECT_EQ(kinds, std::vector<quint32>{0});

    std::shared_ptr<const SoundSamples> spoken;
    QObject::connect(&window.Trial(), &VoiceTrial::Spoken, [&](auto sound) { spoken = sound; });
    window.Entry(4)->setText("Four o'clock");
    window.BPClick(4);
    // Speaking is asynchronous, so events are run until `Spoken` hands over the samples.
    ASSERT_TRUE(RunEventsUntil([&] { return spoken != nullptr; }));
    EXPECT_EQ(preListened.size(), 1) << "a text does not go to the pre-listen player";
    // Lets the device mix the samples into `Mixed()`; a peak above 0.05 means something audible
    // played.
    audiotest::RunFor(0.5);
    double peak = 0.0;
    for (float v : audiotest::Mixed())
        peak = std::max(peak, double(std::fabs(v)));
    EXPECT_GT(peak, 0.05) << "the text is heard";
}

} // namespace
