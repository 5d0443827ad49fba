#pragma once

#include <QString>
#include <QtGlobal>

class QIODevice;
class MediaStream;

// The header objects of an ASF (Windows Media Audio) file.
class TWMAfile {
public:
    TWMAfile() = default;

    void ResetData();
    bool LoadFromFile(const QString& fileName);
    bool LoadFromDevice(QIODevice& device);

    bool Valid() const;
    qint64 FileSize() const { return fileSize_; }
    quint8 Channels() const { return channels_; }
    qint64 SampleRate() const { return sampleRate_; }
    double Duration() const; // seconds
    qint64 BitRate() const;  // kbit/s
    qint64 MaxBitRate() const { return maxBitRate_; }
    qint64 ByteRate() const { return byteRate_; }
    const QString& Title() const { return title_; }
    const QString& Artist() const { return artist_; }
    const QString& Album() const { return album_; }
    const QString& Year() const { return year_; }
    const QString& Genre() const { return genre_; }
    const QString& Comment() const { return comment_; }

    static constexpr int kMaxFieldChars = 250;

private:
    bool ReadHeaderObjects(MediaStream& stream);
    void ReadObject(MediaStream& stream, const QByteArray& guid, qint64 start, qint64 size);
    void ReadFileProperties(const QByteArray& object);
    void ReadDataPackets(MediaStream& stream, qint64 dataStart);
    double PacketSoundEnd(const QByteArray& packet) const;
    void ReadStreamProperties(const QByteArray& object);
    void ReadContentDescription(MediaStream& stream, qint64 start, qint64 end);
    void ReadExtendedContentDescription(MediaStream& stream, qint64 start, qint64 end);
    void SetExtendedField(const QString& name, const QString& value);

    qint64 fileSize_ = 0;
    quint8 channels_ = 0;
    qint64 sampleRate_ = 0;
    qint64 maxBitRate_ = 0;
    qint64 byteRate_ = 0;
    double playDuration_ = 0;
    double prerollMilliseconds_ = 0;
    quint8 audioStream_ = 0;
    qint64 packetCount_ = 0;     // data packets in the whole file, as the header counts them
    qint64 packetSize_ = 0;      // 0 when the header gives no one size
    qint64 presentPackets_ = -1; // whole packets the file holds; -1 when not known
    double heldSeconds_ = -1;    // where the sound of the last whole packet ends; -1 when not known
    QString title_, artist_, album_, year_, genre_, comment_;
};
