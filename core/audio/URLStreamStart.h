#pragma once

#include "core/audio/ChannelPlayURL.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

// One start of an internet stream on a slot (see ChannelPlayURL.h): opening on a worker thread, then the
// pre-buffer wait on a timer, then playback. Lives on the main thread and deletes itself when it is over.
class URLStreamStart;
// Takes a start that has ended out of the slots' table of starts under way.
void FinishedURLStart(URLStreamStart* start);

class URLStreamStart : public QObject {
    Q_OBJECT
public:
    struct Request {
        int slot = 0;
        bool onStreamA = false;
        int device = 0;
        QString url;
        int pluginHandle = -1;
        BassDownloadProc downloadProc = nullptr;
        BassSyncProc metaSyncProc = nullptr;
        QPointer<QObject> statusWindow;
        URLStartFinished finished;
    };

    explicit URLStreamStart(Request request);
    ~URLStreamStart() override;

    void Begin();
    // Stops the start; a stream that is already there is freed, one still opening is freed when it arrives.
    void Cancel();
    int Slot() const { return request_.slot; }
    int PluginHandle() const { return request_.pluginHandle; }

private:
    struct Shared;
    void Opened(StreamHandle stream);
    void Poll();
    void StartPlaying();
    void Fail();
    void Status(int code, qint64 lParam, const QString& text = QString());
    void Finish(bool ok, int length, const QString& errorText);

    Request request_;
    std::shared_ptr<Shared> shared_;
    StreamHandle stream_ = 0;
    QTimer pollTimer_;
    QElapsedTimer waitClock_;
    bool over_ = false;
};
