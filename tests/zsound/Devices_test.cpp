// Devices: the silent device on its own clock, device errors, recording inputs through the fake back end, and tests
// that never ask the machine's sound systems.
#include <gtest/gtest.h>
#include <portaudio.h>

#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "tests/core/audio/StreamServers.h"
#include "tests/support/FakeRecordBackend.h"
#include "tests/zsound/WavFixture.h"
#include "zsound/zsound.h"
#include "zsound/zsoundTesting.h"

using namespace zsound;

namespace {

struct EndWaiter {
    std::mutex mutex;
    std::condition_variable done;
    int ends = 0;
    uint64_t position = 0;
    static void Proc(Handle, Handle channel, uintptr_t, void* user)
    {
        auto* self = static_cast<EndWaiter*>(user);
        std::lock_guard lock(self->mutex);
        ++self->ends;
        self->position = ChannelGetPosition(channel, PosByte);
        self->done.notify_all();
    }
    bool Wait(std::chrono::seconds bound)
    {
        std::unique_lock lock(mutex);
        return done.wait_for(lock, bound, [&] { return ends > 0; });
    }
};

// A sound system that never answers (JACK on a stale lock) must not hold a test that needs no real device: in test
// mode the engine lists "No sound" alone, and every test runs with ZELMAR_SOUND_DEVICES=none, which leaves the
// machine's sound systems out of the ordinary listing too. PortAudio, which starts them, never starts. (First in
// this program: no test before it may have asked.)
TEST(MachineSoundSystems, AreNeverAskedByATestThatNeedsNoRealDevice)
{
    ASSERT_EQ(Pa_GetDeviceCount(), paNotInitialized);
    const std::string setting = std::getenv("ZELMAR_SOUND_DEVICES") ? std::getenv("ZELMAR_SOUND_DEVICES") : "";
    ASSERT_EQ(setting, "none");
    DeviceInfo info;
    const struct {
        const char* name;
        bool testMode;
        bool leftOut;
    } cases[] = {
        {"test mode", true, false},
        {"left out by the environment", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.leftOut)
            setenv("ZELMAR_SOUND_DEVICES", "none", 1);
        else
            unsetenv("ZELMAR_SOUND_DEVICES");
        ASSERT_TRUE(zsound::testing::SetTestMode(c.testMode));
        zsound::testing::SetRecordBackend(nullptr);
        EXPECT_TRUE(GetDeviceInfo(0, &info));
        EXPECT_EQ(info.name, "No sound");
        EXPECT_FALSE(GetDeviceInfo(1, &info));
        EXPECT_FALSE(Init(1, 44100, 0, nullptr));
        EXPECT_FALSE(RecordGetDeviceInfo(0, &info));
        EXPECT_EQ(Pa_GetDeviceCount(), paNotInitialized);
        EXPECT_TRUE(UnansweredSoundSystems().empty());
    }
    ASSERT_TRUE(zsound::testing::SetTestMode(false));
    setenv("ZELMAR_SOUND_DEVICES", setting.c_str(), 1);
}

TEST(SilentDevice, PlaysAFileToItsEndOnTheClock)
{
    ASSERT_FALSE(zsound::testing::IsTestMode());
    DeviceInfo info;
    ASSERT_TRUE(GetDeviceInfo(0, &info));
    EXPECT_EQ(info.name, "No sound");
    ASSERT_TRUE(Init(0, 44100, 0, nullptr));
    EXPECT_FALSE(Init(0, 44100, 0, nullptr));
    EXPECT_EQ(ErrorGetCode(), ErrorAlready);
    EXPECT_FALSE(Init(1000, 44100, 0, nullptr));
    EXPECT_EQ(ErrorGetCode(), ErrorDevice);
    EXPECT_FALSE(zsound::testing::SetTestMode(true)) << "not while device 0 runs";

    QTemporaryDir dir;
    const std::string path = dir.filePath("short.wav").toStdString();
    ASSERT_TRUE(wavfixture::WriteWav(path, wavfixture::Sine(22050, 2, 44100, 440, 0.5), 2, 44100));
    const Handle stream = StreamCreateFile(path.c_str(), 0, 0, StreamAutoFree);
    ASSERT_NE(stream, 0u);
    EndWaiter waiter;
    ChannelSetSync(stream, SyncEnd | SyncOnce, 0, &EndWaiter::Proc, &waiter);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(ChannelPlay(stream, false));
    ASSERT_TRUE(waiter.Wait(std::chrono::seconds(10)));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Half a second of sound; the device mixes up to 50 ms ahead of its clock, like a card with a buffer.
    EXPECT_GE(elapsed, std::chrono::milliseconds(430)) << "the silent device keeps real time";
    EXPECT_EQ(waiter.position, 22050u * 4);
    EXPECT_EQ(zsound::testing::UnderrunFrames(0), 0u);
    ASSERT_TRUE(Free());
    EXPECT_FALSE(Free());
    EXPECT_EQ(ErrorGetCode(), ErrorInit);
}

// The feeder sleeps between rounds for as long as the rings allow; a stream played eight times faster empties its
// ring eight times sooner, and must be topped up that much more often. Sleeping by the ring's length at the file's
// own rate would leave it empty half the time; a busy machine (the sanitizer run) may delay a round or the start.
TEST(SilentDevice, AStreamPlayedFasterIsFedInTime)
{
    const uint32_t bufferMs = GetConfig(ConfigBuffer);
    ASSERT_TRUE(SetConfig(ConfigBuffer, 2000));
    ASSERT_TRUE(Init(0, 44100, 0, nullptr));
    QTemporaryDir dir;
    const std::string path = dir.filePath("fast.wav").toStdString();
    constexpr uint32_t kFrames = 8 * 44100;
    ASSERT_TRUE(wavfixture::WriteWav(path, wavfixture::Sine(kFrames, 2, 44100, 440, 0.5), 2, 44100));
    const Handle stream = StreamCreateFile(path.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(ChannelSetAttribute(stream, AttribFrequency, 8 * 44100.0f));
    EndWaiter waiter;
    ChannelSetSync(stream, SyncEnd | SyncOnce, 0, &EndWaiter::Proc, &waiter);
    ASSERT_TRUE(ChannelPlay(stream, false));
    ASSERT_TRUE(waiter.Wait(std::chrono::seconds(20)));
    EXPECT_LT(zsound::testing::UnderrunFrames(0), kFrames / 4);
    ASSERT_TRUE(Free());
    SetConfig(ConfigBuffer, bufferMs);
}

// Four players crossfade short files on the real-time device while the program's thread reads and changes them;
// a stale handle on the way is normal and must fail quietly.
struct RealTimeSlot {
    std::string file;
    std::atomic<Handle> current{0};
    std::atomic<int> plays{0};

    void Start()
    {
        const Handle stream = StreamCreateFile(file.c_str(), 0, 0, StreamAutoFree);
        if (!stream)
            return;
        const uint64_t length = ChannelGetLength(stream, PosByte);
        ChannelSetSync(stream, SyncPosition | SyncOnce, length - ChannelSeconds2Bytes(stream, 0.05), &Crossfade, this);
        ChannelPlay(stream, false);
        current = stream;
        ++plays;
    }
    static void Crossfade(Handle, Handle channel, uintptr_t, void* user)
    {
        ChannelSlideAttribute(channel, AttribVolume, 0.0f, 100);
        static_cast<RealTimeSlot*>(user)->Start();
    }
};

void Touch(Handle, Handle, float* buffer, uint32_t bytes, void*)
{
    for (uint32_t i = 0; i < bytes / 4; ++i)
        buffer[i] *= 0.5f;
}

TEST(SilentDevice, SlotsKeepCrossfadingWhileTheProgramWorksOnThem)
{
    ASSERT_TRUE(Init(0, 44100, 0, nullptr));
    QTemporaryDir dir;
    RealTimeSlot players[4];
    for (int i = 0; i < 4; ++i) {
        players[i].file = dir.filePath(QStringLiteral("slot%1.wav").arg(i)).toStdString();
        ASSERT_TRUE(
            wavfixture::WriteWav(players[i].file, wavfixture::Sine(6615, 2, 44100, 300 + 100 * i, 0.2), 2, 44100));
        players[i].Start();
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    std::vector<float> data(1024);
    while (std::chrono::steady_clock::now() < until) {
        for (RealTimeSlot& slot : players) {
            const Handle h = slot.current;
            ChannelGetPosition(h, PosByte);
            ChannelGetData(h, data.data(), DataFft1024);
            ChannelGetData(h, data.data(), 2048);
            const Handle dsp = ChannelSetDSP(h, &Touch, nullptr, 1);
            ChannelRemoveDSP(h, dsp);
            float volume;
            ChannelGetAttribute(h, AttribVolume, &volume);
        }
    }
    ASSERT_TRUE(Free());
    for (RealTimeSlot& slot : players)
        EXPECT_GE(slot.plays.load(), 5) << slot.file;
}

// Short streams that keep each other going from their syncs, on the real-time device, so syncs are always being
// delivered when the device is freed. `freeFromCallback` makes one end callback free the device itself.
struct ChainOfSyncs {
    std::string file;
    bool freeFromCallback = false;
    std::mutex mutex;
    std::condition_variable changed;
    int entered = 0;
    int left = 0;
    bool freedByCallback = false;

    void Start()
    {
        const Handle stream = StreamCreateFile(file.c_str(), 0, 0, StreamAutoFree);
        if (!stream)
            return;
        ChannelSetSync(stream, SyncPosition | SyncOnce, 400, &Position, this);
        ChannelSetSync(stream, SyncEnd | SyncOnce, 0, &End, this);
        ChannelPlay(stream, false);
    }
    void Enter()
    {
        std::lock_guard lock(mutex);
        ++entered;
        changed.notify_all();
    }
    void Leave()
    {
        std::lock_guard lock(mutex);
        ++left;
        changed.notify_all();
    }
    static void Position(Handle, Handle channel, uintptr_t, void* user)
    {
        auto* self = static_cast<ChainOfSyncs*>(user);
        self->Enter();
        ChannelSlideAttribute(channel, AttribVolume, 0.5f, 5);
        self->Leave();
    }
    static void End(Handle, Handle, uintptr_t, void* user)
    {
        auto* self = static_cast<ChainOfSyncs*>(user);
        self->Enter();
        if (self->freeFromCallback && self->entered > 20) {
            SetDevice(0);
            const bool freed = Free();
            std::lock_guard lock(self->mutex);
            self->freedByCallback = self->freedByCallback || freed;
        } else {
            self->Start();
            self->Start();
        }
        self->Leave();
    }
    bool WaitFor(std::function<bool()> condition)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), condition);
    }
};

// A 10 ms blip the chains play, and device 0 on its clock with four chains started on it.
class FreeWhileSyncsFire : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wavfixture::WriteWav(file, wavfixture::Sine(441, 2, 44100, 440, 0.2), 2, 44100));
    }
    void Start(ChainOfSyncs& chain, bool freeFromCallback)
    {
        chain.file = file;
        chain.freeFromCallback = freeFromCallback;
        ASSERT_TRUE(Init(0, 44100, 0, nullptr));
        for (int i = 0; i < 4; ++i)
            chain.Start();
    }
    QTemporaryDir dir;
    const std::string file = dir.filePath("blip.wav").toStdString();
};

TEST_F(FreeWhileSyncsFire, FreeingTheDeviceWaitsForTheCallbackUnderWayAndRunsNoneAfter)
{
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        ChainOfSyncs chain;
        Start(chain, false);
        ASSERT_TRUE(chain.WaitFor([&] { return chain.entered > 10 + round; }));
        ASSERT_TRUE(Free());
        std::unique_lock lock(chain.mutex);
        EXPECT_EQ(chain.entered, chain.left) << "no callback is under way once Free has returned";
        const int entered = chain.entered;
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        lock.lock();
        EXPECT_EQ(chain.entered, entered) << "and none starts afterwards";
    }
}

TEST_F(FreeWhileSyncsFire, ACallbackMayFreeItsOwnDevice)
{
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ChainOfSyncs chain;
        Start(chain, true);
        ASSERT_TRUE(chain.WaitFor([&] { return chain.freedByCallback && chain.entered == chain.left; }));
        EXPECT_FALSE(SetDevice(0)) << "the device is gone";
        EXPECT_EQ(ErrorGetCode(), ErrorInit);
    }
}

TEST(SilentDevice, FreeingItEndsAnInternetStreamStillOpeningAtOnce)
{
    // A station that takes the connection and never answers: the open would wait for its network time-out.
    streamtest::CannedHttpServer silent("", true);
    ASSERT_TRUE(Init(0, 44100, 0, nullptr));
    std::chrono::steady_clock::time_point returnedAt;
    Handle stream = 1;
    std::thread opener([&] {
        SetDevice(0);
        stream = StreamCreateURL(silent.Url().toUtf8().constData(), 0, 0, nullptr, nullptr);
        returnedAt = std::chrono::steady_clock::now();
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (silent.Accepted() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    const auto freedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(Free());
    opener.join();
    EXPECT_EQ(stream, 0u);
    EXPECT_LT(returnedAt - freedAt, std::chrono::seconds(2)) << "not the five seconds of the network time-out";
}

TEST(RecordingInputs, ComeFromTheRecordBackend)
{
    using Line = RecordInputLine;
    zsound::testing::SetRecordBackend(std::make_shared<FakeRecordBackend>(std::vector<FakeRecordBackend::FakeDevice>{
        {"Card A", {Line{"Line", InputTypeLine, true}, Line{"Mic", InputTypeMicrophone, false}}}, {"Card B", {}}}));
    DeviceInfo info;
    ASSERT_TRUE(RecordGetDeviceInfo(1, &info));
    EXPECT_EQ(info.name, "Card B");
    EXPECT_FALSE(RecordGetDeviceInfo(2, &info));
    EXPECT_EQ(ErrorGetCode(), ErrorDevice);

    ASSERT_TRUE(RecordInit(0));
    EXPECT_FALSE(RecordInit(0));
    EXPECT_EQ(ErrorGetCode(), ErrorAlready);
    ASSERT_TRUE(RecordSetDevice(0));
    EXPECT_STREQ(RecordGetInputName(0), "Line");
    EXPECT_STREQ(RecordGetInputName(1), "Mic");
    EXPECT_EQ(RecordGetInputName(2), nullptr);
    EXPECT_EQ(RecordGetInput(0, nullptr), InputTypeLine);
    EXPECT_EQ(RecordGetInput(1, nullptr), InputTypeMicrophone | InputOff);
    EXPECT_EQ(RecordGetInput(1, nullptr) & InputTypeMask, 0x03000000u);
    ASSERT_TRUE(RecordSetInput(1, InputOn, -1.0f));
    EXPECT_EQ(RecordGetInput(1, nullptr), InputTypeMicrophone);
    ASSERT_TRUE(RecordSetInput(0, InputOff, -1.0f));
    EXPECT_EQ(RecordGetInput(0, nullptr), InputTypeLine | InputOff);
    EXPECT_FALSE(RecordSetDevice(1)) << "not initialised";
    EXPECT_EQ(ErrorGetCode(), ErrorInit);
    ASSERT_TRUE(RecordFree());
    zsound::testing::SetRecordBackend(nullptr);
}

} // namespace
