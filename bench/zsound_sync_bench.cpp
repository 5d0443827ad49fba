// Sync precision: the frames between a position sync's position and the frame at which the mixer acts on what its
// callback did, for the two things a crossfade does: mute (slide) the old stream, and start the next one. Measured
// on the test-driven device (the anchor: 0) and on the real-time "No sound" device, idle and with every core busy.
// Goal: 0 frames late, every time (the next stream starts in the period in which the sync position falls).
//
// Run by hand: build/bench/zsound_sync_bench [trials]

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "zsound/zsound.h"
#include "zsound/zsoundTesting.h"

namespace {

constexpr int kRate = 44100;
constexpr size_t kFrames = 2 * kRate;

bool WriteConstantWav(const std::string& path, int16_t level)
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
    std::vector<int16_t> samples(kFrames * 2, level);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    return static_cast<bool>(out);
}

constexpr float kLevelA = 8192 / 32768.0f;
constexpr float kLevelB = 4096 / 32768.0f;

enum class Action {
    Mute,     // the callback sets the old stream's volume to 0
    StartNext // the callback creates the next stream and plays it
};

struct Trial {
    std::string next; // the file the callback starts
    zsound::Handle started = 0;
    std::mutex mutex;
    std::condition_variable done;
    bool ended = false;
    std::vector<float> left; // written by the mixer thread only while the trial runs

    static void Mute(zsound::Handle, zsound::Handle channel, uintptr_t, void*)
    {
        zsound::ChannelSetAttribute(channel, zsound::AttribVolume, 0.0f);
    }
    static void StartNext(zsound::Handle, zsound::Handle, uintptr_t, void* user)
    {
        auto* self = static_cast<Trial*>(user);
        self->started = zsound::StreamCreateFile(self->next.c_str(), 0, 0, zsound::StreamAutoFree);
        zsound::ChannelPlay(self->started, false);
    }
    static void End(zsound::Handle, zsound::Handle, uintptr_t, void* user)
    {
        auto* self = static_cast<Trial*>(user);
        // Gone with the period that ends A, so it cannot sound into the next trial's first period.
        zsound::StreamFree(self->started);
        std::lock_guard lock(self->mutex);
        self->ended = true;
        self->done.notify_all();
    }
    static void Tap(int, const float* samples, uint32_t frames, void* user)
    {
        auto* self = static_cast<Trial*>(user);
        for (uint32_t i = 0; i < frames; ++i)
            self->left.push_back(samples[i * 2]);
    }
};

// Plays A with a sync at `syncFrame` and returns the frames from the sync to where the mix shows what the
// callback did: A falling silent, or B coming in over A.
long RunTrial(const std::string& a, const std::string& b, Action action, size_t syncFrame, bool testDriven)
{
    Trial trial;
    trial.next = b;
    trial.left.reserve(kFrames * 3);
    zsound::testing::SetOutputTap(0, &Trial::Tap, &trial);
    const zsound::Handle stream = zsound::StreamCreateFile(a.c_str(), 0, 0, 0);
    zsound::ChannelSetSync(stream, zsound::SyncPosition | zsound::SyncOnce, syncFrame * 4,
                           action == Action::Mute ? &Trial::Mute : &Trial::StartNext, &trial);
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
    zsound::StreamFree(trial.started); // the test-driven device's trial ends before B's end
    // A starts at the first frame of its level alone (the tap may still get the end of the trial before).
    const auto first = std::find(trial.left.begin(), trial.left.end(), kLevelA);
    const auto acted = action == Action::Mute
                           ? std::find(first, trial.left.end(), 0.0f)
                           : std::find_if(first, trial.left.end(), [](float v) { return v > kLevelA + kLevelB / 2; });
    return static_cast<long>(acted - first) - static_cast<long>(syncFrame);
}

void Report(const char* what, const std::vector<long>& lateness)
{
    std::vector<long> sorted = lateness;
    std::sort(sorted.begin(), sorted.end());
    const long late = std::count_if(sorted.begin(), sorted.end(), [](long v) { return v != 0; });
    std::printf("%-44s %4zu trials  frames late: median %5ld  least %6ld  most %6ld  not exact %3ld  (a period = %d)\n",
                what, sorted.size(), sorted[sorted.size() / 2], sorted.front(), sorted.back(), late, kRate / 100);
}

// Keeps every core busy at normal priority while it lives, as other programs on a loaded machine do.
class BusyMachine {
public:
    BusyMachine()
    {
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            threads_.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!stop_)
                    spin = spin + 1;
            });
    }
    ~BusyMachine()
    {
        stop_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

} // namespace

int main(int argc, char** argv)
{
    const int trials = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir dir;
    const std::string a = dir.filePath("a.wav").toStdString();
    const std::string b = dir.filePath("b.wav").toStdString();
    if (!WriteConstantWav(a, 8192) || !WriteConstantWav(b, 4096))
        return 1;
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> where(kRate / 10, kFrames - kRate / 10);

    struct Setting {
        const char* name;
        bool testDriven;
        bool loaded;
    };
    for (const Setting setting :
         {Setting{"test-driven device", true, false}, Setting{"real-time No sound", false, false},
          Setting{"real-time No sound, every core busy", false, true}}) {
        zsound::testing::SetTestMode(setting.testDriven);
        if (!zsound::Init(0, kRate, 0, nullptr))
            return 2;
        std::unique_ptr<BusyMachine> busy = setting.loaded ? std::make_unique<BusyMachine>() : nullptr;
        for (const Action action : {Action::Mute, Action::StartNext}) {
            std::vector<long> lateness;
            for (int i = 0; i < trials; ++i)
                lateness.push_back(RunTrial(a, b, action, where(random), setting.testDriven));
            const std::string what = std::string(setting.name)
                                     + (action == Action::Mute ? ": sync mutes the old one" : ": sync starts the next");
            Report(what.c_str(), lateness);
        }
        busy.reset();
        zsound::Free();
    }
    return 0;
}
