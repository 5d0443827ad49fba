/*
 * Encodes and decodes the channel lists' two private drag formats, a Latin-1 line of numbers for
 * dragged entries and a decimal tag for speed buttons, and decides which tags and desktop files a
 * channel list takes. The Read functions return nullopt when the format is absent or its leading
 * number does not parse.
 */
#include "players/ChannelDrops.h"

#include "core/media/MediaFileTypes.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

const QString ChannelEntriesType = QStringLiteral("application/x-zelmar-channel-entries");
const QString SpeedButtonType = QStringLiteral("application/x-zelmar-speed-button");

struct TagRange {
    int First;
    int Last;
};

constexpr TagRange AcceptedTags[] = {{1, 99}, {100, 199}, {200, 399}};
constexpr int TagsPerChannel = 100;

} // namespace

QMimeData* MakeChannelEntriesMime(int channel, const QList<int>& rows)
{
    QStringList parts{QString::number(channel)};
    for (int row : rows)
        parts << QString::number(row);
    auto* mime = new QMimeData;
    // Channel first, then the rows, separated by spaces: channel 2 with rows 0 and 3 becomes "2 0
    // 3".
    mime->setData(ChannelEntriesType, parts.join(QLatin1Char(' ')).toLatin1());
    return mime;
}

std::optional<DraggedChannelEntries> ReadChannelEntries(const QMimeData& mime)
{
    if (!mime.hasFormat(ChannelEntriesType))
        return std::nullopt;
    const QStringList parts =
        QString::fromLatin1(mime.data(ChannelEntriesType)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    DraggedChannelEntries dragged;
    bool ok = false;
    dragged.Channel = parts.first().toInt(&ok);
    if (!ok)
        return std::nullopt;
    // A row that does not parse is dropped alone rather than failing the whole drag; a channel
    // number with no rows still decodes.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const int row = parts[i].toInt(&ok);
        if (ok)
            dragged.Rows << row;
    }
    return dragged;
}

QMimeData* MakeSpeedButtonMime(int tag)
{
    auto* mime = new QMimeData;
    mime->setData(SpeedButtonType, QByteArray::number(tag));
    return mime;
}

std::optional<int> ReadSpeedButtonTag(const QMimeData& mime)
{
    if (!mime.hasFormat(SpeedButtonType))
        return std::nullopt;
    bool ok = false;
    const int tag = mime.data(SpeedButtonType).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return tag;
}

int SpeedButtonTagBase(int channel)
{
    // Channel 2 gives base 100; its add-file button, 100 + 10 = 110, lies in channel 2's accepted
    // range 100-199.
    return (channel - 1) * TagsPerChannel;
}

bool SpeedButtonTagAccepted(int channel, int tag)
{
    // Channels outside the table take no tag at all.
    if (channel < 1 || channel > int(std::size(AcceptedTags)))
        return false;
    const TagRange& range = AcceptedTags[channel - 1];
    return tag >= range.First && tag <= range.Last;
}

bool HasDesktopFiles(const QMimeData& mime)
{
    return mime.hasUrls();
}

QStringList AcceptedDroppedFiles(const QMimeData& mime)
{
    QStringList files;
    for (const QUrl& url : mime.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // isFile leaves out folders and missing paths before the extension check.
        if (QFileInfo(path).isFile() && IsAcceptedMediaFile(path))
            files << path;
    }
    return files;
}
