/*
 * Reads the text of CDDB answers. SplitCDDBReply turns a raw body into bounded lines.
 * ParseCDDBMatches picks the match lines out of a query reply. ParseCDDBAlbum gathers a read
 * reply's disc and track fields, joining continued values before SplitArtistTitle separates artist
 * from title. CDDBReportLines then lays the matches, the album and the full reply out for display.
 * The functions share only the constant limits.
 */
#include "core/audio/CDDBAnswer.h"

#include "core/TextFiles.h"

#include <QRegularExpression>

namespace {

constexpr int ArtistTitleLength = 100;
constexpr int YearLength = 4;
constexpr int GenreLength = 20;
constexpr int GeneratedLength = 50;
constexpr int DiscLengthLength = 10;
const QString ArtistTitleSeparator = QStringLiteral(" / ");
// The 33 dashes that separate the report's sections.
const QString Rule = QString(33, QLatin1Char('-'));

QString ValueAfterEquals(const QString& line)
{
    // Only the text after the first "=" is the value. A line without "=" gives an empty value, so
    // it adds nothing to a joined field.
    const qsizetype at = line.indexOf(QLatin1Char('='));
    return at < 0 ? QString() : line.mid(at + 1);
}

} // namespace

QStringList SplitCDDBReply(const QByteArray& body)
{
    const QString text = DecodeText(body);
    QStringList lines;
    qsizetype start = 0;
    // Each pass searches on from the previous line feed. The loop ends at the last line feed, or
    // once MaxCDDBReplyLines lines are kept, so text after the last line feed never becomes a
    // line.
    for (qsizetype end = text.indexOf(QLatin1Char('\n')); end >= 0 && lines.size() < MaxCDDBReplyLines;
         end = text.indexOf(QLatin1Char('\n'), start)) {
        // A view, so only the kept first MaxCDDBLineLength characters of a long line are ever
        // copied.
        QStringView line = QStringView(text).sliced(start, end - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines << line.left(MaxCDDBLineLength).toString();
        start = end + 1;
    }
    // The closing empty line that ParseCDDBMatches leaves out.
    lines << QString();
    return lines;
}

QStringList ParseCDDBMatches(const QStringList& reply)
{
    QStringList matches;
    bool inList = false;
    // The last line is the empty one that closes every reply.
    for (qsizetype i = 0; i + 1 < reply.size() && matches.size() < MaxCDDBMatches; ++i) {
        const QString& line = reply[i];
        if (inList) {
            // Each line of a list is one match, whatever it begins with, up to the line beginning with "."; a list
            // cut short ends with the reply.
            if (line.startsWith(QLatin1Char('.')))
                inList = false;
            else if (!line.isEmpty())
                matches << line;
            continue;
        }
        // The status code is the first three characters. "200 rock 1a2b3c4d Artist / Title" adds
        // "rock 1a2b3c4d Artist / Title". A 210 or 211 line opens a list that starts on the next
        // line.
        const QStringView code = QStringView(line).left(3);
        if (code == u"200")
            matches << line.mid(4);
        else if (code == u"210" || code == u"211")
            inList = true;
    }
    return matches;
}

QString SplitArtistTitle(const QString& text, int part)
{
    // The protocol writes "artist / title"; a slash inside a name ("AC/DC") is part of the name.
    const qsizetype at = text.indexOf(ArtistTitleSeparator);
    if (at < 0)
        return part == 1 ? QString() : text;
    // "AC/DC / Back in Black" finds the separator at 5: part 1 gives "AC/DC", part 2 gives "Back
    // in Black".
    return part == 1 ? text.left(at) : text.mid(at + ArtistTitleSeparator.size());
}

TCDDBAlbum ParseCDDBAlbum(const QStringList& reply)
{
    TCDDBAlbum album;
    // A long value goes on over several lines of the same key; they are joined before anything is split.
    QString discTitle;
    QVector<QString> trackValues;
    // The number of TTITLE lines bounds any index a key may name, so a key like TTITLE99999 in a
    // short reply cannot make trackValues grow past that count.
    int trackLines = 0;
    for (const QString& line : reply)
        trackLines += line.startsWith(QLatin1String("TTITLE")) ? 1 : 0;
    static const QRegularExpression trackKey(QStringLiteral("^TTITLE(\\d+)="));
    int nextTrack = 0;
    for (const QString& line : reply) {
        if (line.startsWith(QLatin1String("# Generated"))) {
            // mid(13) skips "# Generated: " and keeps the text after it.
            album.Generated = line.mid(13).trimmed().left(GeneratedLength);
        } else if (line.startsWith(QLatin1String("# Disc length"))) {
            QString seconds = line.mid(15).trimmed();
            // "# Disc length: 3012 seconds" keeps "3012".
            if (seconds.endsWith(QLatin1String(" seconds")))
                seconds.chop(8);
            album.DiscLength = seconds.trimmed().left(DiscLengthLength);
        } else if (line.startsWith(QLatin1String("DTITLE"))) {
            discTitle += ValueAfterEquals(line);
        } else if (line.startsWith(QLatin1String("DYEAR"))) {
            album.Year = ValueAfterEquals(line).left(YearLength);
        } else if (line.startsWith(QLatin1String("DGENRE"))) {
            album.Genre = ValueAfterEquals(line).left(GenreLength);
        } else if (line.startsWith(QLatin1String("TTITLE"))) {
            const QRegularExpressionMatch key = trackKey.match(line);
            // A key without digits, or with an index out of range, goes to the slot after the
            // previous one. TTITLE0=a, TTITLE0=b, TTITLE1=c gives "ab" and "c".
            int index = key.hasMatch() ? key.captured(1).toInt() : nextTrack;
            if (index < 0 || index >= trackLines)
                index = nextTrack;
            if (trackValues.size() <= index)
                trackValues.resize(index + 1);
            trackValues[index] += ValueAfterEquals(line);
            nextTrack = index + 1;
        }
    }
    const QString discArtist = SplitArtistTitle(discTitle, 1);
    album.Title = SplitArtistTitle(discTitle, 2).left(ArtistTitleLength);
    for (const QString& value : trackValues) {
        // A track value with its own separator names its own artist; otherwise the disc's artist
        // is used. Disc "Various / Hits" with track "X / Song" gives X; with track "Song" it gives
        // Various.
        const bool ownArtist = value.contains(ArtistTitleSeparator);
        album.TrackArtists << (ownArtist ? SplitArtistTitle(value, 1) : discArtist).left(ArtistTitleLength);
        album.TrackTitles << (ownArtist ? SplitArtistTitle(value, 2) : value).left(ArtistTitleLength);
    }
    return album;
}

QStringList CDDBReportLines(const QStringList& matches, const TCDDBAlbum& album, const QStringList& fullReply)
{
    QStringList lines = matches;
    lines << Rule << QString();
    lines << QStringLiteral("   Album: ") + album.Title << QStringLiteral("   Genre: ") + album.Genre
          << QStringLiteral("   Generated: ") + album.Generated << QStringLiteral("   DiscLength: ") + album.DiscLength
          << QStringLiteral("   Year: ") + album.Year << QStringLiteral("   Artist - Title: ");
    for (qsizetype k = 0; k < album.TrackTitles.size(); ++k)
        lines << QStringLiteral("      %1. %2 - %3").arg(k + 1).arg(album.TrackArtists[k], album.TrackTitles[k]);
    lines << QString() << QString() << Rule << QStringLiteral("Full information:") << QString();
    lines << fullReply;
    return lines;
}
