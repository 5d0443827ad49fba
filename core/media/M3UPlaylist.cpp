#include "core/media/M3UPlaylist.h"

#include "core/RegularFile.h"
#include "core/TextFiles.h"
#include "core/media/CDTrackInfo.h"
#include "core/media/MediaFileTypes.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Bounds that keep a damaged or hostile playlist from eating memory: no file
// name is longer than a line may be, and no real playlist comes near the rest.
constexpr qsizetype kMaxLineBytes = 8192;
constexpr qsizetype kMaxEntries = 100000;
constexpr qint64 kMaxPlaylistBytes = 64LL * 1024 * 1024;
constexpr qint64 kChunkBytes = 64 * 1024;

// Reads a text file line by line with CR LF, LF or lone CR line ends, holding
// at most one chunk and one (bounded) line in memory.
class LineReader {
public:
    explicit LineReader(QFile& file) : file_(file) {}

    // The next line without its end; tooLong when it was longer than
    // kMaxLineBytes (it is then cut). False at the end or on a read error.
    bool Next(QByteArray& line, bool& tooLong)
    {
        line.clear();
        tooLong = false;
        bool any = false;
        for (;;) {
            if (pos_ >= chunk_.size() && !Fill())
                return any;
            if (skipLineFeed_) {
                skipLineFeed_ = false;
                if (chunk_[pos_] == '\n') {
                    ++pos_;
                    continue;
                }
            }
            any = true;
            const qsizetype end = LineEnd();
            Append(line, tooLong, end);
            if (end == chunk_.size()) {
                pos_ = end;
                continue;
            }
            skipLineFeed_ = chunk_[end] == '\r';
            pos_ = end + 1;
            return true;
        }
    }

private:
    bool Fill()
    {
        if (total_ >= kMaxPlaylistBytes)
            return false;
        chunk_ = file_.read(qMin(kChunkBytes, kMaxPlaylistBytes - total_));
        pos_ = 0;
        total_ += chunk_.size();
        return !chunk_.isEmpty();
    }

    qsizetype LineEnd() const
    {
        for (qsizetype i = pos_; i < chunk_.size(); ++i) {
            if (chunk_[i] == '\n' || chunk_[i] == '\r')
                return i;
        }
        return chunk_.size();
    }

    void Append(QByteArray& line, bool& tooLong, qsizetype end) const
    {
        const qsizetype room = kMaxLineBytes - line.size();
        const qsizetype length = end - pos_;
        if (length > room)
            tooLong = true;
        line.append(chunk_.constData() + pos_, qMin(length, room));
    }

    QFile& file_;
    QByteArray chunk_;
    qsizetype pos_ = 0;
    qint64 total_ = 0;
    bool skipLineFeed_ = false;
};

QString CanonicalPath(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

bool IsWanted(const QString& line)
{
    return line.size() > 2 && !line.startsWith(QLatin1Char('#')) && IsAcceptedMediaFile(line);
}

// A line naming a full path; anything else lies in the playlist's folder. (Not
// QDir::isAbsolutePath, which takes ":name" for one of Qt's own resources.)
QString EntryPath(const QString& line, const QString& playlistFolder)
{
    return line.startsWith(QLatin1Char('/')) ? line : playlistFolder + line;
}

// The file a playlist line names, or empty when it names none that exists.
// Playlists written on Windows separate folders with "\"; such a name is tried
// with "/" when it does not exist as written.
QString ExistingEntry(const QString& line, const QString& playlistFolder)
{
    // A CD-track line names a track on a disc, not a file of the playlist's folder.
    if (GetFileTypeCode(line) == ftCDTrack && CDTrackIsThere(line))
        return line;
    const QString path = EntryPath(line, playlistFolder);
    if (QFileInfo(path).isFile())
        return path;
    if (!line.contains(QLatin1Char('\\')))
        return QString();
    QString converted = line;
    converted.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString convertedPath = EntryPath(converted, playlistFolder);
    return QFileInfo(convertedPath).isFile() ? convertedPath : QString();
}

bool IsPlaylistAlreadyRead(const QString& path, const QString& self, const QSet<QString>* alreadyRead)
{
    if (GetFileTypeCode(path) != ftM3U)
        return false;
    const QString canonical = CanonicalPath(path);
    return canonical == self || (alreadyRead && alreadyRead->contains(canonical));
}

} // namespace

bool ReadM3U(const QString& playlistPath, QStringList& list, QSet<QString>* alreadyRead, QStringList* missing)
{
    list.clear();
    const QString self = CanonicalPath(playlistPath);
    if (alreadyRead && !self.isEmpty()) {
        if (alreadyRead->contains(self))
            return true;
        alreadyRead->insert(self);
    }
    QFile file;
    if (!OpenRegularFileForReading(playlistPath, file))
        return true;
    const QString folder = ExtractFilePath(playlistPath);
    LineReader reader(file);
    QByteArray bytes;
    bool tooLong = false;
    while (list.size() < kMaxEntries && reader.Next(bytes, tooLong)) {
        if (tooLong)
            continue;
        const QString line = DecodeText(bytes);
        if (!IsWanted(line))
            continue;
        const QString path = ExistingEntry(line, folder);
        if (path.isEmpty() && missing)
            missing->append(EntryPath(line, folder));
        if (path.isEmpty() || IsPlaylistAlreadyRead(path, self, alreadyRead))
            continue;
        list.append(path);
    }
    return true;
}
