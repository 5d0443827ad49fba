#include "players/StreamStatus.h"

#include "core/TextFiles.h"
#include "core/WindowMessages.h"

#include <QMetaObject>
#include <atomic>
#include <memory>
#include <mutex>

namespace {
std::atomic<QObject*>& StatusWindow()
{
    static std::atomic<QObject*> window{nullptr};
    return window;
}

// Titles on their way to the window. A station may send titles far faster than the window can show them (a new
// title with every few bytes of audio), and only the newest is of use: titles that follow each other wait as one
// message, which shows the newest of them when the window takes it. Any other message ends the wait of the titles
// before it, so the window still takes every message in the order it was sent. Thread: any (the callbacks'); the
// message is taken on the window's.
class WaitingTitles {
public:
    void Post(QObject* window, const QString& title)
    {
        std::shared_ptr<Waiting> waiting;
        {
            std::lock_guard lock(mutex_);
            const std::shared_ptr<Waiting> open = open_.lock();
            if (open && open->window == window) {
                open->title = title;
                return;
            }
            waiting = std::make_shared<Waiting>(Waiting{window, title});
            open_ = waiting;
        }
        // Only the message holds the title: a message dropped with its window lets the next title go as a new one.
        QMetaObject::invokeMethod(
            window,
            [this, window, waiting] {
                SendWindowMessage(window, WM_STREAMSTATUS, StreamStatusTitle, 0, Take(waiting));
            },
            Qt::QueuedConnection);
    }
    void Close()
    {
        std::lock_guard lock(mutex_);
        open_.reset();
    }

private:
    struct Waiting {
        QObject* window;
        QString title;
    };
    QString Take(const std::shared_ptr<Waiting>& waiting)
    {
        std::lock_guard lock(mutex_);
        if (open_.lock() == waiting)
            open_.reset();
        return waiting->title;
    }
    std::mutex mutex_;
    std::weak_ptr<Waiting> open_; // the message on its way, whose title later titles may still replace
};

WaitingTitles& Titles()
{
    static WaitingTitles titles;
    return titles;
}

void Post(int code, const QString& text, qint64 lParam = 0)
{
    QObject* window = StatusWindow().load();
    if (!window)
        return;
    if (code == StreamStatusTitle) {
        Titles().Post(window, text);
        return;
    }
    Titles().Close();
    PostWindowMessage(window, WM_STREAMSTATUS, code, lParam, text);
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
    Post(StreamStatusReopening, QString(), attempt);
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
