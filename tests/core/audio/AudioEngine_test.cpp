/*
 * Checks the audio engine's start-up settings, the routing of its failures to the audio log
 * category, how the output device table is filled and a player's device opened, and how the engine
 * is freed. The tests share global state — Options, Channels, OutputDevices and the engine's open
 * devices — and call OpenTestDevice before they use a device. A test that writes a table entry
 * clears it again at its end so later tests see the table as it was.
 */
#include "core/audio/AudioEngine.h"
#include "core/audio/ChannelPlayback.h"
#include "core/uOptions.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/AudioTestDevice.h"
#include "tests/support/TestSupport.h"
#include "zsound/zsound.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace audiotest;

namespace {

TEST(AudioEngine, StartUpChecksTheVersionAndAppliesTheSettings)
{
    EXPECT_TRUE(CheckBassVersion());
    // Set before ConfigureBass, which is then checked against the config values it leaves in the
    // engine.
    Options.NetAgent = "Zelmar";
    EXPECT_TRUE(ConfigureBass());
    EXPECT_EQ(zsound::GetConfig(zsound::ConfigUpdatePeriod), 10u);
    EXPECT_EQ(zsound::GetConfig(zsound::ConfigBuffer), 1000u);
    EXPECT_EQ(zsound::GetConfig(zsound::ConfigNetBuffer), 1000u);
    EXPECT_EQ(zsound::GetConfig(zsound::ConfigCurveVolume), 0u);
}

// What reaches the zelmar.audio category while a test runs.
QStringList& AudioDiagnostics()
{
    // A function-local static because a message handler is a plain function pointer and cannot
    // capture a list of its own.
    static QStringList lines;
    return lines;
}

void CollectAudioDiagnostics(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    // context.category can be null for messages logged outside any category, so it is checked
    // before the comparison.
    if (context.category && QByteArray(context.category) == "zelmar.audio")
        AudioDiagnostics() << text;
}

TEST(AudioEngine, FailuresAndFfmpegsComplaintsGoToTheAudioDiagnostics)
{
    TempProgramFolder folder;
    const QString junk = folder.FilePath("junk.mp3");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 copies of one byte form no stream a decoder can open, so creating the stream must fail
    // and return handle 0.
    file.write(QByteArray(4096, '\x42'));
    file.close();
    AudioDiagnostics().clear();
    // The handler is installed only around the one call and the previous one put back, so messages
    // of other tests are neither collected nor lost.
    const QtMessageHandler previous = qInstallMessageHandler(&CollectAudioDiagnostics);
    EXPECT_EQ(BassStreamCreateFile(junk, BassStreamDecode), 0u);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(AudioDiagnostics().join('\n').contains(junk)) << AudioDiagnostics().join('\n').toStdString();
}

TEST(AudioEngine, FillingTheOutputTableAcceptsADeviceAPlayerOpenedBefore)
{
    MessageBoxRecorder boxes;
    OpenTestDevice();
    // Only device 0 of the engine: the machine's own cards are never opened by a test.
    OutputDeviceCalls calls = LibraryOutputDeviceCalls();
    const auto engineName = calls.DeviceName;
    // The wrapped DeviceName reports only device 0 and answers false for every other index, so the
    // table is filled without the machine's own cards being opened.
    calls.DeviceName = [engineName](int device, QString& name) { return device == 0 && engineName(device, name); };
    TDeviceTable table;
    FillOutputDevices(table, {}, calls);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join("|").toStdString();
    EXPECT_EQ(table[0].Name, "No sound");
    EXPECT_EQ(table[0].Description, "No sound");
    EXPECT_EQ(table[0].FloatFlag, 256);
    // An empty device name finds entry 0.
    EXPECT_EQ(FindDeviceIndex(table, ""), 0);
}

TEST(AudioEngine, PlayerDeviceOpeningCountsAnOpenDeviceAsOpenedAndReportsOthers)
{
    MessageBoxRecorder boxes;
    OpenTestDevice();
    EXPECT_TRUE(InitPlayerOutputDevice(2, nullptr)); // open already
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // A table entry past the engine's last device (a card gone since the table was filled).
    int ghost = 0;
    QString name;
    // The first index with no device info is past the engine's last device; the loop stops at
    // DeviceTableSize when every slot is taken.
    while (ghost < DeviceTableSize && BassGetDeviceInfo(ghost, name))
        ++ghost;
    if (ghost >= DeviceTableSize)
        GTEST_SKIP() << "this machine fills the whole device table";
    OutputDevices[ghost].Name = "Ghost card";
    OutputDevices[ghost].Status = DeviceStatusOutput;
    Channels[2].DeviceName = "Ghost card";
    EXPECT_FALSE(InitPlayerOutputDevice(2, nullptr));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], "Can not initialize device \"Ghost card\"\r\n\r\nError Code: 23 ERROR_DEVICE");
    // OutputDevices is global, so the ghost entry is cleared for the tests that follow.
    OutputDevices[ghost].Clear();
}

TEST(AudioEngine, FreeAudioEngineClosesThePlayersDevicesAndStopsTheirStreams)
{
    TempProgramFolder folder;
    OpenTestDevice();
    const QString file = folder.FilePath("a.wav");
    // A two-second tone, so the channel is still playing when FreeAudioEngine runs.
    ASSERT_TRUE(MakeTone(file, 2.0));
    int length = 0;
    QString error;
    Channels[1].ItemIndex = 1;
    ASSERT_TRUE(ChannelPlayFile(1, file, "", -1, length, error));
    FreeAudioEngine();
    EXPECT_FALSE(ChannelIsPlayingOrPaused(1));
    // Opening device 0 again only succeeds because FreeAudioEngine closed it.
    EXPECT_TRUE(BassInit(NoSoundDevice, nullptr)) << "device 0 was closed, so it opens again";
}

} // namespace
