#pragma once

#include "core/audio/PluginApi.h"

#include <QString>

class QWidget;

// DSP plug-ins of the program folder's "plugins" folder on the players' output, chiefly the streaming-server
// plug-in. A plug-in instance belongs to one player window and hears that player's output after its volume: every
// stream the player starts with the plug-in's handle is attached to it (ChannelPlayFile, ChannelPlayURL), and the
// blocks of the player's streams are summed, so a crossfade reaches the plug-in as the listener hears it. The plug-in
// is told, too, whether the player has something on air: its streams and the stations being opened for it are looked at
// a few times a second.
// Thread: main thread.

// The streaming-server plug-in's file in the plug-in folder.
inline const QString StreamingPluginFile = QStringLiteral("dsp_sc.so");

// The instance of the plug-in file for the player window (made and loaded at the first call, the same one after);
// -1 when the file is no usable DSP plug-in. The window is the plug-in's parent for its own window.
int LoadWinampDSP(QWidget* window, const QString& file);
// Starts (or starts again) the instance: the streaming plug-in connects to its server. False for a bad handle.
bool StartWinampDSP(int handle);
// Stops and frees every instance. Never fails.
bool FreeWinampDSP();

// The instance's state (zelmar_dsp_state of PluginApi.h) and its status line; -1 for a bad handle.
int WinampDSPStatus(int handle, QString& text);
// Opens the instance's settings dialog. False for a bad handle.
bool ConfigureWinampDSP(int handle);
// While held, the instance's player counts as having something on air though none of its streams plays: it keeps a
// stream entry's station on the air, whose stream may have ended (the station dropped) and wait to be opened again.
// Streams of the player that are paused (a line-in) count all the same as nothing on air.
void HoldWinampDSPOnAir(int handle, bool held);
// Hands on what the instance's player mixed last (the block held for summing), as when the player goes on.
void FlushWinampDSP(int handle);
