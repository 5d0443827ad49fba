#pragma once

#include "core/media/ID3v1.h"
#include "core/media/ID3v2.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

// A variable-bit-rate header found in the first frame. "Info" is the same
// header as "Xing", written into constant-bit-rate files.
struct VBRData {
    bool Found = false;
    QByteArray ID; // "Xing", "Info" or "VBRI"
    qint64 Frames = 0;
    qint64 Bytes = 0;
    quint8 Scale = 0;
    QByteArray VendorID; // the 8 characters after a Xing header's fixed part
};

// The first confirmed frame header and its decoded fields.
struct FrameData {
    bool Found = false;
    qint64 Position = 0; // offset inside the window it was found in
    quint16 Size = 0;    // frame length in bytes
    bool ZeroAfterHeader = false;
    quint8 Data[4] = {0, 0, 0, 0};
    quint8 VersionID = 0; // 0 MPEG-2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
    quint8 LayerID = 0;   // 1 layer III, 2 layer II, 3 layer I
    bool Protection = false;
    quint16 BitRateID = 0;
    quint16 SampleRateID = 0;
    bool PaddingBit = false;
    bool PrivateBit = false;
    quint8 ModeID = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    quint8 ModeExtensionID = 0;
    bool CopyrightBit = false;
    bool OriginalBit = false;
    quint8 EmphasisID = 0;
};

// Header arithmetic of one frame.
bool IsFrameHeader(const quint8* header);
void DecodeFrameHeader(const quint8* header, FrameData& frame);
quint16 HeaderBitRate(const FrameData& frame);    // kbit/s
quint16 HeaderSampleRate(const FrameData& frame); // Hz, 0 for index 3
int FrameCoefficient(const FrameData& frame);
int FramePadding(const FrameData& frame);
quint16 FrameLength(const FrameData& frame);
int VBRHeaderOffset(const FrameData& frame);

// What the program knows of an MP3 file without decoding it: whether it is
// usable MPEG audio, its duration, bit rate, rates and names, an encoder
// guess, and its two tags.
class TMPEGaudio {
public:
    TMPEGaudio() { ResetData(); }

    void ResetData();
    // True when every read succeeded; callers look at Valid().
    bool LoadFromFile(const QString& fileName);
    bool LoadFromDevice(QIODevice& device);

    qint64 FileLength() const { return fileLength_; }
    const QByteArray& VendorID() const { return vendorID_; }
    const VBRData& VBR() const { return vbr_; }
    const FrameData& Frame() const { return frame_; }
    const TID3v1& ID3v1() const { return id3v1_; }
    const TID3v2& ID3v2() const { return id3v2_; }

    bool Valid() const;
    quint16 BitRate() const;    // kbit/s
    quint16 SampleRate() const; // Hz
    qint64 Frames() const;
    double Duration() const;  // seconds
    quint8 EncoderID() const; // 0-7
    QString VersionName() const;
    QString LayerName() const;
    QString ChannelModeName() const;
    QString EmphasisName() const;
    QString EncoderName() const;

    static constexpr int kWindowSize = 3458;
    static constexpr int kSearchPositions = 1730;

    // The frames counted to the end of the audio where nothing else tells
    // the length: from the first frame of a variable-bit-rate file without a
    // frame-count header, where the first frame's bit rate says nothing of
    // the file's; from the frame after a header that claims more than the
    // file's bytes can hold (a broken download keeps the whole file's header);
    // and from the start of a file whose first frame lies behind more junk
    // than the frame search looks through.
    struct CountedFrames {
        bool Done = false;
        qint64 Frames = 0;
        qint64 Bytes = 0;
    };
    const CountedFrames& Counted() const { return counted_; }

private:
    bool ReadFile(MediaStream& stream);
    void FindFrame(const QByteArray& window);
    qint64 MiddleOfTheAudio() const;
    bool OtherBitRateIn(const QByteArray& window) const;
    void CountFrames(MediaStream& stream, qint64 from, bool atFrame);
    bool HoldsWhatTheHeaderClaims() const;
    void FindVBRHeader(const QByteArray& window, qsizetype at);
    qint64 AudioSize() const;
    qint64 BytesFromFirstFrame() const; // to the end of the audio
    quint8 VBREncoderID() const;
    quint8 CBREncoderID() const;

    qint64 fileLength_ = 0;
    QByteArray vendorID_;
    VBRData vbr_;
    FrameData frame_;
    qint64 audioStart_ = 0;  // after the tag at the start and any tag right behind it
    qint64 frameOffset_ = 0; // where the first frame starts in the file
    CountedFrames counted_;
    TID3v1 id3v1_;
    TID3v2 id3v2_;
};

// The encoder tag near the end of a file: "LAME" and the 4 characters after
// it, or "GOGO"; searched backwards over limit + 1 positions.
QByteArray FindVendorTag(const QByteArray& window, int limit);
