#pragma once

#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// A suite of sound tests sharing one temporary program folder (its fixtures made once) and the test-driven device.
// A suite with fixtures of its own calls SetUpTestSuite first, then makes them in the folder.
class SoundTestSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempProgramFolder;
        audiotest::OpenTestDevice();
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    // A stereo tone at 44.1 kHz in the folder; its path.
    static QString Tone(const QString& name, double seconds, double frequency)
    {
        const QString path = folder->FilePath(name);
        EXPECT_TRUE(MakeTone(path, seconds, 44100, 2, frequency));
        return path;
    }

    static inline TempProgramFolder* folder = nullptr;
};
