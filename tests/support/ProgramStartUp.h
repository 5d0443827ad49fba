#pragma once

// For tests that start the program's windows in the test, or the built program
// itself: settings and fakes that keep it off the machine's sound cards and
// mixer lines.

#include "core/IniFile.h"
#include "core/Program.h"
#include "core/audio/SourceLineMixer.h"
#include "tests/support/FakeAudioMixer.h"

#include <gtest/gtest.h>
#include <QString>

namespace startup {

// The built program, as the test environment names its folder.
inline QString BuiltProgramPath()
{
    return qEnvironmentVariable("ZELMAR_TEST_PROGRAM_DIR") + QStringLiteral("/zelmarprof");
}

// Settings that put every player on the silent device, so a started program
// never opens a sound card or switches a mixer line of the machine.
inline void WriteSilentSettings(const QString& programFolder)
{
    IniFile settings(programFolder + QStringLiteral("/Zelmarprof.ini"));
    for (const char* section : {"channel1", "channel2", "channel3", "PFL"})
        settings.WriteString(section, "device_out", "No sound");
    ASSERT_TRUE(settings.UpdateFile());
}

// A machine with no mixer lines and no microphone.
class NoLinesMixer : public SourceLineMixer {
public:
    int MixerCount() const override { return 0; }
    void SelectMixer(int) override {}
    QString ProductName() const override { return {}; }
    int SourceLineCount(int) const override { return 0; }
    MixerLineInfo SourceLine(int, int) const override { return {}; }
    void SetLineMute(int, int, bool) override {}
};

// The program's registry with the machine's mixers and recording inputs
// replaced while it lives (one sound card's mixer in memory); the start-up
// keeps what a test put there.
class MachineKeptAway {
public:
    MachineKeptAway() : program_(WithoutLines(mixer_, mixers_)) {}

private:
    static Program WithoutLines(NoLinesMixer& mixer, FakeAudioMixer& mixers)
    {
        Program program;
        program.LineMixer = &mixer;
        program.RecordInput = [](int, bool) { return false; };
        mixers.Devices.push_back(FakeAudioMixer::SoundCard(QStringLiteral("Card")));
        program.Mixers = &mixers;
        return program;
    }

    NoLinesMixer mixer_;
    FakeAudioMixer mixers_;
    ScopedProgram program_;
};

} // namespace startup
