#include "SoundDevices.h"
#include "TestSupport.h"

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
    machine.withoutFloat = {2};
    const TDeviceTable table = FilledTable(machine, {"hw:0", "hw:1"});
    EXPECT_EQ(table[0].Name, "No sound");
    EXPECT_EQ(table[0].Description, "No sound");
    EXPECT_EQ(table[1].Description, "hw:0");
    EXPECT_EQ(table[2].Description, "hw:1");
    EXPECT_EQ(table[0].Status, DeviceStatusOutput);
    EXPECT_EQ(table[0].FloatFlag, 256);
    EXPECT_EQ(table[2].FloatFlag, 0);
    EXPECT_EQ(table[3].Status, DeviceStatusFree);
    EXPECT_TRUE(table[3].Name.isEmpty());
    for (const TSource& source : table[1].Sources) {
        EXPECT_TRUE(source.Name.isEmpty());
        EXPECT_EQ(source.Flags, -1);
    }
    EXPECT_EQ(machine.initialised, (std::vector<int>{0, 1, 2}));
}

TEST(SoundDevices, ElevenDevicesFillOnlyTheTenEntries)
{
    FakeOutputMachine machine;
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
    EXPECT_EQ(FindDeviceIndex(table, "card two"), 1);
    EXPECT_EQ(FindDeviceIndex(table, "Gone"), 1);
    EXPECT_EQ(FindDeviceIndex(table, ""), 1); // never the free entry 3
    EXPECT_EQ(GetDeviceName(table, 2), "Card Two");
    EXPECT_EQ(GetDeviceName(table, 10), "");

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
    table[6].Name = "Beyond a gap";
    QStringList names{"stale"};
    ListDeviceNames(table, names);
    EXPECT_EQ(names, (QStringList{"D0", "D1", "D2", "D3"}));
}

} // namespace
