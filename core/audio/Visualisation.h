#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

// Visualisation plug-ins of the program folder's "plugins" folder, drawn for a player slot from that slot's sound.
// A visualisation lives from CreateSoniqueVis until ChannelFreeVis; a slot holds at most one (TChannel::VisHandle).
// Thread: main thread.

using VisHandle = std::uint32_t;

// The visualisation plug-ins of the plug-in folder: their names and, at the same index, their files. Names come
// from the plug-ins' descriptions; none is started. Both lists are cleared first.
void ListVisPlugins(QStringList& names, QStringList& files);
// A visualisation of the plug-in file, drawn at width x height; `configFile` is the visualisations' settings file.
// 0 when the file is no usable visualisation.
VisHandle CreateSoniqueVis(const QString& file, const QString& configFile, std::uint32_t flags, int width, int height);
// Draws one frame of the slot's visualisation from the slot's current stream into `target` (made at the
// visualisation's size). False when the slot has none.
bool ChannelRenderVis(int slot, QImage& target);
// Frees the slot's visualisation; VisHandle becomes 0. Harmless when there is none.
bool ChannelFreeVis(int slot);
// A click at (x, y) and a new size; nothing for handle 0.
void VisClicked(VisHandle handle, int x, int y);
void VisResize(VisHandle handle, int width, int height);
// Settings every visualisation draws with: FFT sensitivity 1..10, FFT zoom 0..3, wave zoom 0..4.
void SetVisFFTSensitivity(int value);
void SetVisFFTZoom(int value);
void SetVisWaveZoom(int value);
