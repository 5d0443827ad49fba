// The silent device paced by the clock, as the program runs it: sync callbacks
// arrive on the engine's own thread and reach the player only as posted messages.
#include "core/WindowMessages.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/ChannelSyncs.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/SoundDevices.h"
#include "core/uOptions.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace {

constexpr int Slot = 3;

// Counts WM_PLAYNEXT messages and records whether every one arrived on the receiver's own thread;
// a waiting loop is quit when one arrives.
class Receiver : public QObject {
public:
    int playNext = 0;
    bool onGuiThread = true;
    QEventLoop* loop = nullptr;

    bool event(QEvent* e) override
    {
        if (e->type() != static_cast<QEvent::Type>(WM_PLAYNEXT))
            return QObject::event(e);
        ++playNext;
        // Once any message arrives on another thread, the flag stays false.
        onGuiThread = onGuiThread && QThread::currentThread() == thread();
        if (loop)
            loop->quit();
        return true;
    }

    // Waits for the next WM_PLAYNEXT; false after the time-out.
    bool WaitForPlayNext(int timeoutMs)
    {
        const int before = playNext;
        QEventLoop waiting;
        loop = &waiting;
        // The timer quits the loop after the time-out if no message does; the count tells which
        // came first.
        QTimer::singleShot(timeoutMs, &waiting, &QEventLoop::quit);
        waiting.exec();
        loop = nullptr;
        return playNext > before;
    }
};

TEST(ChannelRealtime, SyncCallbacksFromTheLibraryThreadReachThePlayerAsPostedMessages)
{
    TempProgramFolder folder;
    // A device already open from an earlier test is accepted.
    ASSERT_TRUE(BassInit(NoSoundDevice, nullptr) || BassErrorGetCode() == BassErrorAlready);
    OutputDevices[NoSoundDevice].Status = DeviceStatusOutput;
    BassGetDeviceInfo(NoSoundDevice, OutputDevices[NoSoundDevice].Name);
    // The name is read from the library, so the slot plays on the no-sound device.
    Channels[Slot].DeviceName = OutputDevices[NoSoundDevice].Name;
    Options.CrossfadeEnabled[Slot] = true;
    Options.FadeInterval[Slot] = 1;
    const QString a = folder.FilePath("a.wav");
    const QString b = folder.FilePath("b.wav");
    ASSERT_TRUE(MakeTone(a, 0.6));
    ASSERT_TRUE(MakeTone(b, 0.3));
    Receiver receiver;
    SetChannelReceiver(Slot, &receiver);

    int length = 0;
    QString error;
    Channels[Slot].ItemIndex = 1;
    ASSERT_TRUE(ChannelPlayFile(Slot, a, "", -1, length, error));
    const StreamHandle first = GetChannelStream(Slot);
    // A 0 s crossfade interval puts the sync at A's end.
    ASSERT_NE(ChannelAddCrossfadeSync(Slot, 0), 0u);
    ASSERT_TRUE(receiver.WaitForPlayNext(5000)) << "the crossfade sync at the end of A";

    Channels[Slot].ItemIndex = 2;
    ASSERT_TRUE(ChannelPlayFile(Slot, b, "", -1, length, error));
    EXPECT_NE(GetChannelStream(Slot), first);
    ASSERT_NE(ChannelAddEndSync(Slot), 0u);
    ASSERT_TRUE(receiver.WaitForPlayNext(5000)) << "the end sync of B";
    EXPECT_EQ(receiver.playNext, 2);
    // Both syncs fired on the library thread, yet each message arrived on the receiver's thread.
    EXPECT_TRUE(receiver.onGuiThread);

    SetChannelReceiver(Slot, nullptr);
    BassSetDevice(NoSoundDevice);
    // The device opened here is freed before the test ends.
    BassFree();
}

} // namespace
