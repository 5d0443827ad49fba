#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

// One recording input of a sound device.
struct TSource {
    QString Name;            // the input's name; empty when there is none
    std::int32_t Flags = -1; // type in the top byte (0x03000000 microphone), 0x10000 when off; -1 none
};

using TSources = std::array<TSource, 10>;

// One sound device. Entry N of a table is the sound engine's device number N;
// output device 0 is "No sound" and the machine's devices start at 1.
struct TDevice {
    QString Name;               // the engine's name of the device; empty for a free entry
    QString Description;        // the system's identifier of the device shown beside it
    std::int32_t Status = -1;   // -1 free entry, 1 recording device, 0 output device
    std::int32_t FloatFlag = 0; // output devices: 256 when a float stream could be made on it
    TSources Sources;           // recording devices: their inputs; output devices: all empty

    // Back to a free entry.
    void Clear();
};

constexpr int DeviceTableSize = 10;
constexpr std::int32_t DeviceStatusFree = -1;
constexpr std::int32_t DeviceStatusRecording = 1;
constexpr std::int32_t DeviceStatusOutput = 0;
constexpr std::int32_t DeviceFloatFlag = 256;
constexpr int NoSoundDevice = 0;
constexpr int DefaultOutputDevice = 1;

using TDeviceTable = std::array<TDevice, DeviceTableSize>;

// Filled once at the first settings load; not refilled while the program runs.
extern TDeviceTable RecordDevices;
extern TDeviceTable OutputDevices;

// The system's identifiers of the recording and output devices, in the engine's order
// (output identifiers start with device 1, the first real card).
void ListWaveInNames(QStringList& names);
void ListWaveOutNames(QStringList& names);

// Fill the tables from the sound engine. A device that cannot be initialised
// or selected shows the audio error box and ends the filling; the entries
// filled so far stay.
void InitRecordDevices(TDeviceTable& table);
void InitOutputDevices(TDeviceTable& table);

QString GetDeviceName(const TDeviceTable& table, int index);
// The first found device whose name equals name exactly. An empty name or a
// name no device has gives the default device 1, or "No sound" 0 when the
// machine has no device of its own: a player never lands on a free entry.
int FindDeviceIndex(const TDeviceTable& table, const QString& name);
// The first found device whose name equals name exactly; -1 when no device has it.
int DeviceIndexNamed(const TDeviceTable& table, const QString& name);
// Names of entries 0, 1, 2 ... up to the first free entry.
void ListDeviceNames(const TDeviceTable& table, QStringList& names);

bool InitBassDevice(int device, void* window);
bool SelectOutputDevice(int device);
bool InitRecordDevice(int device);
// Switches the recording device's first microphone input; false when it has none.
bool SetRecordInput(int device, bool on);

// The engine calls that fill the output table, replaceable so that the
// filling rules can be checked against any set of devices.
struct OutputDeviceCalls {
    std::function<bool(int, QString&)> DeviceName;
    std::function<bool(int)> Init;
    std::function<bool(int)> Select;
    std::function<bool()> CanMakeFloatStream;
};
OutputDeviceCalls LibraryOutputDeviceCalls();
void FillOutputDevices(TDeviceTable& table, const QStringList& waveOutNames, const OutputDeviceCalls& calls);
