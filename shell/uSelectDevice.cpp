/*
 * Lets the operator choose the output device and the shoutcast flag for one player slot, either a
 * channel or the PFL prelisten. SetPlayer picks the slot, and each show reads that slot's values
 * from Channels and Options. OK and Apply write the chosen values back. Apply also reopens the
 * output of the PFL or of that channel's window. The device list is filled only on the first show.
 */
#include "shell/uSelectDevice.h"

#include "core/CaptionProperties.h"
#include "core/Program.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/SoundDevices.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/widgets/WindowControls.h"
#include "players/ChannelWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString WindowName = QStringLiteral("FSelectDevice");

// Every read or write of Channels and Options.Shoutcast for player_ is guarded by this range
// check.
bool IsPlayer(int player)
{
    return player >= FirstSlot && player <= LastSlot;
}

} // namespace

// Returns "PFL (prelisten)" for the PFL slot and "Channel 2" for player 2. It returns an empty
// string for anything outside 1..ChannelCount.
QString PlayerCaption(int player)
{
    if (player == PflSlot)
        return QStringLiteral("PFL (prelisten)");
    if (player >= 1 && player <= ChannelCount)
        return QStringLiteral("Channel %1").arg(player);
    return QString();
}

TFSelectDevice::TFSelectDevice(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(WindowName);
    setWindowTitle(QStringLiteral("Select device"));
    lang_ = Named<TLanguage>(QStringLiteral("LangSelectDevice"), this);
    lang_->SetSeparator(QStringLiteral(","));

    auto* layout = new QVBoxLayout(this);
    LInfo = Named<QLabel>(QStringLiteral("LInfo"), PlayerCaption(player_));
    QFont bold = LInfo->font();
    bold.setBold(true);
    LInfo->setFont(bold);
    CBOutputDevices = Named<QComboBox>(QStringLiteral("CBOutputDevices"));
    CBOutputToShoutcastServer =
        Named<QCheckBox>(QStringLiteral("CBOutputToShoutcastServer"), QStringLiteral("Output to shoutcast server"));
    layout->addWidget(LInfo);
    layout->addWidget(CBOutputDevices);
    layout->addWidget(CBOutputToShoutcastServer);
    auto* buttons = new QHBoxLayout;
    auto* ok = Named<QPushButton>(QStringLiteral("BOk"), QStringLiteral("OK"));
    auto* apply = Named<QPushButton>(QStringLiteral("BApply"), QStringLiteral("Apply"));
    auto* cancel = Named<QPushButton>(QStringLiteral("BCancel"), QStringLiteral("Cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFSelectDevice::BOkClick);
    connect(apply, &QPushButton::clicked, this, &TFSelectDevice::BApplyClick);
    connect(cancel, &QPushButton::clicked, this, &TFSelectDevice::BCancelClick);

    lang_->SetProperties(CaptionProperties(this, WindowName));
}

void TFSelectDevice::SetPlayer(int player)
{
    player_ = player;
    // Out-of-range slots leave the label as it was. When the window is hidden, the settings are
    // loaded later by showEvent.
    if (IsPlayer(player))
        LInfo->setText(PlayerCaption(player));
    if (isVisible())
        ShowPlayerSettings();
}

void TFSelectDevice::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (firstShow_) {
        firstShow_ = false;
        TranslateInConfiguredLanguage(*lang_);
        // The devices are those of the first load: a card that appears later is seen at the next start.
        ListDeviceNames(OutputDevices, deviceNames_);
        CBOutputDevices->addItems(deviceNames_);
    }
    // Every show reloads the stored values, so edits left after a Cancel do not come back.
    ShowPlayerSettings();
}

void TFSelectDevice::ShowPlayerSettings()
{
    if (!IsPlayer(player_))
        return;
    // The language file's caption of the label is the design's, "Channel 1": the label names the player anew.
    LInfo->setText(PlayerCaption(player_));
    CBOutputDevices->setCurrentIndex(FindDeviceIndex(OutputDevices, Channels[player_].DeviceName));
    CBOutputToShoutcastServer->setChecked(Options.Shoutcast[player_]);
}

bool TFSelectDevice::StorePlayerSettings()
{
    // Nothing is stored when the slot is out of range or no device is selected (index -1). OK then
    // stays open and Apply reopens nothing.
    if (!IsPlayer(player_) || CBOutputDevices->currentIndex() < 0)
        return false;
    // The device is kept by its name, not by its position in the list.
    Channels[player_].DeviceName = CBOutputDevices->currentText();
    Options.Shoutcast[player_] = CBOutputToShoutcastServer->isChecked();
    return true;
}

void TFSelectDevice::BOkClick()
{
    if (StorePlayerSettings())
        close();
}

void TFSelectDevice::BApplyClick()
{
    if (StorePlayerSettings())
        ReopenPlayerDevice();
}

void TFSelectDevice::BCancelClick()
{
    // Cancel closes without storing anything.
    close();
}

void TFSelectDevice::ReopenPlayerDevice()
{
    const Program& program = TheProgram();
    if (player_ == PflSlot) {
        // The PFL output is reopened through an optional program callback; if none is set, nothing
        // happens.
        if (program.PFLInitOutputDevice)
            program.PFLInitOutputDevice();
        return;
    }
    // Channel windows are looked up by slot number, and a missing window is skipped.
    if (ChannelWindow* channel = program.ChannelWindows[size_t(player_)])
        channel->InitOutputDevice();
}
