/*
 * Reads and builds channel-list item strings. An item is either a plain path or a bracketed form:
 * a prefix, optional number, text, and the closing " ]". The kind is found from the prefix in a
 * fixed order, or from the extension when no prefix matches. The Make functions produce the
 * bracketed forms. Fields and durations are read back with per-form regular expressions that must
 * cover the whole string.
 */
#include "core/media/PlaylistItems.h"

#include "core/media/OFileData.h"
#include "core/uZelmarGeneral.h"

#include <QRegularExpression>
#include <array>

namespace {

const QString kLineIn = QStringLiteral("[LINEIN ");
const QString kLabel = QStringLiteral("[LABEL ");
const QString kComb = QStringLiteral("[COMB ");
const QString kVideo = QStringLiteral("[VIDEO ");
const QString kPlaylist = QStringLiteral("[PLAYLIST ");
const QString kMusicUrl = QStringLiteral("[MUSICURL ");
const QString kClose = QStringLiteral(" ]");

struct Prefix {
    // The text members are references to the strings above. Those strings are defined earlier in
    // this file, so they are built before this table.
    const QString& text;
    TPlaylistLineKind kind;
};

// Tested in this order at the very start of the item.
const std::array<Prefix, 6> kPrefixes{{
    {kLineIn, lkLineIn},
    {kLabel, lkLabel},
    {kComb, lkCombination},
    {kVideo, lkVideo},
    {kPlaylist, lkPlaylist},
    {kMusicUrl, lkMusicURL},
}};

// The expression that reads an item's fields; a string with none of the five
// field-carrying prefixes is read with the combination form, which it cannot match.
const QRegularExpression& FieldExpression(const QString& item)
{
    // One set per thread: the scans and channels read items on several threads.
    thread_local const QRegularExpression lineIn(QStringLiteral(R"(^\[LINEIN (\d+) (.+) \]$)"));
    thread_local const QRegularExpression comb(QStringLiteral(R"(^\[COMB (\d+) (.+) \]$)"));
    thread_local const QRegularExpression video(QStringLiteral(R"(^\[VIDEO (\d+) (.+) \]$)"));
    // The label form has one group only; the forms with a number have two.
    thread_local const QRegularExpression label(QStringLiteral(R"(^\[LABEL (.+) \]$)"));
    // The groups are greedy: "[COMB 3 a ] b ]" gives "a ] b" as group 2.
    thread_local const QRegularExpression musicUrl(QStringLiteral(R"(^\[MUSICURL (\d+) (.+) \]$)"));
    // "[PLAYLIST " has no form of its own here; it falls through to the combination form and so
    // yields no fields.
    if (item.startsWith(kLineIn))
        return lineIn;
    if (item.startsWith(kVideo))
        return video;
    if (item.startsWith(kLabel))
        return label;
    if (item.startsWith(kMusicUrl))
        return musicUrl;
    return comb;
}

// The match of the item's form over the whole string ("$" alone would also
// accept a line break at the end).
QRegularExpressionMatch MatchWhole(const QString& item)
{
    QRegularExpressionMatch m = FieldExpression(item).match(item);
    if (m.hasMatch() && m.capturedLength(0) != item.size())
        return QRegularExpressionMatch();
    return m;
}

bool HasNumberField(const QString& item)
{
    // Labels and playlist items carry no number.
    return item.startsWith(kLineIn) || item.startsWith(kComb) || item.startsWith(kVideo) || item.startsWith(kMusicUrl);
}

QString Bracketed(const QString& prefix, qint64 number, const QString& text)
{
    // "Mic" with 90 gives "[LINEIN 90 Mic ]". A negative number such as -5 is written out but then
    // fails the \d+ of its form when read back.
    return prefix + QString::number(number) + QLatin1Char(' ') + text + kClose;
}

} // namespace

TPlaylistLineKind GetPlaylistLineKindByExt(const QString& path)
{
    const QString extension = UpperExtension(path);
    if (ExtensionInList(extension, VideoExtensions))
        return lkVideo;
    if (ExtensionInList(extension, PlaylistExtensions))
        return lkPlaylist;
    return lkAudioFile;
}

TPlaylistLineKind GetPlaylistLineKind(const QString& item)
{
    // The empty string is the only item of kind lkEmpty.
    if (item.isEmpty())
        return lkEmpty;
    for (const Prefix& p : kPrefixes) {
        if (item.startsWith(p.text))
            return p.kind;
    }
    // An item with no known prefix is treated as a path and classed by its extension.
    return GetPlaylistLineKindByExt(item);
}

QString MakeLineInLine(const QString& name, qint64 seconds)
{
    return Bracketed(kLineIn, seconds, name);
}

QString MakeLabelLine(const QString& text)
{
    return kLabel + text + kClose;
}

QString MakeCombLine(const QString& name, qint64 number)
{
    return Bracketed(kComb, number, name);
}

QString MakeMusicUrlLine(const QString& url, qint64 seconds)
{
    return Bracketed(kMusicUrl, seconds, url);
}

QString GetPlaylistLineField(const QString& item, int k)
{
    if (item.isEmpty())
        return QString();
    const QRegularExpressionMatch m = MatchWhole(item);
    // Group 0 is the whole item. Any k past the form's last group gives an empty string.
    if (!m.hasMatch() || k < 0 || k > m.lastCapturedIndex())
        return QString();
    return m.captured(k);
}

qint32 GetPlaylistLineDuration(const QString& item)
{
    if (item.isEmpty() || item.startsWith(kLabel))
        return 0;
    // Plain paths go to the file itself, which may open and read it.
    if (!HasNumberField(item))
        return GetFileDuration(item);
    const QRegularExpressionMatch m = MatchWhole(item);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const qint32 seconds = m.captured(1).toInt(&ok);
    // Digits that overflow int make toInt fail, so "[LINEIN 99999999999 x ]" gives 0.
    return ok ? seconds : 0;
}
