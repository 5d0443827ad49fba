/*
 * Fills the record and output device tables from the sound engine and answers lookups by index and
 * name. Each fill clears its table, then goes through device numbers from 0 while the engine names
 * a device and the table has room. It initialises and selects each device; the first failure shows
 * the engine's error and keeps the entries filled so far. Output filling runs through an
 * OutputDeviceCalls set, which LibraryOutputDeviceCalls binds to the engine, so FillOutputDevices
 * can run against other calls. Descriptions come from driver lists taken before the fill; the
 * output list is offset by one.
 */
#include "core/audio/SoundDevices.h"

#include "core/audio/AudioEngine.h"
#include "core/audio/uxBass.h"

TDeviceTable RecordDevices;
TDeviceTable OutputDevices;

namespace {

// Driver names are cut to this many characters.
constexpr int MaxDescriptionLength = 31;

void ClearTable(TDeviceTable& table)
{
    for (TDevice& device : table)
        device.Clear();
}

void ListDrivers(bool recording, int firstDevice, QStringList& names)
{
    names.clear();
    QString driver;
    // Stops at the first device number the engine gives no driver for; output drivers are listed
    // from device 1, so list entry k belongs to device k + 1.
    for (int device = firstDevice;
         recording ? BassRecordGetDeviceDriver(device, driver) : BassGetDeviceDriver(device, driver); ++device)
        names << driver.left(MaxDescriptionLength);
}

void ReadRecordInputs(TSources& sources)
{
    QString name;
    // At most the ten entries of TSources are read; entries past the engine's last input stay as
    // Clear left them, with an empty name and flags -1.
    for (int input = 0; input < static_cast<int>(sources.size()) && BassRecordGetInputName(input, name); ++input) {
        sources[input].Name = name;
        sources[input].Flags = BassRecordGetInput(input);
    }
}

} // namespace

void TDevice::Clear()
{
    Name.clear();
    Description.clear();
    Status = DeviceStatusFree;
    FloatFlag = 0;
    Sources.fill(TSource{});
}

void ListWaveInNames(QStringList& names)
{
    ListDrivers(true, 0, names);
}

void ListWaveOutNames(QStringList& names)
{
    ListDrivers(false, DefaultOutputDevice, names);
}

void InitRecordDevices(TDeviceTable& table)
{
    QStringList waveInNames;
    ListWaveInNames(waveInNames);
    ClearTable(table);
    QString name;
    // Record devices start at 0, and table entry N is device N; value() gives an empty description
    // when the driver list is shorter.
    for (int index = 0; index < DeviceTableSize && BassRecordGetDeviceInfo(index, name); ++index) {
        TDevice& device = table[index];
        device.Name = name;
        device.Description = waveInNames.value(index);
        device.Status = DeviceStatusRecording;
        // A device opened before counts as opened.
        if (!InitRecordDevice(index) && BassErrorGetCode() != BassErrorAlready) {
            ShowBassError(QStringLiteral("Error initializating input device"));
            return;
        }
        if (!BassRecordSetDevice(index)) {
            ShowBassError(QStringLiteral("Error setting input device"));
            return;
        }
        // The inputs come from the device selected just above, so the selection must come first.
        ReadRecordInputs(device.Sources);
    }
}

OutputDeviceCalls LibraryOutputDeviceCalls()
{
    OutputDeviceCalls calls;
    calls.DeviceName = [](int device, QString& name) { return BassGetDeviceInfo(device, name); };
    calls.Init = [](int device) {
        // A device opened before (by a player) is as good as one opened now.
        return BassInit(device, nullptr) || BassErrorGetCode() == BassErrorAlready;
    };
    calls.Select = [](int device) { return SelectOutputDevice(device); };
    calls.CanMakeFloatStream = [] {
        // The trial stream is freed at once; only whether it could be made counts.
        const StreamHandle stream = BassStreamCreateFloat();
        if (stream == 0)
            return false;
        BassStreamFree(stream);
        return true;
    };
    return calls;
}

void FillOutputDevices(TDeviceTable& table, const QStringList& waveOutNames, const OutputDeviceCalls& calls)
{
    ClearTable(table);
    QString name;
    for (int index = 0; index < DeviceTableSize && calls.DeviceName(index, name); ++index) {
        TDevice& device = table[index];
        device.Name = name;
        // Device 0 is described by its own name because the driver list starts with device 1;
        // device 3, for example, takes list entry 2.
        device.Description = index == NoSoundDevice ? name : waveOutNames.value(index - 1);
        device.Status = DeviceStatusOutput;
        if (!calls.Init(index)) {
            ShowBassError(QStringLiteral("Error initializating output device"));
            return;
        }
        if (!calls.Select(index)) {
            ShowBassError(QStringLiteral("Error setting output device"));
            return;
        }
        // Either DeviceFloatFlag or 0.
        device.FloatFlag = calls.CanMakeFloatStream() ? DeviceFloatFlag : 0;
    }
}

void InitOutputDevices(TDeviceTable& table)
{
    QStringList waveOutNames;
    ListWaveOutNames(waveOutNames);
    FillOutputDevices(table, waveOutNames, LibraryOutputDeviceCalls());
}

QString GetDeviceName(const TDeviceTable& table, int index)
{
    // An index outside the table gives an empty name.
    if (index < 0 || index >= DeviceTableSize)
        return QString();
    return table[index].Name;
}

int FindDeviceIndex(const TDeviceTable& table, const QString& name)
{
    if (const int index = DeviceIndexNamed(table, name); index >= 0)
        return index;
    // Falls back to device 1 when it is filled, else to 0 without checking entry 0, so an empty
    // table also gives 0.
    return table[DefaultOutputDevice].Status != DeviceStatusFree ? DefaultOutputDevice : NoSoundDevice;
}

int DeviceIndexNamed(const TDeviceTable& table, const QString& name)
{
    for (int index = 0; index < DeviceTableSize; ++index) {
        // Free entries are skipped, so an empty name never matches a cleared entry.
        if (table[index].Status != DeviceStatusFree && table[index].Name == name)
            return index;
    }
    return -1;
}

void ListDeviceNames(const TDeviceTable& table, QStringList& names)
{
    names.clear();
    for (const TDevice& device : table) {
        // Stops at the first empty name; each fill writes entries from 0 with no gaps.
        if (device.Name.isEmpty())
            break;
        names << device.Name;
    }
}

bool InitBassDevice(int device, void* window)
{
    return BassInit(device, window);
}

bool SelectOutputDevice(int device)
{
    return BassSetDevice(device);
}

bool InitRecordDevice(int device)
{
    return BassRecordInit(device);
}

bool SetRecordInput(int device, bool on)
{
    BassRecordSetDevice(device);
    QString name;
    for (int input = 0; BassRecordGetInputName(input, name); ++input) {
        const auto flags = static_cast<std::uint32_t>(BassRecordGetInput(input));
        // Only the bits under BassInputTypeMask are compared, so the on/off state does not matter;
        // the first match is switched and the rest are left as they are.
        if ((flags & BassInputTypeMask) == BassInputTypeMic) {
            BassRecordSetInput(input, on);
            return true;
        }
    }
    return false;
}
