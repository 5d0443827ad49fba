#pragma once

#include <QString>
#include <QtGlobal>

class QIODevice;

// The 128-byte ID3v1 / ID3v1.1 tag at the end of an MP3 file. Read only; the
// MPEG reader needs its presence to know where the audio ends.
class TID3v1 {
public:
    TID3v1() { ClearTag(); }

    void ClearTag();
    // True when the last 128 bytes could be read, whether or not they hold a
    // tag; Exists() tells whether they do. False for a file under 128 bytes.
    bool LoadFromFile(const QString& fileName);
    bool LoadFromDevice(QIODevice& device);

    bool Exists() const { return exists_; }
    quint8 VersionID() const { return versionID_; } // 1: ID3v1.0, 2: ID3v1.1
    const QString& Title() const { return title_; }
    const QString& Artist() const { return artist_; }
    const QString& Album() const { return album_; }
    const QString& Year() const { return year_; }
    const QString& Comment() const { return comment_; }
    quint8 Track() const { return track_; }
    quint8 GenreID() const { return genreID_; } // 255 when none

    static constexpr int kTagSize = 128;

private:
    void ReadTag(const QByteArray& block);

    bool exists_ = false;
    quint8 versionID_ = 1;
    QString title_, artist_, album_, year_, comment_;
    quint8 track_ = 0;
    quint8 genreID_ = 255;
};
