#pragma once

#include <QString>
#include <QtGlobal>

class QIODevice;
class MediaStream;

// An Ogg Vorbis file's identification and comment headers and its last page.
class TOggVorbis {
public:
    TOggVorbis() = default;

    void ResetData();
    // False when the file cannot be opened or does not start (after an ID3v2
    // tag) with a Vorbis identification header.
    bool LoadFromFile(const QString& fileName);
    bool LoadFromDevice(QIODevice& device);

    qint64 FileSize() const { return fileSize_; }
    quint8 Channels() const { return channels_; }
    quint32 SampleRate() const { return sampleRate_; }
    quint32 BitRateNominal() const { return bitRateNominal_; } // kbit/s
    qint64 Samples() const { return samples_; }
    qint64 ID3v2Size() const { return id3v2Size_; }
    const QString& Title() const { return title_; }
    const QString& Artist() const;
    const QString& Album() const { return album_; }
    const QString& Genre() const { return genre_; }
    const QString& Comment() const;

    double Duration() const;
    quint32 BitRate() const; // kbit/s
    bool Valid() const;

    static constexpr int kMaxCommentBytes = 250;

private:
    bool ReadHeaders(MediaStream& stream);
    void ReadComments(MediaStream& stream, qint64 pageStart);
    void SetComment(const QByteArray& entry);
    void FindLastGranule(MediaStream& stream);

    qint64 fileSize_ = 0;
    quint8 channels_ = 0;
    quint32 sampleRate_ = 0;
    quint32 bitRateNominal_ = 0;
    qint64 samples_ = 0;
    qint64 id3v2Size_ = 0;
    QString title_, artist_, performer_, album_, genre_, comment_, description_;
};
