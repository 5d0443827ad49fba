/*
 * Holds the visualisation state for channels 1 to 3: the listed plug-ins, the shown channel and
 * one text per channel. It makes or frees the visualisation in that channel's player slot.
 */
#include "players/VisualisationControl.h"

#include "core/audio/PlayerSlots.h"
#include "core/audio/PluginFolder.h"
#include "core/audio/Visualisation.h"

void VisualisationControl::SetInfoText(const QString& text)
{
    texts_[static_cast<std::size_t>(channel_)] = text;
    currentText_ = text;
    emit InfoTextChanged(text);
}

void VisualisationControl::FirstShow()
{
    texts_.fill(QString());
    QStringList names;
    QStringList files;
    ListVisPlugins(names, files);
    names_ = names;
    files_ += files;
}

QString VisualisationControl::ConfigFile()
{
    return PluginFolder::Folder() + QStringLiteral("vis.ini");
}

int VisualisationControl::StartVis(int selected, int width, int height)
{
    currentText_.clear();
    if (names_.isEmpty())
        return -1;
    if (selected < 0 || selected >= files_.size())
        selected = 0;
    // The slot's old visualisation is freed before the new handle replaces it.
    ChannelFreeVis(channel_);
    Channels[channel_].VisHandle = CreateSoniqueVis(files_[selected], ConfigFile(), 0, width, height);
    return selected;
}

void VisualisationControl::StopVis()
{
    ChannelFreeVis(channel_);
}

int VisualisationControl::ChooseChannel(int channel, int selected, int width, int height)
{
    // Other channel numbers change nothing and hand the selection back.
    if (channel < 1 || channel > 3)
        return selected;
    channel_ = channel;
    StopVis();
    return StartVis(selected, width, height);
}
