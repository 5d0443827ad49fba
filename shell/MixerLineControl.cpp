/*
 * Keeps one selection of mixer device, destination line and source line over an AudioMixer, plus
 * the level of the selected line. The constructor collects the device names and rereads the level
 * whenever the mixer reports a change on the shown device. It then selects device 0, which goes on
 * to destination 0 and source 0. Source entry 0 is the destination itself, so Component() maps
 * source 0 to -1 and source n to connection n-1. SetVolume and SetMute both go through SetLine,
 * which writes volume and mute together from the cached level_.
 */
#include "shell/MixerLineControl.h"

MixerLineControl::MixerLineControl(AudioMixer* mixers, QObject* parent) : QObject(parent), mixers_(mixers)
{
    // With a null mixer there are no device names, so HasMixer() is false, device_ stays -1 and
    // nothing is connected.
    if (!mixers_)
        return;
    for (int m = 0; m < mixers_->MixerCount(); ++m)
        deviceNames_ << mixers_->ProductName(m);
    connect(mixers_, &AudioMixer::ControlChanged, this, [this](int mixer) {
        // Changes on any other device are ignored.
        if (mixer == device_)
            ReadLevel();
    });
    SelectDevice(0);
}

QStringList MixerLineControl::DestinationNames() const
{
    QStringList names;
    for (const MixerDestination& d : destinations_)
        names << d.Line.Name;
    return names;
}

QStringList MixerLineControl::SourceEntries() const
{
    QStringList entries;
    // An out-of-range destination, such as -1 after choosing a device with no destinations, gives
    // an empty list.
    if (destination_ < 0 || destination_ >= int(destinations_.size()))
        return entries;
    const MixerDestination& d = destinations_[size_t(destination_)];
    entries << d.Line.Name;
    for (const MixerLineData& line : d.Connections)
        entries << QStringLiteral("%1  (%2, %3)").arg(line.Name).arg(line.ComponentType).arg(line.TargetType);
    return entries;
}

void MixerLineControl::SelectDevice(int index)
{
    if (!HasMixer() || index < 0 || index >= deviceNames_.size())
        return;
    device_ = index;
    destinations_ = mixers_->Destinations(index);
    // With no destinations, SelectDestination(0) fails its range check, so these resets keep
    // destination_ at -1, and the level is cleared instead of read.
    destination_ = -1;
    source_ = -1;
    SelectDestination(0);
    emit LinesChanged();
}

void MixerLineControl::SelectDestination(int index)
{
    if (index < 0 || index >= int(destinations_.size())) {
        level_ = {};
        emit LevelChanged();
        return;
    }
    destination_ = index;
    source_ = 0;
    emit LinesChanged();
    ReadLevel();
}

void MixerLineControl::SelectSource(int index)
{
    // The entries are the connections plus one: with 3 connections the valid indices are 0 to 3,
    // which give Component() values of -1 to 2.
    if (index < 0 || index >= SourceEntries().size())
        return;
    source_ = index;
    ReadLevel();
}

void MixerLineControl::ReadLevel()
{
    // With no destination selected, the level becomes an empty MixerLineLevel.
    level_ = destination_ >= 0 ? mixers_->LineLevel(device_, destination_, Component()) : MixerLineLevel{};
    emit LevelChanged();
}

void MixerLineControl::SetVolume(int position)
{
    SetLine(position, level_.Mute);
}

void MixerLineControl::SetMute(bool mute)
{
    // Left is taken as the position, so a line whose Right differs from its Left gets both sides
    // set to Left.
    SetLine(level_.Left, mute);
}

void MixerLineControl::SetLine(int position, bool mute)
{
    if (destination_ < 0)
        return;
    // Only the parts the line reports as settable are written, and level_ is updated here without
    // reading the mixer back.
    if (level_.CanSetVolume) {
        mixers_->SetLineVolume(device_, destination_, Component(), position, position);
        level_.Left = level_.Right = position;
    }
    if (level_.CanSetMute) {
        mixers_->SetLineMute(device_, destination_, Component(), mute);
        level_.Mute = mute;
    }
}
