/*
 * Gives each test device 0 of the sound engine in test mode, a temporary folder for WAV files, and
 * a tap that appends every mixed block to output_. SetUp turns test mode on before Init and then
 * registers Collect. TearDown frees the device and leaves test mode, so no device outlives a test.
 * SyncLog keeps each sync that fires, with the channel's position at that moment.
 */
#pragma once

// The test-driven device for the sound engine's tests: device 0 in test mode, its mixed output collected.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "tests/zsound/WavFixture.h"
#include "zsound/zsound.h"
#include "zsound/zsoundTesting.h"

class TestDeviceFixture : public ::testing::Test {
protected:
    static constexpr int kRate = 44100;

    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Test mode has to be switched on before Init, because the engine refuses the switch while
        // device 0 is running.
        ASSERT_TRUE(zsound::testing::SetTestMode(true));
        ASSERT_TRUE(zsound::Init(0, kRate, 0, nullptr)) << zsound::ErrorGetCode();
        zsound::testing::SetOutputTap(0, &TestDeviceFixture::Collect, this);
    }

    void TearDown() override
    {
        zsound::SetDevice(0);
        zsound::Free();
        zsound::testing::SetTestMode(false);
    }

    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

    std::string Wav(const char* name, const std::vector<int16_t>& samples, int channels = 2, int rate = kRate)
    {
        const std::string path = Path(name);
        EXPECT_TRUE(wavfixture::WriteWav(path, samples, channels, rate));
        return path;
    }

    zsound::Handle Open(const std::string& path, uint32_t flags = 0)
    {
        const zsound::Handle handle = zsound::StreamCreateFile(path.c_str(), 0, 0, flags);
        EXPECT_NE(handle, 0u) << path << " error " << zsound::ErrorGetCode();
        return handle;
    }

    // The output is interleaved stereo, so frame n is at 2n (left) and 2n+1 (right). There is no
    // bounds check: frame must be below OutputFrames().
    float Left(size_t frame) const { return output_[frame * 2]; }
    float Right(size_t frame) const { return output_[frame * 2 + 1]; }
    size_t OutputFrames() const { return output_.size() / 2; }

    std::vector<float> output_;

private:
    static void Collect(int, const float* samples, uint32_t frames, void* user)
    {
        auto* self = static_cast<TestDeviceFixture*>(user);
        // Each frame is taken as two floats, so a block of 441 frames adds 882 values.
        self->output_.insert(self->output_.end(), samples, samples + frames * 2);
    }
    QTemporaryDir dir_;
};

// Records the syncs that fire, with the stream's position when the callback ran.
struct SyncLog {
    struct Entry {
        zsound::Handle sync;
        zsound::Handle channel;
        uint64_t position;
    };
    std::vector<Entry> entries;

    static void Proc(zsound::Handle sync, zsound::Handle channel, uintptr_t, void* user)
    {
        static_cast<SyncLog*>(user)->entries.push_back({sync, channel, zsound::ChannelGetPosition(channel, 0)});
    }
    // Returns how many times the given sync fired, counting all of its entries.
    size_t Count(zsound::Handle sync) const
    {
        size_t n = 0;
        for (const auto& e : entries)
            n += e.sync == sync;
        return n;
    }
};
