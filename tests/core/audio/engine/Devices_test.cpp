// Devices: the silent device on its own clock, device errors, and recording inputs through the fake back end.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <condition_variable>
#include <mutex>

#include "FakeRecordBackend.h"
#include "SoundLibrary.h"
#include "WavFixture.h"

using namespace zsound;

namespace {

// Proc runs as the end sync. Under the mutex it counts the end, records the channel's byte
// position at that moment and wakes Wait, which blocks until an end has arrived or the bound has
// passed.
struct EndWaiter {
  std::mutex mutex;
  std::condition_variable done;
  int ends = 0;
  uint64_t position = 0;
  static void Proc(Handle, Handle channel, uintptr_t, void* user) {
    auto* self = static_cast<EndWaiter*>(user);
    std::lock_guard lock(self->mutex);
    ++self->ends;
    self->position = ChannelGetPosition(channel, PosByte);
    self->done.notify_all();
  }
  bool Wait(std::chrono::seconds bound) {
    std::unique_lock lock(mutex);
    return done.wait_for(lock, bound, [&] { return ends > 0; });
  }
};

TEST(SilentDevice, PlaysAFileToItsEndOnTheClock) {
  ASSERT_FALSE(zsound::testing::IsTestMode());
  DeviceInfo info;
  ASSERT_TRUE(GetDeviceInfo(0, &info));
  EXPECT_EQ(info.name, "No sound");
  // A second Init of the same device fails with ErrorAlready, and an index with no device fails
  // with ErrorDevice.
  ASSERT_TRUE(Init(0, 44100, 0, nullptr));
  EXPECT_FALSE(Init(0, 44100, 0, nullptr));
  EXPECT_EQ(ErrorGetCode(), ErrorAlready);
  EXPECT_FALSE(Init(1000, 44100, 0, nullptr));
  EXPECT_EQ(ErrorGetCode(), ErrorDevice);
  EXPECT_FALSE(zsound::testing::SetTestMode(true)) << "not while device 0 runs";

  QTemporaryDir dir;
  const std::string path = dir.filePath("short.wav").toStdString();
  // 8820 frames at 44100 Hz are 0.2 s, hence the 150 ms lower bound below. At 4 bytes per frame
  // the end position is 8820 × 4 = 35280 bytes.
  ASSERT_TRUE(wavfixture::WriteWav(path, wavfixture::Sine(8820, 2, 44100, 440, 0.5), 2, 44100));
  const Handle stream = StreamCreateFile(path.c_str(), 0, 0, StreamAutoFree);
  ASSERT_NE(stream, 0u);
  EndWaiter waiter;
  // The sync is set before ChannelPlay so the end cannot be reached before it exists.
  ChannelSetSync(stream, SyncEnd | SyncOnce, 0, &EndWaiter::Proc, &waiter);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(ChannelPlay(stream, false));
  ASSERT_TRUE(waiter.Wait(std::chrono::seconds(10)));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(150)) << "the silent device keeps real time";
  EXPECT_EQ(waiter.position, 8820u * 4);
  EXPECT_EQ(zsound::testing::UnderrunFrames(0), 0u);
  ASSERT_TRUE(Free());
  // Freeing a device that is no longer initialised fails with ErrorInit.
  EXPECT_FALSE(Free());
  EXPECT_EQ(ErrorGetCode(), ErrorInit);
}

TEST(RecordingInputs, ComeFromTheRecordBackend) {
  using Line = RecordInputLine;
  // Card A has an input that is on and one that is off, and Card B has none, so only record
  // devices 0 and 1 exist.
  zsound::testing::SetRecordBackend(std::make_shared<FakeRecordBackend>(std::vector<FakeRecordBackend::FakeDevice>{
      {"Card A", {Line{"Line", InputTypeLine, true}, Line{"Mic", InputTypeMicrophone, false}}},
      {"Card B", {}}}));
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
  // An input that is off reports its type with InputOff added, and InputTypeMask strips that flag.
  EXPECT_EQ(RecordGetInput(1, nullptr), InputTypeMicrophone | InputOff);
  EXPECT_EQ(RecordGetInput(1, nullptr) & InputTypeMask, 0x03000000u);
  ASSERT_TRUE(RecordSetInput(1, InputOn, -1.0f));
  EXPECT_EQ(RecordGetInput(1, nullptr), InputTypeMicrophone);
  ASSERT_TRUE(RecordSetInput(0, InputOff, -1.0f));
  EXPECT_EQ(RecordGetInput(0, nullptr), InputTypeLine | InputOff);
  // Only device 0 went through RecordInit, so selecting device 1 fails.
  EXPECT_FALSE(RecordSetDevice(1)) << "not initialised";
  EXPECT_EQ(ErrorGetCode(), ErrorInit);
  ASSERT_TRUE(RecordFree());
  // Clearing the back end keeps later tests from seeing the fake devices.
  zsound::testing::SetRecordBackend(nullptr);
}

}  // namespace
