#pragma once

#include "library/FileScan.h"
#include "library/SearchResultsModel.h"

#include <QObject>
#include <functional>

class ChannelPlayer;

// What the file search window does: a search by file masks below a start
// folder, its results, its count and the status text, and stopping it. The
// walk runs off the main thread (FileScan); the results arrive here in order.
//
// Thread: main thread only.
class FileSearch : public QObject {
    Q_OBJECT
public:
    // A language text by its id.
    using MessageTextSource = std::function<QString(const QString& id)>;

    explicit FileSearch(QObject* parent = nullptr);

    void SetMessageTextSource(MessageTextSource source) { messages_ = std::move(source); }
    SearchResultsModel& Results() { return results_; }
    bool Busy() const { return scan_.Busy(); }
    int FoundCount() const { return foundCount_; }
    const QString& StatusText() const { return status_; }

    // Starts a search below each folder of startFolders (one a line) for the
    // masks of maskText (separated by ";"). The results of the last search go.
    // Nothing happens while a search runs.
    void Start(const QString& startFolders, const QString& maskText, bool subFolders);
    // Ends a running search at once; what it found stays in the results.
    void Stop();

signals:
    void StatusChanged(const QString& text);
    void BusyChanged(bool busy);

private:
    void FilesFound(const QStringList& paths);
    void Ready();
    void SetStatus(const QString& text);
    QString FoundText() const;
    QString MessageText(const QString& id) const;

    FileScan scan_;
    SearchResultsModel results_;
    MessageTextSource messages_;
    int foundCount_ = 0;
    QString status_;
};

// Appends found files to a channel the way a drop from the search list does:
// each with its information read, in order, counted in the channel's times.
void SendFoundFilesToChannel(ChannelPlayer& channel, const QStringList& paths);
