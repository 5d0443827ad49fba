#pragma once

#include <QString>
#include <QtGlobal>

class QIODevice;
class MediaStream;

// A RIFF WAVE header: the format chunk's values and the length of the audio
// in the "data" chunk, found by walking the chunks.
class TWAVfile {
public:
    TWAVfile() = default;

    void ResetData();
    bool LoadFromFile(const QString& fileName);
    bool LoadFromDevice(QIODevice& device);

    bool Valid() const { return valid_; }
    quint16 FormatTag() const { return formatTag_; } // the sub-format of an extensible file
    quint16 ChannelNumber() const { return channelNumber_; }
    qint64 SampleRate() const { return sampleRate_; }
    qint64 BytesPerSecond() const { return bytesPerSecond_; }
    quint16 BlockAlign() const { return blockAlign_; }
    quint16 BitsPerSample() const { return bitsPerSample_; }
    qint64 SampleNumber() const { return sampleNumber_; }
    qint64 HeaderSize() const { return headerSize_; } // where the audio data starts
    qint64 DataSize() const { return dataSize_; }     // audio bytes really in the file
    qint64 FileSize() const { return fileSize_; }     // from the RIFF header
    double Duration() const;

    static constexpr quint16 kFormatPCM = 1;
    static constexpr quint16 kFormatADPCM = 2;
    static constexpr quint16 kFormatFloat = 3;
    // The format tag of most 24-bit files and of sox's default: the real
    // format (PCM or float) is the sub-format in the format chunk's extension.
    static constexpr quint16 kFormatExtensible = 0xFFFE;

private:
    bool ReadChunks(MediaStream& stream);
    bool ReadFormat(MediaStream& stream, qint64 content, quint32 size);

    bool valid_ = false;
    quint16 formatTag_ = 0;
    quint16 channelNumber_ = 0;
    qint64 sampleRate_ = 0;
    qint64 bytesPerSecond_ = 0;
    quint16 blockAlign_ = 0;
    quint16 bitsPerSample_ = 0;
    qint64 sampleNumber_ = 0;
    qint64 headerSize_ = 0;
    qint64 dataSize_ = 0;
    qint64 fileSize_ = 0;
};
