#include "scheduler/SqliteFileLayout.h"

#include <QFile>
#include <QtEndian>
#include <optional>

namespace {

// The database header: the first 100 bytes of the file.
constexpr qsizetype HeaderSize = 100;
const QByteArray Magic("SQLite format 3\0", 16);
constexpr qsizetype PageSizeAt = 16;      // 2 bytes; 1 stands for 65536
constexpr qsizetype ChangeCounterAt = 24; // 4 bytes
constexpr qsizetype PageCountAt = 28;     // 4 bytes
constexpr qsizetype VersionValidForAt = 92;

// A b-tree page starts with its own header: the kind of page, then the number
// of cells at 3, and after the 8 bytes of a leaf's header the offsets of its
// cells, 2 bytes each.
constexpr quint8 TableLeafPage = 13;
constexpr qsizetype CellCountAt = 3;
constexpr qsizetype LeafHeaderSize = 8;

quint16 Read16(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

quint32 Read32(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// A variable-length integer: 7 bits a byte while the high bit is set, the
// ninth byte whole; none when it runs past the page.
std::optional<quint64> ReadVarint(const QByteArray& page, qsizetype& at)
{
    quint64 value = 0;
    for (int n = 0; n < 9; ++n) {
        if (at >= page.size())
            return std::nullopt;
        const quint8 byte = quint8(page[at++]);
        if (n == 8)
            return (value << 8) | byte;
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0)
            return value;
    }
    return std::nullopt;
}

// The database header of an open file; nothing when it has none.
std::optional<QByteArray> HeaderOf(QFile& file)
{
    const QByteArray header = file.read(HeaderSize);
    if (header.size() < HeaderSize || !header.startsWith(Magic))
        return std::nullopt;
    return header;
}

qint64 PageSizeOf(const QByteArray& header)
{
    const quint16 pageSizeField = Read16(header, PageSizeAt);
    return pageSizeField == 1 ? 65536 : pageSizeField;
}

} // namespace

bool SqliteFileIsCutShort(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<QByteArray> header = HeaderOf(file);
    if (!header)
        return false;
    // The page count holds only when the change that wrote it also wrote the
    // version beside it; older writers leave it stale.
    if (Read32(*header, ChangeCounterAt) != Read32(*header, VersionValidForAt))
        return false;
    const qint64 pageSize = PageSizeOf(*header);
    const qint64 pages = Read32(*header, PageCountAt);
    return pageSize > 0 && pages > 0 && file.size() < pages * pageSize;
}

std::optional<qint64> SqliteWholePagesLength(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QByteArray> header = HeaderOf(file);
    if (!header)
        return std::nullopt;
    const qint64 pageSize = PageSizeOf(*header);
    if (pageSize <= 0 || file.size() % pageSize == 0)
        return std::nullopt;
    return file.size() - file.size() % pageSize;
}

QList<qint64> SqliteTableLeafRowids(const QByteArray& page, qint64 pageNumber)
{
    const qsizetype start = pageNumber == 1 ? HeaderSize : 0;
    if (page.size() < start + LeafHeaderSize || quint8(page[start]) != TableLeafPage)
        return {};
    const int cells = Read16(page, start + CellCountAt);
    QList<qint64> rowids;
    for (int cell = 0; cell < cells; ++cell) {
        const qsizetype pointer = start + LeafHeaderSize + 2 * qsizetype(cell);
        if (pointer + 2 > page.size())
            break;
        // A cell: the length of its record, then its rowid.
        qsizetype at = Read16(page, pointer);
        if (!ReadVarint(page, at))
            continue;
        if (const std::optional<quint64> rowid = ReadVarint(page, at))
            rowids.append(qint64(*rowid));
    }
    return rowids;
}
