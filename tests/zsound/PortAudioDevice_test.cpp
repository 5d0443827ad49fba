// A tone through a real PortAudio device: ALSA's file plug-in, defined in a configuration of the test's own, writes
// what the device receives to a file, which the test reads back. The same with JACK held for good by a stale lock:
// the engine gives JACK up and the ALSA device still plays.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "tests/support/StaleJackLock.h"
#include "tests/zsound/WavFixture.h"
#include "zsound/zsound.h"
#include "zsound/zsoundTesting.h"

using namespace zsound;

namespace {

constexpr const char* kDeviceName = "zelmar_test_capture";

struct EndWaiter {
    std::mutex mutex;
    std::condition_variable done;
    bool ended = false;
    static void Proc(Handle, Handle, uintptr_t, void* user)
    {
        auto* self = static_cast<EndWaiter*>(user);
        std::lock_guard lock(self->mutex);
        self->ended = true;
        self->done.notify_all();
    }
};

int FindDevice(const std::string& name)
{
    DeviceInfo info;
    for (int i = 1; GetDeviceInfo(i, &info); ++i)
        if (info.name == name)
            return i;
    return -1;
}

// Plays a tone on the test's ALSA device and checks every sample arrives; skips where PortAudio offers no ALSA
// device at all.
void ToneArrivesAtTheDevice()
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString capture = dir.filePath("capture.raw");
    const QString config = dir.filePath("asound.conf");
    {
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("pcm.%1 {\n type file\n slave.pcm \"null\"\n file \"%2\"\n format \"raw\"\n}\n")
                       .arg(kDeviceName, capture)
                       .toUtf8());
    }
    // Must be in place before the engine first looks at the sound system.
    const std::string path = "/usr/share/alsa/alsa.conf:" + config.toStdString();
    setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
    // The one test that asks the machine's sound systems; the engine bounds their start, so one that hangs (JACK
    // on a stale lock) costs it seconds, and the ALSA device is still there.
    unsetenv("ZELMAR_SOUND_DEVICES");

    const int device = FindDevice(kDeviceName);
    if (device < 0)
        GTEST_SKIP() << "PortAudio offers no ALSA device here, not even one defined by the test";
    ASSERT_TRUE(Init(device, 44100, 0, nullptr)) << ErrorGetCode();
    ASSERT_TRUE(SetDevice(device));

    const std::string tone = dir.filePath("tone.wav").toStdString();
    ASSERT_TRUE(wavfixture::WriteWav(tone, wavfixture::Sine(22050, 2, 44100, 441, 0.5), 2, 44100));
    const Handle stream = StreamCreateFile(tone.c_str(), 0, 0, StreamAutoFree);
    ASSERT_NE(stream, 0u) << ErrorGetCode();
    EndWaiter waiter;
    ChannelSetSync(stream, SyncEnd | SyncOnce, 0, &EndWaiter::Proc, &waiter);
    ASSERT_TRUE(ChannelPlay(stream, false));
    {
        std::unique_lock lock(waiter.mutex);
        ASSERT_TRUE(waiter.done.wait_for(lock, std::chrono::seconds(20), [&] { return waiter.ended; }));
    }
    ASSERT_TRUE(Free());

    QFile file(capture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const size_t floats = static_cast<size_t>(bytes.size()) / sizeof(float);
    ASSERT_GE(floats, 22050u * 2) << "the whole tone reached the device";
    const auto* samples = reinterpret_cast<const float*>(bytes.constData());
    // The null device behind the file takes periods as fast as they come, so the feeder may fall behind and leave
    // gaps of silence; what matters is that every sample of the tone arrives, in order and at its level.
    const auto tone16 = wavfixture::Sine(22050, 2, 44100, 441, 0.5);
    std::vector<float> expected;
    for (size_t i = 0; i < tone16.size(); i += 2)
        if (tone16[i] != 0)
            expected.push_back(tone16[i] / 32768.0f);
    std::vector<float> arrived;
    for (size_t i = 0; i < floats; i += 2)
        if (samples[i] != 0.0f)
            arrived.push_back(samples[i]);
    ASSERT_EQ(arrived.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_FLOAT_EQ(arrived[i], expected[i]) << "sample " << i;
}

TEST(PortAudioDevice, ToneArrivesAtTheDevice)
{
    ToneArrivesAtTheDevice();
}

TEST(PortAudioDevice, AJackHeldByAStaleLockIsGivenUpAndTheOtherDevicesPlay)
{
    if (!UnderStaleJackLock())
        return RunThisTestUnderStaleJackLock();
    ToneArrivesAtTheDevice();
    EXPECT_EQ(UnansweredSoundSystems(), std::vector<std::string>{"JACK"});
}

} // namespace
