/*
 * Drives a FileScan for the search window. Start splits the folders by line and the masks by ";",
 * clears the previous results and starts the scan. Each batch of found paths is then appended to
 * the results model, and the count and status text are refreshed. Ready and Stop both end with
 * BusyChanged(false).
 */
#include "library/FileSearch.h"

#include "core/media/OFileData.h"
#include "core/uGeneralCommon.h"
#include "players/ChannelPlayer.h"
#include "players/ChannelTimes.h"

// The connections are made once, and every search reuses the same scan object.
FileSearch::FileSearch(QObject* parent) : QObject(parent), results_(this)
{
    connect(&scan_, &FileScan::FilesFound, this, &FileSearch::FilesFound);
    connect(&scan_, &FileScan::Ready, this, &FileSearch::Ready);
}

void FileSearch::Start(const QString& startFolders, const QString& maskText, bool subFolders)
{
    // This returns before the results or status are touched, so a second Start during a search
    // leaves everything as it was.
    if (scan_.Busy())
        return;
    QStringList masks;
    SplitString(maskText, QLatin1Char(';'), masks);
    scan_.SetPaths(startFolders.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    scan_.SetFilters(masks);
    scan_.SetSubDirs(subFolders);
    SetStatus(MessageText(QStringLiteral("Searching ...")));
    results_.Clear();
    foundCount_ = 0;
    scan_.Start();
    emit BusyChanged(true);
}

void FileSearch::Stop()
{
    scan_.Stop();
    SetStatus(MessageText(QStringLiteral("stop")));
    emit BusyChanged(false);
}

void FileSearch::FilesFound(const QStringList& paths)
{
    results_.Append(paths);
    // The count is the sum of batch sizes, so after Stop it shows only what arrived before the
    // stop.
    foundCount_ += int(paths.size());
    SetStatus(FoundText());
}

void FileSearch::Ready()
{
    SetStatus(MessageText(QStringLiteral("End of search")) + QStringLiteral(" - ") + FoundText());
    emit BusyChanged(false);
}

QString FileSearch::FoundText() const
{
    return MessageText(QStringLiteral("Files found")) + QStringLiteral(": ") + QString::number(foundCount_);
}

void FileSearch::SetStatus(const QString& text)
{
    status_ = text;
    emit StatusChanged(text);
}

QString FileSearch::MessageText(const QString& id) const
{
    // Without a source the id itself is the text, giving for example "Files found: 12".
    return messages_ ? messages_(id) : id;
}

void SendFoundFilesToChannel(ChannelPlayer& channel, const QStringList& paths)
{
    for (const QString& path : paths) {
        const std::unique_ptr<TOFileData> file = TOFileData::CreateFromPath(path, true);
        // Each file is added as toDroppedFromSearch, in the order of paths.
        channel.AddFileEntry(*file, toDroppedFromSearch);
    }
}
