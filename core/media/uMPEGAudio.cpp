#include "core/media/uMPEGAudio.h"

#include "core/media/MediaStream.h"

#include <QFile>
#include <cmath>

namespace {

constexpr quint8 kVersionReserved = 1;
constexpr quint8 kVersion1 = 3;
constexpr quint8 kLayer3 = 1;
constexpr quint8 kLayer2 = 2;
constexpr quint8 kLayer1 = 3;
constexpr quint8 kModeStereo = 0;
constexpr quint8 kModeDualChannel = 2;
constexpr quint8 kModeMono = 3;

constexpr int kID3v1Size = TID3v1::kTagSize;
// The vendor tag search starts 8 bytes before the end of its window.
constexpr int kVendorTagLength = 8;

// kbit/s by [MPEG-1 ? 0 : 1][layer I, II, III][index]
constexpr quint16 kBitRates[2][3][16] = {
    {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    },
    {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    },
};

// Hz by [version ID][sampling-rate index]
constexpr quint16 kSampleRates[4][4] = {
    {11025, 12000, 8000, 0},
    {0, 0, 0, 0},
    {22050, 24000, 16000, 0},
    {44100, 48000, 32000, 0},
};

const char* const kVersionNames[] = {"MPEG 2.5", "MPEG ?", "MPEG 2", "MPEG 1"};
const char* const kLayerNames[] = {"Layer ?", "Layer III", "Layer II", "Layer I"};
const char* const kChannelModeNames[] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
const char* const kEmphasisNames[] = {"None", "50/15 ms", "Unknown", "CCIT J.17"};
const char* const kEncoderNames[] = {"Unknown", "Xing", "FhG", "LAME", "Blade", "GoGo", "Shine", "QDesign"};

enum EncoderGuess : quint8 {
    encUnknown,
    encXing,
    encFhG,
    encLAME,
    encBlade,
    encGoGo,
    encShine,
    encQDesign
};

template <size_t N>
QString TableName(const char* const (&table)[N], size_t index)
{
    return index < N ? QString::fromLatin1(table[index]) : QString();
}

const quint8* BytesAt(const QByteArray& window, qsizetype at)
{
    return reinterpret_cast<const quint8*>(window.constData()) + at;
}

bool IsFrameAt(const QByteArray& window, qsizetype at)
{
    return at >= 0 && at + 4 <= window.size() && IsFrameHeader(BytesAt(window, at));
}

bool AllZero(const QByteArray& window, qsizetype at, qsizetype count)
{
    if (at + count > window.size())
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        if (window[at + i] != '\0')
            return false;
    }
    return true;
}

constexpr qint64 kCountChunk = 64 * 1024;
// Room after a frame's start for the frame and the next header: the longest
// frame (layer II at 160 kbit/s and 8000 Hz) is 2881 bytes.
constexpr qint64 kCountLookAhead = 4096;

// The length of a frame of the same stream as `first` (version, layer and
// sampling rate) whose header is at `at`; 0 when there is none.
quint16 SameStreamFrameAt(const QByteArray& block, qsizetype at, const FrameData& first)
{
    if (!IsFrameAt(block, at))
        return 0;
    FrameData frame;
    DecodeFrameHeader(BytesAt(block, at), frame);
    if (frame.VersionID != first.VersionID || frame.LayerID != first.LayerID
        || frame.SampleRateID != first.SampleRateID)
        return 0;
    return FrameLength(frame);
}

// True when a frame of another bit rate than the first frame's follows in the
// block, walking from the frame at `at` as long as frames follow each other.
bool OtherBitRateFrom(const QByteArray& block, qsizetype at, const FrameData& first)
{
    for (quint16 length; (length = SameStreamFrameAt(block, at, first)) != 0; at += length) {
        if ((ByteAt(block, at + 2) >> 4) != first.BitRateID)
            return true;
    }
    return false;
}

// The first frame in a block that another frame follows, as the frame search
// believes them; -1 when there is none.
qsizetype FirstFollowedFrame(const QByteArray& block)
{
    for (qsizetype at = 0; at < TMPEGaudio::kSearchPositions; ++at) {
        if (!IsFrameAt(block, at))
            continue;
        FrameData candidate;
        DecodeFrameHeader(BytesAt(block, at), candidate);
        const quint16 length = FrameLength(candidate);
        if (length != 0 && IsFrameAt(block, at + length))
            return at;
    }
    return -1;
}

// The length of the stream's smallest frame: its lowest bit rate, no padding.
quint16 SmallestFrameLength(const FrameData& frame)
{
    FrameData smallest = frame;
    smallest.BitRateID = 1;
    smallest.PaddingBit = false;
    return FrameLength(smallest);
}

double RoundHalfEven(double value)
{
    return std::nearbyint(value);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool IsFrameHeader(const quint8* header)
{
    return header[0] == 0xFF && (header[1] & 0xE0) == 0xE0 && ((header[1] >> 3) & 0x03) != kVersionReserved
           && ((header[1] >> 1) & 0x03) != 0 && (header[2] & 0xF0) != 0xF0 && (header[2] & 0xF0) != 0
           && (header[2] & 0x0C) != 0x0C && (header[3] & 0x03) != 2;
}

void DecodeFrameHeader(const quint8* header, FrameData& frame)
{
    for (int i = 0; i < 4; ++i)
        frame.Data[i] = header[i];
    frame.VersionID = (header[1] >> 3) & 0x03;
    frame.LayerID = (header[1] >> 1) & 0x03;
    frame.Protection = (header[1] & 0x01) == 0;
    frame.BitRateID = header[2] >> 4;
    frame.SampleRateID = (header[2] >> 2) & 0x03;
    frame.PaddingBit = header[2] & 0x02;
    frame.PrivateBit = header[2] & 0x01;
    frame.ModeID = header[3] >> 6;
    frame.ModeExtensionID = (header[3] >> 4) & 0x03;
    frame.CopyrightBit = header[3] & 0x08;
    frame.OriginalBit = header[3] & 0x04;
    frame.EmphasisID = header[3] & 0x03;
}

quint16 HeaderBitRate(const FrameData& frame)
{
    if (frame.LayerID < kLayer3 || frame.LayerID > kLayer1 || frame.BitRateID > 15 || frame.VersionID > 3)
        return 0;
    const int table = frame.VersionID == kVersion1 ? 0 : 1;
    const int layer = kLayer1 - frame.LayerID; // 0 layer I, 1 layer II, 2 layer III
    return kBitRates[table][layer][frame.BitRateID];
}

quint16 HeaderSampleRate(const FrameData& frame)
{
    if (frame.VersionID > 3 || frame.SampleRateID > 3)
        return 0;
    return kSampleRates[frame.VersionID][frame.SampleRateID];
}

int FrameCoefficient(const FrameData& frame)
{
    if (frame.LayerID == kLayer1)
        return 48;
    if (frame.LayerID == kLayer2)
        return 144;
    return frame.VersionID == kVersion1 ? 144 : 72;
}

int FramePadding(const FrameData& frame)
{
    if (!frame.PaddingBit)
        return 0;
    return frame.LayerID == kLayer1 ? 4 : 1;
}

quint16 FrameLength(const FrameData& frame)
{
    const quint16 sampleRate = HeaderSampleRate(frame);
    if (sampleRate == 0)
        return 0;
    const qint64 length = qint64(FrameCoefficient(frame)) * HeaderBitRate(frame) * 1000 / sampleRate;
    return static_cast<quint16>(length + FramePadding(frame));
}

int VBRHeaderOffset(const FrameData& frame)
{
    const bool mono = frame.ModeID == kModeMono;
    if (frame.VersionID == kVersion1)
        return mono ? 21 : 36;
    return mono ? 13 : 21;
}

QByteArray FindVendorTag(const QByteArray& window, int limit)
{
    const qsizetype last = window.size() - kVendorTagLength;
    if (last < 0)
        return {};
    const qsizetype count = qMin<qsizetype>(limit, last);
    for (qsizetype i = 0; i <= count; ++i) {
        const qsizetype at = last - i;
        if (HasIdentifier(window, at, "LAME"))
            return window.mid(at, kVendorTagLength);
        if (HasIdentifier(window, at, "GOGO"))
            return QByteArrayLiteral("GOGO");
    }
    return {};
}

void TMPEGaudio::ResetData()
{
    fileLength_ = 0;
    vendorID_.clear();
    vbr_ = VBRData{};
    frame_ = FrameData{};
    audioStart_ = 0;
    frameOffset_ = 0;
    counted_ = CountedFrames{};
    frame_.VersionID = kVersionReserved;
    frame_.SampleRateID = 3;
    frame_.ModeID = 4;
    frame_.ModeExtensionID = 4;
    frame_.EmphasisID = 2;
    id3v1_.ClearTag();
    id3v2_.ClearTag();
}

bool TMPEGaudio::LoadFromFile(const QString& fileName)
{
    ResetData();
    QFile file;
    if (!OpenMediaFile(fileName, file))
        return false;
    return LoadFromDevice(file);
}

bool TMPEGaudio::LoadFromDevice(QIODevice& device)
{
    ResetData();
    if (!id3v2_.LoadFromDevice(device) || !id3v1_.LoadFromDevice(device))
        return false;
    MediaStream stream(device);
    const bool result = ReadFile(stream);
    if (!frame_.Found)
        ResetData();
    return result;
}

bool TMPEGaudio::ReadFile(MediaStream& stream)
{
    fileLength_ = stream.Size();
    audioStart_ = ID3v2TagsEnd(stream, id3v2_.Size());
    QByteArray window = stream.ReadAt(audioStart_, kWindowSize);
    FindFrame(window);
    frameOffset_ = audioStart_ + frame_.Position;
    bool inMiddle = false;
    // Some files start with other data (a picture, a broken tag): look in the middle too.
    if (!frame_.Found && window.size() == kWindowSize) {
        const qint64 middle = (fileLength_ - audioStart_) / 2;
        window = stream.ReadAt(middle, kWindowSize);
        FindFrame(window);
        frameOffset_ = middle + frame_.Position;
        inMiddle = true;
    }
    if (!frame_.Found)
        return true;
    // The frame in the middle tells what the frames are, not where they
    // begin nor whether they keep to its bit rate: the decoder steps over what
    // lies before them and plays each, a frame-count header behind the junk
    // among them, so they are counted the same way.
    if (inMiddle)
        CountFrames(stream, audioStart_, false);
    if (vbr_.Found) {
        // A header's count is worth no more than the frames there after its
        // own frame, which holds no sound.
        if (!inMiddle && vbr_.Frames > 0 && !HoldsWhatTheHeaderClaims()) {
            CountFrames(stream, frameOffset_ + frame_.Size, true);
            if (counted_.Frames >= vbr_.Frames)
                counted_ = CountedFrames{};
        }
        return true;
    }
    const qint64 end = id3v1_.Exists() ? fileLength_ - kID3v1Size : fileLength_;
    QByteArray tail;
    // A file too short for the vendor tag's window was seen whole by the frame search.
    if (end - kWindowSize >= 0 && !stream.ReadExactly(end - kWindowSize, kWindowSize, tail))
        return false;
    // Without a frame-count header the first frame's bit rate is the file's
    // only when the file keeps to it, at its start, in its middle and at its
    // end: a variable-bit-rate file has its frames counted instead.
    if (!inMiddle
        && (OtherBitRateFrom(window, frame_.Position, frame_)
            || OtherBitRateIn(stream.ReadAt(MiddleOfTheAudio(), kWindowSize)) || OtherBitRateIn(tail)))
        CountFrames(stream, frameOffset_, true);
    if (!tail.isEmpty())
        vendorID_ = FindVendorTag(tail, 5 * frame_.Size);
    return true;
}

qint64 TMPEGaudio::MiddleOfTheAudio() const
{
    return frameOffset_ + BytesFromFirstFrame() / 2;
}

// True when the window holds frames of the stream, one after the other, of
// another bit rate than the first frame's.
bool TMPEGaudio::OtherBitRateIn(const QByteArray& window) const
{
    const qsizetype first = FirstFollowedFrame(window);
    if (first < 0)
        return false;
    return (ByteAt(window, first + 2) >> 4) != frame_.BitRateID || OtherBitRateFrom(window, first, frame_);
}

// Counts the frames from `from` to the end of the audio as the decoder finds them: each one right after the one
// before, and where something else lies between them (junk, a damaged frame, a stray tag) from the next frame that
// another follows. `atFrame` says that a frame starts at `from`; otherwise the first one is searched for that way.
void TMPEGaudio::CountFrames(MediaStream& stream, qint64 from, bool atFrame)
{
    const qint64 end = audioStart_ + AudioSize();
    qint64 at = from;
    bool inStep = atFrame;
    CountedFrames counted;
    counted.Done = true;
    QByteArray chunk;
    qint64 chunkStart = 0;
    while (at < end) {
        const qint64 chunkEnd = chunkStart + chunk.size();
        if (at < chunkStart || (at + kCountLookAhead > chunkEnd && chunkEnd < end)) {
            chunkStart = at;
            chunk = stream.ReadAt(at, qMin(kCountChunk, end - at));
            if (chunk.isEmpty())
                break;
        }
        const qsizetype in = at - chunkStart;
        const quint16 length = SameStreamFrameAt(chunk, in, frame_);
        if (length == 0 || (!inStep && SameStreamFrameAt(chunk, in + length, frame_) == 0)) {
            inStep = false;
            ++at;
            continue;
        }
        // A frame cut by the end of the file still plays, as a whole frame,
        // once its header is there.
        ++counted.Frames;
        counted.Bytes += length;
        at += length;
        inStep = true;
    }
    counted_ = counted;
}

// A broken download keeps the whole file's header: what it claims, its
// bytes or its frames at the smallest size they can have, is more than the
// bytes from its frame to the end of the audio.
bool TMPEGaudio::HoldsWhatTheHeaderClaims() const
{
    const qint64 present = BytesFromFirstFrame();
    if (vbr_.Bytes > present)
        return false;
    const quint16 smallest = SmallestFrameLength(frame_);
    return smallest == 0 || vbr_.Frames <= (present - frame_.Size) / smallest;
}

void TMPEGaudio::FindFrame(const QByteArray& window)
{
    frame_ = FrameData{};
    // A frame is believed only when the next one follows it; one whose
    // successor lies beyond the bytes read is not.
    const qsizetype position = FirstFollowedFrame(window);
    if (position < 0)
        return;
    DecodeFrameHeader(BytesAt(window, position), frame_);
    frame_.Found = true;
    frame_.Position = position;
    frame_.Size = FrameLength(frame_);
    frame_.ZeroAfterHeader = AllZero(window, position + 4, 6);
    FindVBRHeader(window, position + VBRHeaderOffset(frame_));
}

void TMPEGaudio::FindVBRHeader(const QByteArray& window, qsizetype at)
{
    vbr_ = VBRData{};
    if (HasIdentifier(window, at, "Xing") || HasIdentifier(window, at, "Info")) {
        vbr_.Found = true;
        vbr_.ID = window.mid(at, 4);
        // The flags say which optional fields are there; each one present
        // moves the ones after it.
        const quint32 flags = BigEndian32(window, at + 4);
        qsizetype field = at + 8;
        if (flags & 0x1) {
            vbr_.Frames = BigEndian32(window, field);
            field += 4;
        }
        if (flags & 0x2) {
            vbr_.Bytes = BigEndian32(window, field);
            field += 4;
        }
        if (flags & 0x4)
            field += 100; // seek table
        if (flags & 0x8) {
            vbr_.Scale = ByteAt(window, field + 3);
            field += 4;
        }
        vbr_.VendorID = window.mid(field, kVendorTagLength);
        return;
    }
    if (HasIdentifier(window, at, "VBRI")) {
        vbr_.Found = true;
        vbr_.ID = QByteArrayLiteral("VBRI");
        vbr_.Scale = ByteAt(window, at + 9);
        vbr_.Bytes = BigEndian32(window, at + 10);
        vbr_.Frames = BigEndian32(window, at + 14);
    }
}

qint64 TMPEGaudio::AudioSize() const
{
    return fileLength_ - audioStart_ - (id3v1_.Exists() ? kID3v1Size : 0);
}

qint64 TMPEGaudio::BytesFromFirstFrame() const
{
    return audioStart_ + AudioSize() - frameOffset_;
}

quint16 TMPEGaudio::BitRate() const
{
    if (counted_.Done) {
        const double seconds = Duration();
        if (seconds <= 0)
            return 0;
        return static_cast<quint16>(qBound(0.0, RoundHalfEven(counted_.Bytes * 8 / seconds / 1000), 65535.0));
    }
    if (!(vbr_.Found && vbr_.Frames > 0))
        return HeaderBitRate(frame_);
    const quint16 sampleRate = HeaderSampleRate(frame_);
    if (sampleRate == 0)
        return 0;
    // A Xing header without its byte count: the audio that follows stands in,
    // as it does for a count larger than the file. Either count takes in the
    // header's own frame, which the frame count leaves out: an Info frame's
    // file of 128 kbit/s is 128, not 129.
    const qint64 present = BytesFromFirstFrame();
    const qint64 all = vbr_.Bytes > 0 ? qMin(vbr_.Bytes, present) : present;
    const qint64 bytes = all > frame_.Size ? all - frame_.Size : all;
    const double value =
        (double(bytes) / double(vbr_.Frames) - FramePadding(frame_)) * sampleRate / FrameCoefficient(frame_) / 1000.0;
    return static_cast<quint16>(qBound(0.0, RoundHalfEven(value), 65535.0));
}

quint16 TMPEGaudio::SampleRate() const
{
    return HeaderSampleRate(frame_);
}

qint64 TMPEGaudio::Frames() const
{
    if (counted_.Done)
        return counted_.Frames;
    if (vbr_.Found)
        return vbr_.Frames;
    if (frame_.Size == 0)
        return 0;
    return qMax<qint64>(0, (AudioSize() - frame_.Position) / frame_.Size);
}

double TMPEGaudio::Duration() const
{
    if (!frame_.Found)
        return 0;
    const qint64 frames = counted_.Done ? counted_.Frames : vbr_.Found ? vbr_.Frames : 0;
    if (counted_.Done || frames > 0) {
        const quint16 sampleRate = HeaderSampleRate(frame_);
        return sampleRate == 0 ? 0 : double(FrameCoefficient(frame_)) * double(frames) * 8 / sampleRate;
    }
    const quint16 bitRate = HeaderBitRate(frame_);
    if (bitRate == 0)
        return 0;
    return double(AudioSize() - frame_.Position) / bitRate / 1000 * 8;
}

bool TMPEGaudio::Valid() const
{
    const quint16 bitRate = BitRate();
    return frame_.Found && bitRate >= 8 && bitRate <= 448 && Duration() >= 0.1;
}

quint8 TMPEGaudio::VBREncoderID() const
{
    const QByteArray vendor = vbr_.VendorID.left(4);
    const bool known = vendor == "LAME" || vendor == "GOGO" || vendor == "MPGE";
    quint8 id = encUnknown;
    if (vendor == "LAME")
        id = encLAME;
    if (vendor == "GOGO" || vendor == "MPGE")
        id = encGoGo;
    if ((vbr_.ID == "Xing" || vbr_.ID == "Info") && !known)
        id = encXing;
    if (vbr_.ID == "VBRI")
        id = encFhG;
    return id;
}

// A guess from habits of the encoders that leave no tag: which header bits
// they set and how they fill the first frame.
quint8 TMPEGaudio::CBREncoderID() const
{
    const FrameData& f = frame_;
    quint8 id = encFhG;
    if (f.OriginalBit && f.Protection)
        id = encLAME;
    if (HeaderBitRate(f) <= 160 && f.ModeID == kModeStereo)
        id = encBlade;
    if (f.CopyrightBit && f.OriginalBit && !f.Protection)
        id = encXing;
    if (f.ZeroAfterHeader && f.OriginalBit)
        id = encXing;
    if (f.LayerID == kLayer2)
        id = encQDesign;
    if (f.ModeID == kModeDualChannel && f.Protection)
        id = encShine;
    if (vendorID_.startsWith("LAME"))
        id = encLAME;
    if (vendorID_.startsWith("GOGO"))
        id = encGoGo;
    return id;
}

quint8 TMPEGaudio::EncoderID() const
{
    if (!frame_.Found)
        return encUnknown;
    return vbr_.Found ? VBREncoderID() : CBREncoderID();
}

QString TMPEGaudio::VersionName() const
{
    return TableName(kVersionNames, frame_.VersionID);
}

QString TMPEGaudio::LayerName() const
{
    return TableName(kLayerNames, frame_.LayerID);
}

QString TMPEGaudio::ChannelModeName() const
{
    return TableName(kChannelModeNames, frame_.ModeID);
}

QString TMPEGaudio::EmphasisName() const
{
    return TableName(kEmphasisNames, frame_.EmphasisID);
}

QString TMPEGaudio::EncoderName() const
{
    const quint8 id = EncoderID();
    const QByteArray version = vendorID_.isEmpty() ? vbr_.VendorID : vendorID_;
    if (id == encLAME && version.size() > 7 && IsDigit(version[4]) && version[5] == '.' && IsDigit(version[6])
        && IsDigit(version[7]))
        return QStringLiteral("LAME ") + QString::fromLatin1(version.mid(4, 4));
    return TableName(kEncoderNames, id);
}
