#pragma once

// Byte builders and fixture helpers shared by the media-reader tests.

#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUuid>
#include <QtEndian>
#include <initializer_list>

namespace ReaderFixtures {

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

inline QByteArray BigEndian32Bytes(quint32 value)
{
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

inline QByteArray LittleEndian16Bytes(quint16 value)
{
    QByteArray out(2, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

inline QByteArray LittleEndian32Bytes(quint32 value)
{
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

inline QByteArray LittleEndian64Bytes(quint64 value)
{
    QByteArray out(8, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

inline QByteArray Syncsafe(quint32 value)
{
    return Bytes({int((value >> 21) & 0x7F), int((value >> 14) & 0x7F), int((value >> 7) & 0x7F), int(value & 0x7F)});
}

// An ASF GUID as a file stores it: its first three fields little-endian.
inline QByteArray Guid(const char* text)
{
    const QUuid uuid(QString::fromLatin1(text));
    QByteArray out =
        LittleEndian32Bytes(uuid.data1) + LittleEndian16Bytes(uuid.data2) + LittleEndian16Bytes(uuid.data3);
    for (uchar b : uuid.data4)
        out.append(char(b));
    return out;
}

// An ID3v2 frame of the given major version (2, 3 or 4).
inline QByteArray ID3Frame(int version, const QByteArray& id, const QByteArray& data, const QByteArray& flags = {})
{
    if (version == 2)
        return id + BigEndian32Bytes(quint32(data.size())).mid(1) + data;
    const QByteArray size = version == 3 ? BigEndian32Bytes(quint32(data.size())) : Syncsafe(quint32(data.size()));
    return id + size + (flags.isEmpty() ? QByteArray(2, '\0') : flags) + data;
}

// A whole ID3v2 tag: header, frames and some padding.
inline QByteArray ID3Tag(int version, const QByteArray& frames, int flags = 0, int padding = 16)
{
    const QByteArray body = frames + QByteArray(padding, '\0');
    return QByteArray("ID3") + Bytes({version, 0, flags}) + Syncsafe(quint32(body.size())) + body;
}

// The UTF-16 little-endian code units of a text, without terminator.
inline QByteArray Utf16LE(const QString& text)
{
    QByteArray out;
    for (QChar c : text)
        out += LittleEndian16Bytes(c.unicode());
    return out;
}

// Runs a reader's LoadFromDevice over bytes in memory.
template <typename Reader>
bool LoadBytes(Reader& reader, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return reader.LoadFromDevice(buffer);
}

// ffprobe's idea of a file's duration in seconds, -1 when it has none.
inline double ProbeDuration(const QString& path)
{
    QString out;
    if (!RunTool("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path}, &out))
        return -1;
    bool ok = false;
    const double seconds = out.trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

inline bool Lame(const QStringList& arguments)
{
    return RunTool("lame", QStringList{"--quiet"} + arguments);
}

inline bool Ffmpeg(const QStringList& arguments)
{
    return RunTool("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + arguments);
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace ReaderFixtures
