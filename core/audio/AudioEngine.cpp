#include "core/audio/AudioEngine.h"

#include "core/LogEvents.h"
#include "core/MessageBoxes.h"
#include "core/audio/AudioCD.h"
#include "core/audio/BassErrorNames.h"
#include "core/audio/ChannelPlayURL.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/SoundDevices.h"
#include "core/audio/uxBass.h"
#include "core/uOptions.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

constexpr std::uint32_t SupportedVersionHighWord = 0x0204;
const QString DefaultNetAgent = QStringLiteral("Zelmar");

// Library settings, in the order they are applied.
struct ConfigValue {
    std::uint32_t option;
    std::uint32_t value;
};
constexpr ConfigValue SettingsBeforeAgent[] = {
    {BassConfigFloatDsp, 1},      // DSPs get float samples
    {BassConfigUpdatePeriod, 10}, // refill every 10 ms
    {BassConfigBuffer, 1000},     // 1 s playback buffer
    {BassConfigCurveVolume, 0},   // linear volume: 0.5 is half the amplitude
};
constexpr ConfigValue SettingsAfterAgent[] = {
    {BassConfigNetBuffer, 1000},
    {BassConfigNetPassive, 0},
    {BassConfigNetPrebuffer, 0}, // the engine waits for the pre-buffer itself
};

void FreeSlotDevice(int slot)
{
    SelectOutputDevice(FindDeviceIndex(OutputDevices, Channels[slot].DeviceName));
    BassStop();
    BassRecordFree();
    BassFree();
}

// Devices opened while the tables were filled but used by no player are
// closed too, so no mixer thread outlives the engine.
void FreeRemainingDevices()
{
    for (int index = 0; index < DeviceTableSize; ++index) {
        if (OutputDevices[index].Status == DeviceStatusFree)
            continue;
        if (BassSetDevice(index))
            BassFree();
    }
    for (int index = 0; index < DeviceTableSize; ++index) {
        if (RecordDevices[index].Status == DeviceStatusFree)
            continue;
        if (BassRecordSetDevice(index))
            BassRecordFree();
    }
}

void ShowBassErrorBox(const QString& text, int code)
{
    MessageBoxRequest request;
    request.kind = MessageBoxKind::Error;
    request.title = QStringLiteral("Media Error");
    request.text = BassErrorMessage(text, code);
    request.buttons = MbOk;
    request.defaultButton = MbOk;
    ShowMessageBox(request);
}

// A player that cannot sound on the device the settings name: the operator is told which, and the station's log
// keeps it, so a silent channel is never a mystery.
void ReportDeviceNotOpened(const QString& name, int code)
{
    const QString text = QStringLiteral("Can not initialize device \"") + name + QLatin1Char('"');
    WriteLogLine(LogEvents::DeviceNotOpened(),
                 BassErrorMessage(text, code).replace(QStringLiteral("\r\n\r\n"), QStringLiteral(". ")));
    ShowBassErrorBox(text, code);
}

} // namespace

bool CheckBassVersion()
{
    return (BassGetVersion() >> 16) == SupportedVersionHighWord;
}

bool ConfigureBass()
{
    // Every decoder is built into the engine; the plug-in load is kept so the
    // engine sees the same start-up as always and ignores it.
    BassPluginLoad(QStringLiteral("basswma.dll"));
    for (const ConfigValue& setting : SettingsBeforeAgent)
        BassSetConfig(setting.option, setting.value);
    BassSetConfigText(BassConfigNetAgent, Options.NetAgent.isEmpty() ? DefaultNetAgent : Options.NetAgent);
    for (const ConfigValue& setting : SettingsAfterAgent)
        BassSetConfig(setting.option, setting.value);
    BassSetConfigText(BassConfigNetProxy, QString()); // no proxy
    // CD-track items learn their length and CD-Text from the disc from now on.
    InstallCDTrackReader();
    return true;
}

void FreeAudioEngine()
{
    for (int slot = FirstSlot; slot <= LastSlot; ++slot)
        CancelURLStart(slot);
    for (int slot = FirstSlot; slot <= LastSlot; ++slot)
        FreeSlotDevice(slot);
    FreeRemainingDevices();
    BassPluginFree();
}

int GetBassErrorCode()
{
    return BassErrorGetCode();
}

void ShowBassError(const QString& text)
{
    ShowBassErrorBox(text, GetBassErrorCode());
}

bool InitPlayerOutputDevice(int slot, void* window)
{
    if (!IsValidSlot(slot))
        return false;
    const QString& name = Channels[slot].DeviceName;
    const int device = FindDeviceIndex(OutputDevices, name);
    if (!InitBassDevice(device, window)) {
        const int code = GetBassErrorCode();
        if (code != 0 && code != BassErrorAlready) {
            ReportDeviceNotOpened(name, code);
            return false;
        }
    }
    // The card the settings name is gone and the machine has no other to stand in for it: the player sounds on
    // "No sound", and the operator hears of it as of a card that cannot be opened.
    if (device == NoSoundDevice && !name.isEmpty() && DeviceIndexNamed(OutputDevices, name) < 0)
        ReportDeviceNotOpened(name, BassErrorDevice);
    return true;
}

void ReportUnansweredSoundSystems(QWidget* parent)
{
    const QStringList names = BassUnansweredSoundSystems();
    if (names.isEmpty())
        return;
    const QString list = names.join(QStringLiteral(", "));
    WriteLogLine(LogEvents::SoundSystemUnanswered(), QStringLiteral("Sound system did not answer: ") + list);
    const QString text = QStringLiteral("These sound systems did not answer in time: ") + list
                         + QStringLiteral(". Their devices are left out until the program starts again.");
    QObject* context = parent ? static_cast<QObject*>(parent) : QCoreApplication::instance();
    QTimer::singleShot(0, context, [text, owner = QPointer<QWidget>(parent)] { ShowError(text, owner); });
}
