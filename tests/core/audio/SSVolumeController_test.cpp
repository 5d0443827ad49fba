// The master volume over an in-memory mixer: the side levels it writes for a
// volume and balance, what it reads back, and how it follows another program.

#include "core/audio/SSVolumeController.h"
#include "tests/support/FakeAudioMixer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

constexpr int Speakers = 0;
constexpr int Own = -1;

TEST(MasterVolumeSides, VolumeAndBalanceBecomeSideLevels)
{
    const struct {
        int volume, balance;
        MasterSides sides;
    } cases[] = {
        {50, 0, {32767, 32767}}, {50, -50, {32767, 16383}}, {50, 50, {16383, 32767}}, {100, 0, {65535, 65535}},
        {100, -100, {65535, 0}}, {100, 100, {0, 65535}},    {0, 30, {0, 0}},          {10, 0, {6553, 6553}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SidesOfVolumeBalance(c.volume, c.balance), c.sides) << c.volume << " " << c.balance;
}

TEST(MasterVolumeSides, WhatIsWrittenReadsBackTheSame)
{
    EXPECT_EQ(VolumeBalanceOfSides(0, 0), (MasterVolumeBalance{0, 0}));
    EXPECT_EQ(VolumeBalanceOfSides(65535, 0), (MasterVolumeBalance{100, -100}));
    // Every volume and balance survives the trip through the side levels, so
    // restoring the volume at each start does not wear it down step by step.
    for (int volume = 1; volume <= 100; ++volume) {
        for (int balance : {-100, -73, -50, -1, 0, 1, 33, 50, 99}) {
            const MasterSides sides = SidesOfVolumeBalance(volume, balance);
            const MasterVolumeBalance back = VolumeBalanceOfSides(sides.Left, sides.Right);
            ASSERT_EQ(back.Volume, volume) << volume << " " << balance;
            // Low volumes have few levels per side: the balance is as near as they allow.
            ASSERT_NEAR(back.Balance, balance, volume < 10 ? 20 : 1) << volume << " " << balance;
        }
    }
}

class MasterVolumeTest : public ::testing::Test {
protected:
    FakeAudioMixer mixer;
    FakeAudioMixer::Line& Master() { return *mixer.Find(0, Speakers, Own); }
    void SetUp() override
    {
        mixer.Devices.push_back(FakeAudioMixer::SoundCard("Card A"));
        Master().Mute = true;
        Master().Left = Master().Right = 65535;
    }
};

TEST_F(MasterVolumeTest, StartsUnmutedAndWritesTheSpeakersLine)
{
    TssVolumeController master(&mixer);
    EXPECT_FALSE(Master().Mute);
    EXPECT_FALSE(master.Mute());
    EXPECT_EQ(master.Volume(), 100);
    master.SetVolume(50);
    EXPECT_EQ(Master().Left, 32767);
    EXPECT_EQ(Master().Right, 32767);
    EXPECT_EQ(master.Volume(), 50);
    master.SetBalance(-50);
    EXPECT_EQ(Master().Left, 32767);
    EXPECT_EQ(Master().Right, 16383);
    EXPECT_EQ(master.Balance(), -50);
    master.SetMute(true);
    EXPECT_TRUE(Master().Mute);
    // The other lines are left alone.
    EXPECT_EQ(mixer.Find(0, Speakers, 0)->Left, 0);
}

TEST_F(MasterVolumeTest, ValuesOutOfRangeChangeNothing)
{
    TssVolumeController master(&mixer);
    master.SetVolume(40);
    const int writes = mixer.Writes;
    for (int volume : {101, -1})
        master.SetVolume(volume);
    for (int balance : {150, -101})
        master.SetBalance(balance);
    EXPECT_EQ(mixer.Writes, writes);
    EXPECT_EQ(master.Volume(), 40);
    EXPECT_EQ(master.Balance(), 0);
}

TEST_F(MasterVolumeTest, TheBalanceOutlivesSilenceAndLowVolumes)
{
    TssVolumeController master(&mixer);
    master.SetVolume(60);
    master.SetBalance(-40);
    for (int volume : {0, 3, 1, 80}) {
        master.SetVolume(volume);
        EXPECT_EQ(master.Balance(), -40) << volume;
    }
    EXPECT_EQ((MasterSides{Master().Left, Master().Right}), SidesOfVolumeBalance(80, -40));
    master.SetVolume(0);
    master.SetBalance(25); // set while silent, heard when the volume comes back
    master.SetVolume(50);
    EXPECT_EQ((MasterSides{Master().Left, Master().Right}), SidesOfVolumeBalance(50, 25));

    // Silence set by another program keeps the balance it had; a fresh start on a silent line reads centred.
    mixer.ChangeOutside(0, Speakers, Own, [](FakeAudioMixer::Line& line) { line.Left = line.Right = 0; });
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(master.Volume(), 0);
    EXPECT_EQ(master.Balance(), 25);
    EXPECT_EQ(TssVolumeController(&mixer).Balance(), 0);
}

TEST_F(MasterVolumeTest, WithoutAMixerOrSpeakersLineNothingIsWrittenAndReadsGiveZero)
{
    TssVolumeController none(nullptr);
    none.SetVolume(80);
    EXPECT_EQ(none.Volume(), 0);
    EXPECT_EQ(none.Balance(), 0);

    mixer.Devices[0].Destinations.erase(mixer.Devices[0].Destinations.begin()); // recording only
    TssVolumeController recordingOnly(&mixer);
    recordingOnly.SetVolume(80);
    recordingOnly.SetMute(true);
    EXPECT_EQ(recordingOnly.Volume(), 0);
    EXPECT_EQ(mixer.Writes, 0);
}

TEST_F(MasterVolumeTest, AnnouncesChangesOfAnotherProgramButNotItsOwn)
{
    TssVolumeController master(&mixer);
    int outside = 0;
    QObject::connect(&master, &TssVolumeController::ChangedOutside, [&outside] { ++outside; });
    master.SetVolume(30);
    master.SetBalance(20);
    master.SetMute(true);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(outside, 0);

    mixer.ChangeOutside(0, Speakers, Own, [](FakeAudioMixer::Line& line) {
        line.Left = 16383;
        line.Right = 32767;
        line.Mute = false;
    });
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(outside, 1);
    EXPECT_EQ(master.Volume(), 50);
    EXPECT_EQ(master.Balance(), 50);
    EXPECT_FALSE(master.Mute());

    // A change on another line of the card leaves the master as it is.
    mixer.ChangeOutside(0, Speakers, 1, [](FakeAudioMixer::Line& line) { line.Left = 1000; });
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(outside, 1);
}

} // namespace
