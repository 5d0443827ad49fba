#include "players/StreamStatus.h"

#include "core/TextFiles.h"
#include "core/WindowMessages.h"

#include <atomic>

namespace {
std::atomic<QObject*>& StatusWindow()
{
    static std::atomic<QObject*> window{nullptr};
    return window;
}

void Post(int code, const QString& text)
{
    if (QObject* window = StatusWindow().load())
        PostWindowMessage(window, WM_STREAMSTATUS, code, 0, text);
}

const QString TitleKey = QStringLiteral("StreamTitle=");
constexpr qsizetype TitleKeyAndQuote = 13;
} // namespace

void ApplyStreamStatus(StreamStatusTexts& texts, int code, qint64 lParam, const QString& text)
{
    switch (code) {
    case StreamStatusFailed:
        texts.status = QStringLiteral("Not playing. Can't play the stream");
        break;
    case StreamStatusBuffering:
        texts.status = QStringLiteral("buffering... %1%").arg(lParam);
        break;
    case StreamStatusStation:
        texts.status = text;
        break;
    case StreamStatusBitRate:
    case StreamStatusHeader:
        texts.extra = text;
        break;
    case StreamStatusTitle:
        texts.title = text;
        break;
    case StreamStatusEnded:
        texts = StreamStatusTexts();
        break;
    case StreamStatusReopening:
        texts.status = QStringLiteral("Station lost. Reopening it... (try %1)").arg(lParam);
        break;
    default:
        break;
    }
}

std::optional<QString> StreamTitleOfMeta(const QString& metadata)
{
    const qsizetype key = metadata.indexOf(TitleKey);
    if (key < 0)
        return std::nullopt;
    const qsizetype start = key + TitleKeyAndQuote;
    // The closing quote stands just before the text's first ";".
    const qsizetype count = metadata.indexOf(QLatin1Char(';')) - start - 1;
    if (count <= 0)
        return QString();
    return metadata.mid(start, count);
}

void SetNetRadioWindow(QObject* window)
{
    StatusWindow().store(window);
}

QObject* NetRadioWindow()
{
    return StatusWindow().load();
}

void StreamTitleFromMeta(const char* text)
{
    if (!text)
        return;
    if (const auto title = StreamTitleOfMeta(DecodeText(text)))
        Post(StreamStatusTitle, *title);
}

void MetaSyncProc(SyncHandle, StreamHandle, std::uintptr_t data, void*)
{
    StreamTitleFromMeta(reinterpret_cast<const char*>(data));
}

void StreamDownloadProc(const void* buffer, std::uint32_t length, void*)
{
    if (!buffer) {
        Post(StreamStatusEnded, QString());
        return;
    }
    if (length != 0)
        return;
    Post(StreamStatusHeader, DecodeText(static_cast<const char*>(buffer)));
}

void ReportStationReopening(int attempt)
{
    if (QObject* window = StatusWindow().load())
        PostWindowMessage(window, WM_STREAMSTATUS, StreamStatusReopening, attempt);
}

void ReportStationGivenUp()
{
    Post(StreamStatusEnded, QString());
}

bool PlayURLWithStatus(int slot, const QString& url, int pluginHandle, int& length, QString& errorText,
                       URLStartFinished finished)
{
    return ChannelPlayURL(slot, url, pluginHandle, length, errorText, StreamDownloadProc, MetaSyncProc,
                          NetRadioWindow(), std::move(finished));
}
