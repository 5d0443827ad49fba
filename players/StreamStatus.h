#pragma once

#include "core/audio/ChannelPlayURL.h"
#include "core/audio/uxBass.h"

#include <QObject>
#include <QString>
#include <optional>

// What the stream status window shows of an internet stream: the song title, the status line and an extra line
// (bit rate or a line of the station's answer). The texts stay until a new message changes them.
struct StreamStatusTexts {
    QString title;                                  // L1
    QString status = QStringLiteral("not playing"); // L2
    QString extra;                                  // L3
};

// WM_STREAMSTATUS codes.
enum StreamStatusCode : int {
    StreamStatusFailed = 1,     // lParam 0
    StreamStatusBuffering = 2,  // lParam: the buffered percent
    StreamStatusStation = 3,    // text: the station's name
    StreamStatusBitRate = 4,    // text: "bitrate: " and the value
    StreamStatusTitle = 7,      // text: the song title
    StreamStatusHeader = 8,     // text: a line of the station's answer
    StreamStatusEnded = 9,      // lParam 0: the station ended the stream; the window shows no stream again
    StreamStatusReopening = 10, // lParam: the try about to be made; a channel reopens the station it lost
};

// Changes the texts as one message says; unknown codes change nothing.
void ApplyStreamStatus(StreamStatusTexts& texts, int code, qint64 lParam, const QString& text);

// The song title of a metadata text: what stands between "StreamTitle='" and the character before the text's first
// ";" (empty when that ";" comes first). Nothing when the text holds no "StreamTitle=".
std::optional<QString> StreamTitleOfMeta(const QString& metadata);

// The window the two callbacks below report to; null when there is none. Set by the window itself.
void SetNetRadioWindow(QObject* window);
QObject* NetRadioWindow();

// Stations send their texts in UTF-8 or in their Windows code page: the callbacks below read each as UTF-8 when it is
// valid UTF-8, else as Latin-1 (its Windows superset).
// The song title of a metadata text goes to the status window as code 7 (nothing without "StreamTitle="). Titles that
// come faster than the window takes them wait as one message, which shows the newest.
void StreamTitleFromMeta(const char* text);
// The metadata sync callback the players hand to the stream start: its data is the metadata text.
// Thread: the library's dispatcher thread; it only posts a copy of the title.
void MetaSyncProc(SyncHandle sync, StreamHandle channel, std::uintptr_t data, void* user);
// The download callback the players hand to the stream start: the station's first answer line goes to the status
// window as code 8, the end of the download (the station ended the stream) as code 9; downloaded data is ignored.
// Thread: the stream's opening or download thread; it only posts a copy of the text.
void StreamDownloadProc(const void* buffer, std::uint32_t length, void* user);

// A channel lost its stream entry's station and reopens it: the window says so, with the try about to be made.
void ReportStationReopening(int attempt);
// The entry of a station that was being reopened is over: the window shows no stream again.
void ReportStationGivenUp();

// Starts an internet stream on a slot with the status window and the two callbacks above bound.
bool PlayURLWithStatus(int slot, const QString& url, int pluginHandle, int& length, QString& errorText,
                       URLStartFinished finished = {});
