#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>

class QIODevice;
class MediaStream;

// Whole size of an ID3v2 tag from the first 10 bytes of a file: the syncsafe
// size plus the header, plus a footer when flagged; 0 without "ID3", when the
// block is short, or when the tag would be larger than the file.
qint64 ID3v2TagTotalSize(const QByteArray& header, qint64 fileSize);

// Where the audio starts: at `from` (the end of the tag at the start of the
// file) and past every further tag right behind it, as two tagging programs
// in turn leave them.
qint64 ID3v2TagsEnd(MediaStream& stream, qint64 from);

// The text frames of an ID3v2.2, 2.3 or 2.4 tag at the start of an MP3 file.
class TID3v2 {
public:
    TID3v2() { ClearTag(); }

    void ClearTag();
    // True when the first 10 bytes could be read, whether or not they start a tag.
    bool LoadFromFile(const QString& fileName);
    bool LoadFromDevice(QIODevice& device);

    bool Exists() const { return exists_; }
    quint8 VersionID() const { return versionID_; }
    qint64 Size() const { return size_; } // whole tag in bytes, 0 without a usable tag
    const QString& Title() const { return title_; }
    const QString& Artist() const { return artist_; }
    const QString& Album() const { return album_; }
    quint16 Track() const { return track_; }
    const QString& TrackString() const { return trackString_; }
    const QString& Year() const { return year_; }
    const QString& Genre() const { return genre_; }
    const QString& Comment() const { return comment_; }
    const QString& Composer() const { return composer_; }
    const QString& Encoder() const { return encoder_; }
    const QString& Copyright() const { return copyright_; }
    const QString& Language() const { return language_; }
    const QString& Link() const { return link_; }

    static constexpr int kFrameCount = 16;
    static constexpr int kMaxFrameText = 500;

    // What is kept while reading: the 10 header bytes, the file's size and
    // one frame text per row of the frame table.
    struct TagInfo {
        QByteArray Header;
        qint64 FileSize = 0;
        std::array<QByteArray, kFrameCount> FrameText;
    };

private:
    void ReadFrames(MediaStream& stream, TagInfo& info) const;
    void SetTagItem(const QByteArray& id, const QByteArray& data, TagInfo& info) const;
    void DeriveFields(const TagInfo& info);

    bool exists_ = false;
    quint8 versionID_ = 0;
    qint64 size_ = 0;
    QString title_, artist_, album_;
    quint16 track_ = 0;
    QString trackString_, year_, genre_, comment_, composer_, encoder_, copyright_, language_, link_;
};

// Frame-text decoding, exposed for the tests: the first byte is the text
// encoding (0 Windows-1252, 1 UTF-16 with byte-order mark, 2 UTF-16 big-endian,
// 3 UTF-8).
QString DecodeFrameText(const QByteArray& frameText);
// A comment or link frame: drops the encoding (and language code when asked)
// and the content description up to its terminator, then decodes the rest.
QString ExtractText(const QByteArray& frameText, bool withLanguage);
