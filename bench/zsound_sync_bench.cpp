// Sync precision: the frames between a position sync's position and the frame at which the mixer acts on what
// its callback did (here: the stream's volume set to 0). Measured on the test-driven device (goal 0) and on the
// real-time "No sound" device (goal: at most one 10 ms period, 441 frames).
//
// Run by hand: build/bench/zsound_sync_bench [trials]

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "core/audio/engine/zsound.h"
#include "core/audio/engine/zsoundTesting.h"

namespace {

constexpr int kRate = 44100;
constexpr size_t kFrames = 2 * kRate;

bool WriteConstantWav(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    put32(36 + kFrames * 4);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(2);
    put32(kRate);
    put32(kRate * 4);
    put16(4);
    put16(16);
    out.write("data", 4);
    put32(kFrames * 4);
    std::vector<int16_t> samples(kFrames * 2, 8192);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    return static_cast<bool>(out);
}

struct Trial {
    std::mutex mutex;
    std::condition_variable done;
    bool ended = false;
    std::vector<float> left; // written by the mixer thread only while the trial runs
    bool collecting = true;

    static void Mute(zsound::Handle, zsound::Handle channel, uintptr_t, void*)
    {
        zsound::ChannelSetAttribute(channel, zsound::AttribVolume, 0.0f);
    }
    static void End(zsound::Handle, zsound::Handle, uintptr_t, void* user)
    {
        auto* self = static_cast<Trial*>(user);
        std::lock_guard lock(self->mutex);
        self->ended = true;
        self->done.notify_all();
    }
    static void Tap(int, const float* samples, uint32_t frames, void* user)
    {
        auto* self = static_cast<Trial*>(user);
        if (!self->collecting)
            return;
        for (uint32_t i = 0; i < frames; ++i)
            self->left.push_back(samples[i * 2]);
    }
};

// Plays the file with a sync at `syncFrame` and returns the frames from the sync to the first silent frame.
long RunTrial(const std::string& file, size_t syncFrame, bool testDriven)
{
    Trial trial;
    trial.left.reserve(kFrames * 2);
    zsound::testing::SetOutputTap(0, &Trial::Tap, &trial);
    const zsound::Handle stream = zsound::StreamCreateFile(file.c_str(), 0, 0, 0);
    zsound::ChannelSetSync(stream, zsound::SyncPosition | zsound::SyncOnce, syncFrame * 4, &Trial::Mute, nullptr);
    zsound::ChannelSetSync(stream, zsound::SyncEnd, 0, &Trial::End, &trial);
    zsound::ChannelPlay(stream, false);
    if (testDriven) {
        zsound::testing::Advance(static_cast<uint32_t>(kFrames + 1000));
    } else {
        std::unique_lock lock(trial.mutex);
        trial.done.wait_for(lock, std::chrono::seconds(30), [&] { return trial.ended; });
    }
    zsound::testing::SetOutputTap(0, nullptr, nullptr);
    zsound::StreamFree(stream);
    // The stream starts at the first frame that is not silent; the sync acts where it falls silent again.
    const auto first = std::find_if(trial.left.begin(), trial.left.end(), [](float v) { return v != 0.0f; });
    const auto silent = std::find(first, trial.left.end(), 0.0f);
    return static_cast<long>(silent - first) - static_cast<long>(syncFrame);
}

void Report(const char* device, const std::vector<long>& lateness)
{
    const long worst = *std::max_element(lateness.begin(), lateness.end());
    const long best = *std::min_element(lateness.begin(), lateness.end());
    double mean = 0;
    for (long v : lateness)
        mean += static_cast<double>(v);
    mean /= static_cast<double>(lateness.size());
    std::printf("%-22s trials %3zu  frames late: min %5ld  mean %8.1f  max %5ld  (one period = %d)\n", device,
                lateness.size(), best, mean, worst, kRate / 100);
}

} // namespace

int main(int argc, char** argv)
{
    const int trials = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir dir;
    const std::string file = dir.filePath("level.wav").toStdString();
    if (!WriteConstantWav(file))
        return 1;
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> where(kRate / 10, kFrames - kRate / 10);

    for (bool testDriven : {true, false}) {
        zsound::testing::SetTestMode(testDriven);
        if (!zsound::Init(0, kRate, 0, nullptr))
            return 2;
        std::vector<long> lateness;
        const int count = testDriven ? trials * 10 : trials;
        for (int i = 0; i < count; ++i)
            lateness.push_back(RunTrial(file, where(random), testDriven));
        Report(testDriven ? "test-driven device" : "real-time No sound", lateness);
        zsound::Free();
    }
    return 0;
}
