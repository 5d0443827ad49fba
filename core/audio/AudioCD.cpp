/*
 * Reads audio-CD tracks through the sound engine's CD functions. A track path is first turned into
 * a drive index and a 0-based track, and the drive and track then give the length and the CD-Text.
 * ReadCDTrackInfo combines these for the media-file model once InstallCDTrackReader has registered
 * it. GetCDDBInfo fills in the disc ids at once and starts a CDDBReport that deletes itself: it
 * queries the server, then reads the first match's album, and ends by handing the lines or the
 * error to done.
 */
#include "core/audio/AudioCD.h"

#include "core/audio/CDDBClient.h"
#include "core/audio/uxBass.h"
#include "core/uOptions.h"

#include <QRegularExpression>
#include <memory>

namespace {

// The number of drive indexes probed when a letter is matched; DriveOfLetter returns it when no
// drive has the letter.
constexpr int LetterDrives = 10;
const QString NoCDText = QStringLiteral("No CDText info.");
const QString NoCDDB = QStringLiteral("No CDDB info.");
// The contact address the CDDB greeting names: its user and host parts become the protocol's user and host.
const QString CDDBContact = QStringLiteral("zelmar@localhost");
const QString CDDBClientName = QStringLiteral("Zelmar");
const QString CDDBClientVersion = QStringLiteral("1");

// Probes drives in order and returns the first index whose info call fails or whose number maps to
// the letter; e.g. if drive 0 reports 3 ('D') and drive 1 reports 4 ('E'), letter E gives 1.
int DriveOfLetter(QChar letter)
{
    int drive = 0;
    for (; drive < LetterDrives; ++drive) {
        int number = -1;
        if (!BassCDGetInfoLetter(drive, number))
            return drive;
        if (QChar(QLatin1Char('A').unicode() + number) == letter)
            return drive;
    }
    return drive;
}

// The text after "KEY<n>=" of the last entry that has it.
QString CDTextField(const QStringList& entries, const char* key, int number)
{
    // E.g. key "TITLE" and number 3 give the prefix "TITLE3=".
    const QString prefix = QStringLiteral("%1%2=").arg(QLatin1String(key)).arg(number);
    QString value;
    for (const QString& entry : entries)
        if (entry.startsWith(prefix))
            value = entry.mid(prefix.size());
    return value;
}

void DiscIds(int drive, QString& cddbId, QString& cddb2Id)
{
    cddbId = BassCDGetID(drive, BassCDIdCddb);
    cddb2Id = BassCDGetID(drive, BassCDIdCddb2);
}

// Runs the two requests of a report one after the other and hands the lines over at the end.
class CDDBReport : public QObject {
public:
    CDDBReport(const QString& cddbId, CDDBReportDone done) : cddbId_(cddbId), done_(std::move(done))
    {
        connect(&client_, &Tcddbinfo::Replied, this, &CDDBReport::Replied);
    }
    void Start()
    {
        const QString server = QStringLiteral("http://%1:%2").arg(Options.CddbServer).arg(Options.CddbPort);
        client_.Query(server, cddbId_, CDDBContact, CDDBClientName, CDDBClientVersion);
    }

private:
    // Both requests answer through this one slot; reading_ tells whether the query or the read has
    // answered.
    void Replied(bool ok, const QString& errorText)
    {
        if (!ok) {
            End({}, errorText);
            return;
        }
        if (!reading_) {
            Matched();
            return;
        }
        Album();
    }
    void Matched()
    {
        const int count = client_.MatchCount();
        if (count <= 0) {
            End({NoCDDB}, QString());
            return;
        }
        for (int i = 0; i < count; ++i)
            matches_ << client_.GetMatch(i);
        reading_ = true;
        // Only the first match's album is read; the other matches appear only in the match list.
        client_.Read(0);
    }
    void Album()
    {
        TCDDBAlbum album;
        client_.GetAlbum(album);
        QStringList reply;
        client_.GetFullReply(reply);
        End(CDDBReportLines(matches_, album, reply), QString());
    }
    void End(const QStringList& lines, const QString& errorText)
    {
        // The callback is copied to a local before the report is scheduled for deletion, and the
        // call is made from that copy.
        const CDDBReportDone done = done_;
        deleteLater();
        if (done)
            done(lines, errorText);
    }

    Tcddbinfo client_;
    QString cddbId_;
    CDDBReportDone done_;
    QStringList matches_;
    bool reading_ = false;
};

} // namespace

void DriveAndTrackFromPath(const QString& path, int& drive, int& track)
{
    drive = -1;
    track = -1;
    if (path.isEmpty())
        return;
    static const QRegularExpression trackPath(QStringLiteral("^(.+):[\\\\/]TRACK(\\d+)\\.CDA$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = trackPath.match(path);
    // A drive part of one character is a drive letter; anything longer is a device or disc-image
    // path, e.g. "/dev/sr1".
    if (match.hasMatch() && match.capturedLength(1) > 1) {
        // A device or disc image named by its path.
        drive = BassCDDriveOfTrackPath(path, track);
        if (drive < 0)
            track = -1;
        return;
    }
    // A path that is no track path still takes its drive from its first character, and its track
    // stays -1; e.g. "D:\TRACK03.CDA" gives the drive of letter D and track 2.
    drive = DriveOfLetter(path.at(0).toUpper());
    if (match.hasMatch())
        track = match.captured(2).toInt() - 1;
}

void GetCDTrackLength(int drive, int track, qint64& seconds, qint64& bytes)
{
    bytes = BassCDGetTrackLength(drive, track);
    // E.g. 3528000 bytes / 176400 gives 20 seconds; a track shorter than one second still reports
    // 1.
    seconds = qMax<qint64>(1, bytes / CDBytesPerSecond);
}

void GetTrackCDText(int drive, int track, QString& title, QString& performer, QString& genre, QString& message,
                    QString& cddbId, QString& cddb2Id)
{
    DiscIds(drive, cddbId, cddb2Id);
    const QStringList entries = BassCDGetText(drive);
    // CD-Text keys count tracks from 1, so track 0 reads "TITLE1=".
    const int number = track + 1;
    title = CDTextField(entries, "TITLE", number);
    performer = CDTextField(entries, "PERFORMER", number);
    genre = CDTextField(entries, "GENRE", number);
    message = CDTextField(entries, "MESSAGE", number);
}

void GetCDTextInfo(const QString& path, QString& cddbId, QString& cddb2Id, QStringList& lines)
{
    lines.clear();
    int drive = -1;
    int track = -1;
    DriveAndTrackFromPath(path, drive, track);
    DiscIds(drive, cddbId, cddb2Id);
    lines = BassCDGetText(drive);
    if (lines.isEmpty())
        lines << NoCDText;
}

TCDTrackInfo ReadCDTrackInfo(const QString& path)
{
    TCDTrackInfo info;
    int drive = -1;
    DriveAndTrackFromPath(path, drive, info.Track);
    // A path without a drive or track returns the default info, and the disc is never asked for
    // anything.
    if (drive < 0 || info.Track < 0)
        return info;
    qint64 seconds = 0;
    GetCDTrackLength(drive, info.Track, seconds, info.LengthBytes);
    GetTrackCDText(drive, info.Track, info.Title, info.Artist, info.Genre, info.Comment, info.CddbId, info.CddbId2);
    return info;
}

void InstallCDTrackReader()
{
    SetCDTrackReader(&ReadCDTrackInfo);
}

void GetCDDBInfo(const QString& path, QString& cddbId, QString& cddb2Id, CDDBReportDone done)
{
    int drive = -1;
    int track = -1;
    DriveAndTrackFromPath(path, drive, track);
    DiscIds(drive, cddbId, cddb2Id);
    // Nothing keeps the pointer; the report deletes itself in End.
    auto* report = new CDDBReport(cddbId, std::move(done));
    report->Start();
}
