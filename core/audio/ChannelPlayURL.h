#pragma once

#include "core/audio/uxBass.h"

#include <QObject>
#include <QString>
#include <functional>

// Playing an internet stream on a player slot.
//
// Connecting to a station can take seconds (a name to resolve, a slow or dead server), and the stream should
// have some audio in hand before it starts, so the start runs in two steps that never hold the main thread: the
// stream is opened on a worker thread, then a timer polls its download buffer (at most PreBufferLimitMs) and
// posts the buffered percentage to the status window. When it is 76 % or more (or the buffer length is 0) the
// station's name and bit rate from its answer go to the status window, the metadata sync is set, the plug-in
// (handle 0 or more) is attached with the URL as song title and the stream plays. At the limit it plays with what
// it has, or fails when it has nothing.
//
// The status window (any QObject) receives WM_STREAMSTATUS events posted with copied texts: 1 failure (lParam 0),
// 2 the buffered percent in lParam, 3 the station name, 4 "bitrate: " and the bit rate.
//
// ChannelPlayURL itself returns at once: false with errorText "Can not set output device" (no status message) or
// "Can not play the file" (an address that is not http:// or https://, with status 1); otherwise true with length
// 0, and the outcome follows through the status window and `finished`. A later play, halt or stop on the slot
// cancels a start that has not finished, so a stream that comes late never plays over what the slot does now; the
// cancelled start's connection closes at once, however slowly its station answers.

// Called on the main thread when a start has ended: success, the length in whole seconds (0 for a stream without
// one) and the error text ("Can not play the file" on failure). Not called for a cancelled start.
using URLStartFinished = std::function<void(bool ok, int lengthSeconds, const QString& errorText)>;

// Whether an address names an internet stream the program can play: http:// or https:// with a host. Anything
// else fails at once, before any connection; the stream dialog refuses it with the same rule.
bool IsStreamAddress(const QString& url);

constexpr int PreBufferLimitMs = 5000;
constexpr int PreBufferPercent = 76;

bool ChannelPlayURL(int slot, const QString& url, int pluginHandle, int& lengthSeconds, QString& errorText,
                    BassDownloadProc downloadProc, BassSyncProc metaSyncProc, QObject* statusWindow,
                    URLStartFinished finished = {});

// True while a stream start on the slot is under way (opening or pre-buffering).
bool URLStartPending(int slot);
// Cancels a start under way on the slot: an open still waiting on its station ends at once and closes its
// connection. Nothing when none is pending.
void CancelURLStart(int slot);
// True while a stream start for the plug-in (its handle, 0 or more) is under way on any slot.
bool URLStartPendingForPlugin(int pluginHandle);
