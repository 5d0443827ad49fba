/*
 * Keeps one process-wide CD track reader behind a mutex. ReadCDTrack copies it under the lock and
 * calls it outside the lock; with no reader installed, only the track index from the file name is
 * filled in.
 */
#include "core/media/CDTrackInfo.h"

#include "core/media/MediaFileTypes.h"

#include <QRegularExpression>
#include <mutex>

namespace {

std::mutex& ReaderMutex()
{
    static std::mutex mutex;
    return mutex;
}

CDTrackReader& InstalledReader()
{
    static CDTrackReader reader;
    return reader;
}

} // namespace

void SetCDTrackReader(CDTrackReader reader)
{
    std::lock_guard<std::mutex> lock(ReaderMutex());
    InstalledReader() = std::move(reader);
}

int CDTrackIndexFromName(const QString& path)
{
    // Each thread compiles its own copy of the pattern.
    thread_local const QRegularExpression trackName(QStringLiteral("^TRACK(\\d+)\\.CDA$"),
                                                    QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = trackName.match(ExtractFileName(path));
    if (!m.hasMatch())
        return -1;
    bool ok = false;
    const int number = m.captured(1).toInt(&ok);
    // "Track03.cda" captures "03", giving index 2; "TRACK00.CDA" gives -1, as does a number too
    // large for int.
    return ok ? number - 1 : -1;
}

TCDTrackInfo ReadCDTrack(const QString& path)
{
    // The copy lets the reader run unlocked, so a slow read does not block SetCDTrackReader or
    // other threads.
    CDTrackReader reader;
    {
        std::lock_guard<std::mutex> lock(ReaderMutex());
        reader = InstalledReader();
    }
    if (reader)
        return reader(path);
    TCDTrackInfo info;
    info.Track = CDTrackIndexFromName(path);
    return info;
}

bool CDTrackIsThere(const QString& path)
{
    // With no reader installed, LengthBytes stays 0, so this is false.
    return ReadCDTrack(path).LengthBytes > 0;
}
