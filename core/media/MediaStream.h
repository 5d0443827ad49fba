#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

// Random-access reads over a media file that never go past the bytes really
// there: a read at or beyond the end gives fewer bytes (or none), never an
// error or an allocation larger than the file. Every format reader goes
// through it, so a corrupt length in a file can only make a short read.
class MediaStream {
public:
    explicit MediaStream(QIODevice& device);

    qint64 Size() const { return size_; }
    // Up to maxLength bytes from offset; fewer at the end of the file, none
    // when the offset lies outside it or the device fails.
    QByteArray ReadAt(qint64 offset, qint64 maxLength);
    // Exactly length bytes from offset, or false.
    bool ReadExactly(qint64 offset, qint64 length, QByteArray& out);

private:
    QIODevice& device_;
    qint64 size_ = 0;
};

// Opens a regular file read-only for the readers. Directories, pipes and
// devices are refused: a named pipe with an audio extension must not block a
// folder scan.
bool OpenMediaFile(const QString& fileName, class QFile& file);

// Bounded little- and big-endian numbers out of a block that was read; bytes
// outside the block count as zero.
quint8 ByteAt(const QByteArray& block, qsizetype at);
quint16 LittleEndian16(const QByteArray& block, qsizetype at);
quint32 LittleEndian32(const QByteArray& block, qsizetype at);
quint64 LittleEndian64(const QByteArray& block, qsizetype at);
quint32 BigEndian32(const QByteArray& block, qsizetype at);
// True when the block holds the given identifier at the position.
bool HasIdentifier(const QByteArray& block, qsizetype at, const char* identifier);
