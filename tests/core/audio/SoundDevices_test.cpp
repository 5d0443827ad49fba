/*
 * Tests the sound-device table helpers against fakes. A fake output machine gives
 * FillOutputDevices callbacks for naming, initialising, selecting and probing float streams. It
 * records each device it initialised and the last one selected, and fails where its sets say. Each
 * filled table is checked for entry order, descriptions, status, float flags and empty sources,
 * then passed to FindDeviceIndex, GetDeviceName and ListDeviceNames. The recording tests install a
 * two-card fake back end in SetUp and remove it in TearDown, while MessageBoxRecorder captures any
 * error boxes.
 */
#include "core/audio/SoundDevices.h"
#include "core/audio/AudioEngine.h"
#include "tests/support/FakeRecordBackend.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Output devices as a machine might offer them, with failures where a test puts them.
struct FakeOutputMachine {
    QStringList names;
    std::set<int> failingInit;
    std::set<int> failingSelect;
    std::set<int> withoutFloat;
    int selected = -1;
    std::vector<int> initialised;

    OutputDeviceCalls Calls()
    {
        OutputDeviceCalls calls;
        calls.DeviceName = [this](int device, QString& name) {
            // Answering false for an index past the names is what ends the enumeration.
            if (device < 0 || device >= names.size())
                return false;
            name = names[device];
            return true;
        };
        calls.Init = [this](int device) {
            initialised.push_back(device);
            return !failingInit.count(device);
        };
        calls.Select = [this](int device) {
            selected = device;
            return !failingSelect.count(device);
        };
        // The answer depends on the last Select call, so a device in withoutFloat is judged only
        // after it has been selected.
        calls.CanMakeFloatStream = [this] { return !withoutFloat.count(selected); };
        return calls;
    }
};

TDeviceTable FilledTable(FakeOutputMachine& machine, const QStringList& waveOutNames = {})
{
    TDeviceTable table;
    FillOutputDevices(table, waveOutNames, machine.Calls());
    return table;
}

TEST(SoundDevices, OutputTableHoldsNoSoundFirstAndDescribesCardsByTheirIdentifiers)
{
    FakeOutputMachine machine;
    machine.names = {"No sound", "Card One", "Card Two"};
    // Card Two, entry 2, lacks float streams, so its FloatFlag is 0 while entry 0 gets 256.
    machine.withoutFloat = {2};
    const TDeviceTable table = FilledTable(machine, {"hw:0", "hw:1"});
    EXPECT_EQ(table[0].Name, "No sound");
    EXPECT_EQ(table[0].Description, "No sound");
    // Card entries take their description from waveOutNames in order: entry 1 gets "hw:0" and
    // entry 2 gets "hw:1", while entry 0 keeps its own name.
    EXPECT_EQ(table[1].Description, "hw:0");
    EXPECT_EQ(table[2].Description, "hw:1");
    EXPECT_EQ(table[0].Status, DeviceStatusOutput);
    EXPECT_EQ(table[0].FloatFlag, 256);
    EXPECT_EQ(table[2].FloatFlag, 0);
    EXPECT_EQ(table[3].Status, DeviceStatusFree);
    EXPECT_TRUE(table[3].Name.isEmpty());
    // Unused source slots of an output entry have an empty name and Flags -1.
    for (const TSource& source : table[1].Sources) {
        EXPECT_TRUE(source.Name.isEmpty());
        EXPECT_EQ(source.Flags, -1);
    }
    EXPECT_EQ(machine.initialised, (std::vector<int>{0, 1, 2}));
}

TEST(SoundDevices, ElevenDevicesFillOnlyTheTenEntries)
{
    FakeOutputMachine machine;
    // Eleven names meet a table of ten entries, so Init runs only for devices 0 to 9.
    for (int i = 0; i < 11; ++i)
        machine.names << QStringLiteral("Device %1").arg(i);
    const TDeviceTable table = FilledTable(machine);
    EXPECT_EQ(table[9].Name, "Device 9");
    EXPECT_EQ(machine.initialised.size(), 10u);
    QStringList names;
    ListDeviceNames(table, names);
    EXPECT_EQ(names.size(), 10);
}

TEST(SoundDevices, AFailingDeviceShowsTheErrorBoxAndEndsTheFilling)
{
    MessageBoxRecorder boxes;
    FakeOutputMachine machine;
    machine.names = {"No sound", "Card One", "Card Two"};
    // When Init fails on device 1, one box is shown and filling stops there: entry 1 keeps its
    // name and status, and entry 2 stays free.
    machine.failingInit = {1};
    TDeviceTable table = FilledTable(machine);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].title, "Media Error");
    EXPECT_TRUE(boxes.Texts()[0].startsWith("Error initializating output device\r\n\r\nError Code: "));
    EXPECT_EQ(table[1].Name, "Card One"); // the failing entry keeps what it got
    EXPECT_EQ(table[1].Status, DeviceStatusOutput);
    EXPECT_EQ(table[2].Status, DeviceStatusFree);

    boxes.Clear();
    machine.failingInit.clear();
    // A failed Select on device 2 also shows a box, and entry 2 ends with FloatFlag 0 even though
    // no device lacks float.
    machine.failingSelect = {2};
    table = FilledTable(machine);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].startsWith("Error setting output device"));
    EXPECT_EQ(table[1].FloatFlag, 256);
    EXPECT_EQ(table[2].FloatFlag, 0);
}

TEST(SoundDevices, LookUpByExactNameFallsBackToTheDefaultDeviceOrNoSound)
{
    FakeOutputMachine machine;
    machine.names = {"No sound", "Card One", "Card Two"};
    const TDeviceTable table = FilledTable(machine);
    EXPECT_EQ(FindDeviceIndex(table, "No sound"), 0);
    EXPECT_EQ(FindDeviceIndex(table, "Card One"), 1);
    EXPECT_EQ(FindDeviceIndex(table, "Card Two"), 2);
    // The lookup is case-sensitive. A miss falls back to entry 1, the first card after "No sound",
    // and never to a free entry.
    EXPECT_EQ(FindDeviceIndex(table, "card two"), 1);
    EXPECT_EQ(FindDeviceIndex(table, "Gone"), 1);
    EXPECT_EQ(FindDeviceIndex(table, ""), 1); // never the free entry 3
    EXPECT_EQ(GetDeviceName(table, 2), "Card Two");
    EXPECT_EQ(GetDeviceName(table, 10), "");

    // With only "No sound" filled, every miss falls back to entry 0.
    FakeOutputMachine silentMachine;
    silentMachine.names = {"No sound"};
    const TDeviceTable silent = FilledTable(silentMachine);
    EXPECT_EQ(FindDeviceIndex(silent, ""), 0);
    EXPECT_EQ(FindDeviceIndex(silent, "Card One"), 0);
}

TEST(SoundDevices, ListDeviceNamesStopsAtTheFirstFreeEntry)
{
    TDeviceTable table;
    for (int i = 0; i < 4; ++i) {
        table[i].Name = QStringLiteral("D%1").arg(i);
        table[i].Status = DeviceStatusOutput;
    }
    // Entries 4 and 5 are free, so entry 6 is never reached, and the stale list content is
    // replaced.
    table[6].Name = "Beyond a gap";
    QStringList names{"stale"};
    ListDeviceNames(table, names);
    EXPECT_EQ(names, (QStringList{"D0", "D1", "D2", "D3"}));
}

} // namespace

// The recording side runs on the sound engine with an in-memory recording back end.
namespace {

using zsound::RecordInputLine;

std::shared_ptr<FakeRecordBackend> TwoRecordingCards()
{
    // Studio card has its Line input on and two microphones off; USB line box has only a Line
    // input, which is off.
    return std::make_shared<FakeRecordBackend>(std::vector<FakeRecordBackend::FakeDevice>{
        {"Studio card",
         {{"Line", zsound::InputTypeLine, true},
          {"Mic", zsound::InputTypeMicrophone, false},
          {"Mic 2", zsound::InputTypeMicrophone, false}}},
        {"USB line box", {{"Line", zsound::InputTypeLine, false}}},
    });
}

class RecordDevicesTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeRecordBackend> backend = TwoRecordingCards();
    void SetUp() override { zsound::testing::SetRecordBackend(backend); }
    void TearDown() override { zsound::testing::SetRecordBackend(nullptr); }
};

TEST_F(RecordDevicesTest, TableHoldsEachDeviceWithItsInputsAndTheirFlags)
{
    MessageBoxRecorder boxes;
    TDeviceTable table;
    InitRecordDevices(table);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join("|").toStdString();
    EXPECT_EQ(table[0].Name, "Studio card");
    EXPECT_EQ(table[1].Name, "USB line box");
    EXPECT_EQ(table[0].Status, DeviceStatusRecording);
    EXPECT_EQ(table[2].Status, DeviceStatusFree);
    EXPECT_EQ(table[0].Sources[0].Name, "Line");
    // The top byte of Flags holds the input type, 0x02 for Line and 0x03 for a microphone. Bit
    // 0x10000 is clear for Line, which is on, and set for Mic, which is off.
    EXPECT_EQ(table[0].Sources[0].Flags & 0xFF000000, 0x02000000);
    EXPECT_EQ(table[0].Sources[0].Flags & 0x10000, 0);
    EXPECT_EQ(table[0].Sources[1].Flags & 0xFF000000, 0x03000000);
    EXPECT_EQ(table[0].Sources[1].Flags & 0x10000, 0x10000);
    EXPECT_TRUE(table[0].Sources[3].Name.isEmpty());
    EXPECT_EQ(table[0].Sources[3].Flags, -1);
    EXPECT_EQ(table[1].Sources[0].Name, "Line");
    EXPECT_EQ(FindDeviceIndex(table, "USB line box"), 1);
}

TEST_F(RecordDevicesTest, SetRecordInputSwitchesTheFirstMicrophoneOnly)
{
    TDeviceTable table;
    InitRecordDevices(table);
    ASSERT_TRUE(InitRecordDevice(0) || GetBassErrorCode() == 14);
    EXPECT_TRUE(SetRecordInput(0, true));
    auto inputs = backend->Inputs(0);
    // Only the first microphone is switched on; Mic 2 stays off.
    EXPECT_TRUE(inputs[1].on);
    EXPECT_FALSE(inputs[2].on);
    EXPECT_TRUE(inputs[0].on); // the line input is left alone
    EXPECT_TRUE(SetRecordInput(0, false));
    EXPECT_FALSE(backend->Inputs(0)[1].on);
    // Device 1 has no microphone, so the call fails and its Line input stays off.
    EXPECT_FALSE(SetRecordInput(1, true)); // a device without a microphone
    EXPECT_FALSE(backend->Inputs(1)[0].on);
}

} // namespace
