/*
 * Exercises the WAV, Ogg Vorbis and WMA readers in two ways: on bytes assembled in memory by the
 * builders below and loaded through LoadBytes, and on tone files encoded by external tools, whose
 * durations are compared with ffprobe's. The builders nest: Chunk sits under FormatChunk and Riff;
 * OggPage wraps the Vorbis identification and comment packets in OggFile; AsfObject sits under the
 * ASF header objects, and Payload, DataPacket and DataObjectOf build the data section that follows
 * the header. The hand-built cases place sizes, counts and cuts exactly, so each expected duration
 * can be traced from the bytes. The encoded files bound the error at 0.5% of ffprobe's value.
 */
#include "core/media/uOGGVorbis.h"
#include "core/media/uWAVFile.h"
#include "core/media/uWMAFile.h"
#include "tests/core/media/ReaderFixtures.h"

#include "tests/support/AudioFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <cmath>
#include <cstdio>

using namespace ReaderFixtures;

namespace {

// ---- WAV ----

QByteArray Chunk(const QByteArray& id, const QByteArray& data, qint64 declaredSize = -1)
{
    // A negative declaredSize writes the true size. Any other value is written as given, so a test
    // can declare a size the bytes do not match; values beyond 32 bits are cut to 32.
    const quint32 size = declaredSize < 0 ? quint32(data.size()) : quint32(declaredSize);
    // An odd body gets one zero pad byte that its size field leaves out: a 17-byte LIST body takes
    // 8 + 17 + 1 = 26 bytes.
    return id + LittleEndian32Bytes(size) + data + (data.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

QByteArray FormatChunk(quint16 tag, quint16 channels, quint32 rate, quint32 bytesPerSecond, quint16 align, quint16 bits,
                       const QByteArray& extra = {})
{
    // The 16-byte basic format (tag, channels, rate, bytes a second, block align, bits) is
    // followed by any extra bytes, so a plain format chunk takes 24 bytes.
    return Chunk("fmt ", LittleEndian16Bytes(tag) + LittleEndian16Bytes(channels) + LittleEndian32Bytes(rate)
                             + LittleEndian32Bytes(bytesPerSecond) + LittleEndian16Bytes(align)
                             + LittleEndian16Bytes(bits) + extra);
}

QByteArray Riff(const QByteArray& chunks, qint64 declaredSize = -1)
{
    // By default the RIFF size counts "WAVE" and the chunks. Tests pass 0 to show that the length
    // does not come from it.
    const quint32 size = declaredSize < 0 ? quint32(4 + chunks.size()) : quint32(declaredSize);
    return "RIFF" + LittleEndian32Bytes(size) + "WAVE" + chunks;
}

// 16-bit stereo at 44.1 kHz: 4 bytes a frame and 176400 bytes a second, so 176400 data bytes last
// 1 s.
const QByteArray kPcmStereo = FormatChunk(1, 2, 44100, 176400, 4, 16);

// The extension of an extensible format chunk: its size, valid bits, channel
// mask and the sub-format GUID that carries the format tag.
QByteArray Extension(quint16 subFormat)
{
    // The extension holds a size of 22, valid bits 0, channel mask 3, the sub-format tag in the
    // GUID's first two bytes and the GUID's 14 fixed remaining bytes: 24 bytes in all.
    return LittleEndian16Bytes(22) + LittleEndian16Bytes(0) + LittleEndian32Bytes(3) + LittleEndian16Bytes(subFormat)
           + QByteArray::fromHex("000000001000800000aa00389b71");
}

TWAVfile ReadWav(const QByteArray& bytes)
{
    TWAVfile wav;
    // A failed load is reported here, but the reader is still returned and the test goes on. Cases
    // that expect rejection call LoadBytes themselves.
    EXPECT_TRUE(LoadBytes(wav, bytes));
    return wav;
}

// ---- Ogg ----

QByteArray OggPage(const QList<QByteArray>& packets, quint8 type = 0, quint64 granule = 0, bool lastEnds = true)
{
    QByteArray lacing, body;
    for (qsizetype i = 0; i < packets.size(); ++i) {
        // Lacing splits each packet into 255-byte segments plus one segment holding the remainder.
        // A remainder of 0 still gets a 0 segment to end the packet, unless lastEnds is false for
        // the last packet, which then goes on into the next page. A packet of 255 * 255 bytes with
        // lastEnds false fills exactly the 255 segments a page allows.
        qsizetype n = packets[i].size();
        for (; n >= 255; n -= 255)
            lacing.append(char(0xFF));
        if (lastEnds || i + 1 < packets.size() || n > 0)
            lacing.append(char(n));
        body += packets[i];
    }
    // The 27-byte header holds "OggS", version 0, the type flags (2 first page, 4 last page, 1
    // continuing a packet), the granule position, serial 1, sequence 0, a zero checksum and the
    // segment count, followed by the lacing values.
    return "OggS" + Bytes({0, type}) + LittleEndian64Bytes(granule) + LittleEndian32Bytes(1) + LittleEndian32Bytes(0)
           + LittleEndian32Bytes(0) + QByteArray(1, char(lacing.size())) + lacing + body;
}

QByteArray Identification(quint8 channels, quint32 rate, qint32 nominal)
{
    // The packet holds type 1, "vorbis", version 0, a one-byte channel count, the 32-bit rate,
    // then the maximum, nominal and minimum bit rates with only the nominal one set, and two
    // closing bytes.
    return Bytes({1}) + "vorbis" + LittleEndian32Bytes(0) + QByteArray(1, char(channels)) + LittleEndian32Bytes(rate)
           + LittleEndian32Bytes(0) + LittleEndian32Bytes(quint32(nominal)) + LittleEndian32Bytes(0) + Bytes({0xB8, 1});
}

QByteArray CommentPacket(const QList<QByteArray>& entries)
{
    // The packet holds type 3, "vorbis", a 6-byte vendor string and the entry count. Each entry is
    // a 32-bit length and its bytes, and a framing byte of 1 ends the packet.
    QByteArray out = Bytes({3}) + "vorbis" + LittleEndian32Bytes(6) + "vendor" + LittleEndian32Bytes(entries.size());
    for (const QByteArray& e : entries)
        out += LittleEndian32Bytes(quint32(e.size())) + e;
    return out + Bytes({1});
}

QByteArray OggFile(const QList<QByteArray>& comments, quint64 lastGranule, quint8 channels = 2, quint32 rate = 44100,
                   int audioBytes = 4000)
{
    // Four pages: identification (the first page), comments, one page of audio whose granule is
    // half the last one, and a 200-byte last page at lastGranule. With 441000 the last page ends
    // at 10 s and the one before at 5 s, the 220500 samples a cut file falls back to. Every file
    // claims a nominal 128 kbit/s.
    return OggPage({Identification(channels, rate, 128000)}, 2) + OggPage({CommentPacket(comments)})
           + OggPage({QByteArray(audioBytes, '\x33')}, 0, lastGranule / 2)
           + OggPage({QByteArray(200, '\x44')}, 4, lastGranule);
}

TOggVorbis ReadOgg(const QByteArray& bytes)
{
    TOggVorbis ogg;
    EXPECT_TRUE(LoadBytes(ogg, bytes));
    return ogg;
}

// ---- WMA ----

const char* const kHeaderGuid = "75B22630-668E-11CF-A6D9-00AA0062CE6C";
const char* const kFilePropertiesGuid = "8CABDCA1-A947-11CF-8EE4-00C00C205365";
const char* const kStreamPropertiesGuid = "B7DC0791-A9B7-11CF-8EE6-00C00C205365";
const char* const kContentGuid = "75B22633-668E-11CF-A6D9-00AA0062CE6C";
const char* const kExtendedContentGuid = "D2D0A440-E307-11D2-97F0-00A0C95EA850";

QByteArray AsfObject(const char* guid, const QByteArray& body)
{
    // An ASF object is its 16-byte GUID, then a 64-bit size that counts those 24 bytes of GUID and
    // size, then its body.
    return Guid(guid) + LittleEndian64Bytes(24 + body.size()) + body;
}

QByteArray AsfHeader(const QList<QByteArray>& objects, int count = -1)
{
    QByteArray body;
    for (const QByteArray& o : objects)
        body += o;
    // The size adds 30: the 24-byte object header, the 32-bit object count and two reserved bytes.
    // A count other than -1 replaces the real number of objects, which makes a damaged header.
    return Guid(kHeaderGuid) + LittleEndian64Bytes(30 + body.size())
           + LittleEndian32Bytes(quint32(count < 0 ? objects.size() : count)) + Bytes({1, 2}) + body;
}

QByteArray FileProperties(quint32 maxBitRate)
{
    // The 76 zero bytes leave the packet count and play duration at 0 and put the maximum bit rate
    // right after them. The length then has to come from the file size and that rate.
    return AsfObject(kFilePropertiesGuid, QByteArray(76, '\0') + LittleEndian32Bytes(maxBitRate));
}

// File properties with a play duration (which takes in the preroll) over a count of data packets of one size.
QByteArray FileProperties(quint32 maxBitRate, quint64 packets, double seconds, quint64 prerollMs, quint32 packetSize)
{
    // After 32 zero bytes (file ID, file size, creation date) come the packet count and the play
    // duration in 100 ns units, preroll included. Then a zero send duration, the preroll in ms,
    // flags 2, the minimum and maximum packet sizes and the maximum bit rate. For 41 s and a 3100
    // ms preroll the duration field holds 441000000.
    return AsfObject(kFilePropertiesGuid, QByteArray(32, '\0') + LittleEndian64Bytes(packets)
                                              + LittleEndian64Bytes(quint64((seconds + prerollMs / 1000.0) * 1e7))
                                              + QByteArray(8, '\0') + LittleEndian64Bytes(prerollMs)
                                              + LittleEndian32Bytes(2) + LittleEndian32Bytes(packetSize)
                                              + LittleEndian32Bytes(packetSize) + LittleEndian32Bytes(maxBitRate));
}

// The data object that follows the header, with its packets.
QByteArray DataObject(quint64 packets, quint32 packetSize)
{
    // The size counts the data object's own 50 bytes (GUID, size, a 16-byte file ID, the packet
    // count and two reserved bytes) plus the packets. 200 packets of 3200 bytes give 640050.
    return Guid("75B22636-668E-11CF-A6D9-00AA0062CE6C") + LittleEndian64Bytes(50 + packets * packetSize)
           + QByteArray(16, '\0') + LittleEndian64Bytes(packets) + Bytes({1, 1})
           + QByteArray(qsizetype(packets * packetSize), '\x11');
}

// One payload of a data packet: a piece of a media object (a block of the codec) of the given stream.
struct Payload {
    // The stream number, which goes into the low bits of the payload's first byte.
    quint8 stream;
    // The size of the whole block. At the tests' 16000 bytes a second, 800 bytes sound for 50 ms.
    quint32 objectSize;
    quint32 presentationMs; // from the start of the file, preroll included
    quint32 offset = 0;     // of the piece in its object
    quint32 length = 0;     // of the piece; 0: the whole object
};

QByteArray PayloadBytes(const Payload& p)
{
    // Each payload header holds the stream number with the high bit set, media object number 1,
    // the 32-bit offset and a replicated-data length of 8. The replicated data are the object size
    // and the presentation time, so 15 bytes come before the payload's data.
    return Bytes({0x80 | p.stream, 1}) + LittleEndian32Bytes(p.offset) + Bytes({8}) + LittleEndian32Bytes(p.objectSize)
           + LittleEndian32Bytes(p.presentationMs);
}

// A data packet of `size` bytes that starts with error correction data. Several payloads carry their lengths; a
// single one fills the packet up to the padding the packet names.
QByteArray DataPacket(const QList<Payload>& payloads, quint32 size)
{
    // With more than one payload the packet takes the multiple form: a count byte starts the
    // payload section, and each payload header is followed by a 16-bit length.
    const bool multiple = payloads.size() > 1;
    // The first three bytes are the error correction part, then come two flag bytes; only the
    // fourth byte differs between the single and multiple forms.
    QByteArray body = Bytes({0x82, 0, 0, multiple ? 0x09 : 0x08, 0x5D});
    QByteArray rest;
    for (const Payload& p : payloads) {
        const quint32 length = p.length ? p.length : p.objectSize;
        rest += PayloadBytes(p) + (multiple ? LittleEndian16Bytes(quint16(length)) : QByteArray())
                + QByteArray(qsizetype(length), '\x22');
    }
    // The fixed part is the 5 bytes above, one padding byte, 4 bytes of send time and 2 of
    // duration, plus the count byte when there are several payloads: 12 or 13 bytes.
    const qsizetype fixed = body.size() + 1 + 6 + (multiple ? 1 : 0);
    const int padding = int(size) - int(fixed + rest.size());
    // Only the single form records padding. The multiple form writes 0 there and gives each
    // payload's length instead.
    body += Bytes({multiple ? 0 : padding}) + LittleEndian32Bytes(0) + LittleEndian16Bytes(0);
    if (multiple)
        body += Bytes({0x80 | int(payloads.size())});
    // The packet is padded with zeros up to size. leftJustified does not cut, so contents longer
    // than size come back longer.
    return (body + rest).leftJustified(size, '\0');
}

QByteArray DataObjectOf(const QList<QByteArray>& packets)
{
    QByteArray all;
    for (const QByteArray& p : packets)
        all += p;
    // The layout matches DataObject, but over the packets given; their number becomes the packet
    // count.
    return Guid("75B22636-668E-11CF-A6D9-00AA0062CE6C") + LittleEndian64Bytes(50 + all.size()) + QByteArray(16, '\0')
           + LittleEndian64Bytes(packets.size()) + Bytes({1, 1}) + all;
}

QByteArray StreamProperties(quint16 channels, quint32 rate, quint32 byteRate)
{
    // The 54 zero bytes stand for the stream-properties fields ahead of the type-specific data.
    // That data starts with the audio format: tag, channels, sample rate and bytes a second,
    // followed by 8 zero bytes.
    return AsfObject(kStreamPropertiesGuid, QByteArray(54, '\0') + LittleEndian16Bytes(0x161)
                                                + LittleEndian16Bytes(channels) + LittleEndian32Bytes(rate)
                                                + LittleEndian32Bytes(byteRate) + QByteArray(8, '\0'));
}

QByteArray WideZ(const QString& text)
{
    // UTF-16LE text plus a two-byte terminator: "Album" takes 12 bytes.
    return Utf16LE(text) + QByteArray(2, '\0');
}

QByteArray ContentDescription(const QString& title, const QString& author, const QString& description)
{
    QByteArray body;
    // Five 16-bit byte lengths, terminators included: title, author, a zero third length,
    // description and a zero fifth length. An empty text has length 0 and adds no bytes.
    for (const QString* s : {&title, &author})
        body += LittleEndian16Bytes(s->isEmpty() ? 0 : quint16(WideZ(*s).size()));
    body += LittleEndian16Bytes(0) + LittleEndian16Bytes(description.isEmpty() ? 0 : quint16(WideZ(description).size()))
            + LittleEndian16Bytes(0);
    for (const QString* s : {&title, &author, &description})
        body += s->isEmpty() ? QByteArray() : WideZ(*s);
    return AsfObject(kContentGuid, body);
}

QByteArray Descriptor(const QString& name, quint16 type, const QByteArray& value)
{
    // A descriptor is the name length in bytes with the terminator, the name, the value type, the
    // value length and the value. The tests pair type 0 with a WideZ text and type 3 with a 32-bit
    // number.
    return LittleEndian16Bytes(quint16(WideZ(name).size())) + WideZ(name) + LittleEndian16Bytes(type)
           + LittleEndian16Bytes(quint16(value.size())) + value;
}

QByteArray ExtendedContent(const QList<QByteArray>& descriptors)
{
    // A 16-bit count comes before the descriptors, and its low byte sits at object offset 24.
    QByteArray body = LittleEndian16Bytes(quint16(descriptors.size()));
    for (const QByteArray& d : descriptors)
        body += d;
    return AsfObject(kExtendedContentGuid, body);
}

TWMAfile ReadWma(const QByteArray& bytes)
{
    TWMAfile wma;
    // The load result is ignored, unlike in ReadWav and ReadOgg, so cases that expect an invalid
    // file can use this helper.
    LoadBytes(wma, bytes);
    return wma;
}

double Difference(double ours, double probed)
{
    // The gap as a percentage of ffprobe's value: 3.003 s against 3.000 s gives 0.1%.
    return std::abs(ours - probed) / probed * 100;
}

} // namespace

// ================= WAV =================

TEST(WavFileTest, PcmWithDataRightAfterTheFormat)
{
    // 441000 data bytes at 176400 a second last 2.5 s. The file is a 12-byte RIFF header, the
    // 24-byte format chunk, 8 bytes of data header and the data: 441044 bytes. 441000 / 4 gives
    // 110250 sample frames.
    const QByteArray file = Riff(kPcmStereo + Chunk("data", QByteArray(441000, '\0')));
    ASSERT_EQ(file.size(), 441044);
    const TWAVfile wav = ReadWav(file);
    ASSERT_TRUE(wav.Valid());
    EXPECT_EQ(wav.HeaderSize(), 44);
    EXPECT_EQ(wav.FileSize(), 441044);
    EXPECT_DOUBLE_EQ(wav.Duration(), 2.5);
    EXPECT_EQ(wav.ChannelNumber(), 2);
    EXPECT_EQ(wav.SampleRate(), 44100);
    EXPECT_EQ(wav.BitsPerSample(), 16);
    EXPECT_EQ(wav.SampleNumber(), 110250);
}

TEST(WavFileTest, ChunksBeforeTheDataAreSteppedOver)
{
    // A LIST chunk of odd length (padded) and a fact chunk before the audio.
    const QByteArray list = Chunk("LIST", QByteArray("INFOINAM\x05\0\0\0Song", 17));
    const TWAVfile wav = ReadWav(
        Riff(kPcmStereo + list + Chunk("fact", LittleEndian32Bytes(999)) + Chunk("data", QByteArray(176400, '\0'))));
    ASSERT_TRUE(wav.Valid());
    // The header runs up to the audio: RIFF 12, format 24, LIST 8 plus 17 padded to 18, fact 12
    // and the data chunk's own 8, 82 bytes in all.
    EXPECT_EQ(wav.HeaderSize(), 12 + 24 + 8 + 18 + 12 + 8);
    EXPECT_DOUBLE_EQ(wav.Duration(), 1.0);
}

TEST(WavFileTest, AdpcmTakesItsLengthFromTheFactChunk)
{
    // Mono ADPCM at 22050 Hz and 11155 bytes a second, with block align 512 and four extra format
    // bytes, so the chunk body is 20 bytes.
    const QByteArray format =
        FormatChunk(2, 1, 22050, 11155, 512, 4, LittleEndian16Bytes(2) + LittleEndian16Bytes(1012));
    ASSERT_EQ(format.size(), 8 + 20);
    const TWAVfile wav =
        ReadWav(Riff(format + Chunk("fact", LittleEndian32Bytes(22050)) + Chunk("data", QByteArray(11000, '\0'))));
    ASSERT_TRUE(wav.Valid());
    // The fact chunk's 22050 samples give exactly 1.0 s, where 11000 data bytes at 11155 a second
    // would give about 0.986 s.
    EXPECT_EQ(wav.SampleNumber(), 22050);
    EXPECT_DOUBLE_EQ(wav.Duration(), 1.0);
    // Without a fact chunk the bytes per second give the length.
    const TWAVfile noFact = ReadWav(Riff(format + Chunk("data", QByteArray(11155 * 2, '\0'))));
    // 11155 * 2 bytes at 11155 bytes a second give 2.0 s.
    EXPECT_DOUBLE_EQ(noFact.Duration(), 2.0);
    // Cut short, the file keeps the fact chunk of the whole: it lasts the share of the data it still holds.
    const TWAVfile cut = ReadWav(
        Riff(format + Chunk("fact", LittleEndian32Bytes(22050)) + Chunk("data", QByteArray(5500, '\0'), 11000)));
    // The data chunk declares 11000 bytes but holds 5500, half of them, so 22050 / 2 = 11025
    // samples, which is 0.5 s.
    EXPECT_EQ(cut.SampleNumber(), 11025);
    EXPECT_DOUBLE_EQ(cut.Duration(), 0.5);
}

TEST(WavFileTest, DataSizesThatDoNotFitTheFile)
{
    struct Case {
        qint64 declared;
        int present;
        double duration;
    };
    // Each duration is the bytes counted / 176400. 17640 bytes present give 0.1 s whatever larger
    // size is declared. A declared 0 lets the 35280 bytes present count, 0.2 s. A declared 8820 is
    // believed over the bytes after it, 0.05 s.
    const Case cases[] = {
        {0xFFFFFFF0, 17640, 0.1}, // longer than the file: what is there counts
        {0xFFFFFFFF, 17640, 0.1}, // an unfinished recording
        {0, 35280, 0.2},
        {8820, 17640, 0.05}, // a shorter data chunk followed by other chunks
    };
    for (const Case& c : cases) {
        // The RIFF size is declared 0 in every case, so no length can come from it.
        const TWAVfile wav = ReadWav(Riff(kPcmStereo + Chunk("data", QByteArray(c.present, '\0'), c.declared), 0));
        ASSERT_TRUE(wav.Valid()) << c.declared;
        EXPECT_DOUBLE_EQ(wav.Duration(), c.duration) << c.declared;
    }
}

TEST(WavFileTest, FloatAndExtensibleFilesTakeTheirLengthFromTheData)
{
    // Float, and the extensible form of 24-bit PCM and of float: a second of audio each.
    const struct {
        QByteArray format;
        int bytes;
        quint16 tag;
    } cases[] = {
        {FormatChunk(3, 2, 44100, 352800, 8, 32, LittleEndian16Bytes(0)), 352800, 3},
        {FormatChunk(0xFFFE, 2, 48000, 288000, 6, 24, Extension(1)), 288000, 1},
        {FormatChunk(0xFFFE, 1, 22050, 88200, 4, 32, Extension(3)), 88200, 3},
    };
    for (const auto& c : cases) {
        const TWAVfile wav = ReadWav(Riff(c.format + Chunk("data", QByteArray(c.bytes, '\0'))));
        ASSERT_TRUE(wav.Valid()) << c.format.toHex().constData();
        // Each case holds exactly one second of data at its bytes a second. An extensible file
        // reports its sub-format's tag, 1 or 3, not 0xFFFE.
        EXPECT_EQ(wav.FormatTag(), c.tag);
        EXPECT_DOUBLE_EQ(wav.Duration(), 1.0);
    }
}

TEST(WavFileTest, UnsupportedAndDamagedHeadersAreNotValid)
{
    const QByteArray data = Chunk("data", QByteArray(400, '\0'));
    // Every case is refused with duration 0: extensible with no sub-format, with sub-format 0x55
    // or with a shortened extension; a 10-byte format chunk; no data chunk; data ahead of the
    // format; a chunk size past the file's end; "RIFX" in place of "RIFF"; and "AVI " in place of
    // "WAVE".
    const QByteArray cases[] = {
        Riff(FormatChunk(0xFFFE, 2, 44100, 176400, 4, 16, QByteArray(24, '\0')) + data),  // extensible, no sub-format
        Riff(FormatChunk(0xFFFE, 2, 44100, 176400, 4, 16, Extension(0x55)) + data),       // extensible MP3
        Riff(FormatChunk(0xFFFE, 2, 44100, 176400, 4, 16, Extension(1).left(20)) + data), // extension cut short
        Riff(Chunk("fmt ", QByteArray(10, '\1')) + data),                                 // format chunk too short
        Riff(kPcmStereo),                                                                 // no data chunk
        Riff(data + kPcmStereo),                                                          // data before the format
        Riff(kPcmStereo + Chunk("junk", {}, 0xFFFFFFFE) + data), // a chunk past the end of the file
        "RIFX" + Riff(kPcmStereo + data).mid(4),
        Riff(kPcmStereo + data).replace(8, 4, "AVI "),
    };
    for (const QByteArray& file : cases) {
        TWAVfile wav;
        LoadBytes(wav, file);
        EXPECT_FALSE(wav.Valid()) << file.left(48).toHex().constData();
        EXPECT_EQ(wav.Duration(), 0);
    }
    TWAVfile wav;
    // Four bytes of "RIFF" alone fail to load, and so does a path that cannot be opened.
    EXPECT_FALSE(LoadBytes(wav, "RIFF"));
    EXPECT_FALSE(wav.LoadFromFile("/nonexistent/a.wav"));
}

TEST(WavFileTest, EncodedFilesMatchFfprobe)
{
    TempProgramFolder folder;
    struct Fixture {
        const char* name;
        bool ffmpeg;
        int rate, channels;
        QStringList options;
    };
    // Nine 3-second tones across rates, sample widths, ADPCM, float and extensible forms. The
    // ffmpeg flag picks which maker writes each one.
    const Fixture fixtures[] = {
        {"pcm16.wav", false, 44100, 2, {"-b", "16"}},
        {"mono8.wav", false, 8000, 1, {"-b", "8"}},
        {"pcm48k.wav", false, 48000, 2, {"-b", "16"}},
        {"adpcm.wav", false, 22050, 1, {"-e", "ms-adpcm"}},
        {"soxdefault.wav", false, 44100, 2, {}}, // extensible, 32-bit
        {"pcm24.wav", false, 48000, 2, {"-b", "24"}},
        {"float.wav", false, 44100, 2, {"-e", "floating-point", "-b", "32"}},
        {"float-ext.wav", true, 44100, 2, {"-c:a", "pcm_f32le"}},
        {"list.wav", true, 44100, 2, {"-metadata", "title=Song", "-metadata", "artist=Band"}},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const QString path = folder.FilePath(f.name);
        ASSERT_TRUE(f.ffmpeg ? MakeToneWithFfmpeg(path, 3.0, f.rate, f.channels, 440, f.options)
                             : MakeTone(path, 3.0, f.rate, f.channels, 440, f.options));
        TWAVfile wav;
        ASSERT_TRUE(wav.LoadFromFile(path));
        ASSERT_TRUE(wav.Valid());
        const double probed = ProbeDuration(path);
        std::printf("  %-12s duration %7.3f s  ffprobe %7.3f s  difference %.3f%%\n", f.name, wav.Duration(), probed,
                    Difference(wav.Duration(), probed));
        // The reader must land within 0.5% of ffprobe, 15 ms on 3 s.
        EXPECT_LT(Difference(wav.Duration(), probed), 0.5);
    }
    // ffmpeg's metadata really went into a LIST chunk ahead of the audio.
    const QByteArray bytes = ReadBytes(folder.FilePath("list.wav"));
    EXPECT_GT(bytes.indexOf("LIST"), 0);
    EXPECT_LT(bytes.indexOf("LIST"), bytes.indexOf("data"));
}

// ================= Ogg Vorbis =================

TEST(OggVorbisTest, LastGranuleGivesTheDuration)
{
    // 441000 samples at 44100 Hz last 10 s. The real bit rate is the file's bytes over those 10 s
    // divided by 125, which gives kbit/s.
    const QByteArray file = OggFile({"TITLE=Song"}, 441000);
    const TOggVorbis ogg = ReadOgg(file);
    EXPECT_EQ(ogg.Samples(), 441000);
    EXPECT_DOUBLE_EQ(ogg.Duration(), 10.0);
    EXPECT_EQ(ogg.Channels(), 2);
    EXPECT_EQ(ogg.SampleRate(), 44100u);
    EXPECT_EQ(ogg.BitRateNominal(), 128u);
    EXPECT_EQ(ogg.BitRate(), quint32(std::nearbyint(file.size() / 10.0 / 125)));
    EXPECT_TRUE(ogg.Valid());
    EXPECT_EQ(ogg.Title(), "Song");

    // Three channels are refused, and so are 4000 samples at 44100 Hz, about 0.09 s.
    EXPECT_FALSE(ReadOgg(OggFile({}, 441000, 3)).Valid());
    EXPECT_FALSE(ReadOgg(OggFile({}, 4000)).Valid()); // under 0.1 s
}

// A decoder plays only the pages it holds whole: a file cut short lasts to the end of its last whole page, whatever
// the granule of the page it was cut in claims.
TEST(OggVorbisTest, ACutFileLastsToItsLastWholePage)
{
    const QByteArray file = OggFile({}, 441000); // the last page ends at 10 s, the one before it at 5 s
    const qsizetype lastPage = file.lastIndexOf("OggS");
    // The last page has a 27-byte header and one lacing byte, so lastPage + 20 cuts into its
    // header and lastPage + 28 cuts right after it. Every cut inside that page falls back to the
    // previous page's 220500. Cutting 100 bytes before it lands in the 4000-byte audio page.
    const struct {
        const char* name;
        qsizetype size;
        qint64 samples;
    } cases[] = {
        {"whole", file.size(), 441000},
        {"cut in the last page's body", file.size() - 100, 220500},
        {"cut in the last page's header", lastPage + 20, 220500},
        {"cut after the last page's header", lastPage + 28, 220500},
        {"cut right after the page before", lastPage, 220500},
        // The page before that holds the headers: no whole page of sound is left, the nominal bit rate tells.
        {"cut in the first page of sound", lastPage - 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TOggVorbis ogg = ReadOgg(file.left(c.size));
        EXPECT_EQ(ogg.Samples(), c.samples);
    }
}

// A page holds at most 255 segments of 255 bytes behind its 282 header bytes: the last page is found however large it
// is, and so is the page before one a file was cut in.
TEST(OggVorbisTest, TheLargestPagesAreFoundFromTheEnd)
{
    // 255 * 255 = 65025 body bytes with no closing lacing value fill all 255 segments, so each
    // page is 282 + 65025 = 65307 bytes.
    const QByteArray largestBody(255 * 255, '\x33');
    const QByteArray head = OggPage({Identification(1, 44100, 128000)}, 2) + OggPage({CommentPacket({})});
    const QByteArray largest =
        head + OggPage({largestBody}, 0, 220500, false) + OggPage({largestBody}, 4, 441000, false);
    const qsizetype lastPage = largest.lastIndexOf("OggS");
    ASSERT_EQ(largest.size() - lastPage, 65307);
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 samples;
    } cases[] = {
        {"largest last page", largest, 441000},
        {"cut at the largest last page's last byte", largest.chopped(1), 220500},
        {"cut in a largest page after a largest page", largest.left(lastPage + 300), 220500},
    };
    // Dropping the last byte, or cutting 300 bytes into the last page, leaves the previous largest
    // page as the last whole one, at 220500.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadOgg(c.bytes).Samples(), c.samples);
    }
}

TEST(OggVorbisTest, FullSampleRateField)
{
    // 960000 samples at 96000 Hz, a rate beyond 16 bits, give 10 s.
    const TOggVorbis ogg = ReadOgg(OggFile({}, 960000, 2, 96000));
    EXPECT_EQ(ogg.SampleRate(), 96000u);
    EXPECT_DOUBLE_EQ(ogg.Duration(), 10.0);
}

TEST(OggVorbisTest, ID3v2TagInFrontIsSkipped)
{
    // The tag is a 10-byte header, one 14-byte frame (10 header bytes and 4 of text) and 2024
    // bytes of padding: 2048 bytes.
    const QByteArray tag = ID3Tag(3, ID3Frame(3, "TIT2", QByteArray("\0Tag", 4)), 0, 2048 - 10 - 14);
    ASSERT_EQ(tag.size(), 2048);
    const TOggVorbis ogg = ReadOgg(tag + OggFile({"ARTIST=Band"}, 441000));
    EXPECT_EQ(ogg.ID3v2Size(), 2048);
    EXPECT_EQ(ogg.Artist(), "Band");
    EXPECT_DOUBLE_EQ(ogg.Duration(), 10.0);
    EXPECT_TRUE(ogg.Valid());
}

TEST(OggVorbisTest, CommentRules)
{
    const QByteArray longComment = "COMMENT=" + QByteArray(400, 'c');
    // Names match regardless of case, so the later "Artist=Y" wins. Values are trimmed, an entry
    // with no '=' is skipped, and text is decoded as UTF-8.
    const TOggVorbis ogg = ReadOgg(OggFile({"artist=X", "Artist=Y", longComment, "ALBUM=  Album  ", "no equals sign",
                                            "GENRE=Caf\xc3\xa9", "TRACKNUMBER=3", "DATE=2001", "TITLE=ab\xc3(cd"},
                                           441000));
    EXPECT_EQ(ogg.Artist(), "Y");
    EXPECT_EQ(ogg.Comment(), QString(242, 'c')); // 250 bytes kept, less "COMMENT="
    EXPECT_EQ(ogg.Album(), "Album");
    EXPECT_EQ(ogg.Genre(), QString::fromUtf8("Café"));
    EXPECT_EQ(ogg.Title(), "ab"); // decoding stops at the malformed sequence

    // Without ARTIST or COMMENT entries, PERFORMER and DESCRIPTION supply them.
    const TOggVorbis fallback = ReadOgg(OggFile({"PERFORMER=Singer", "DESCRIPTION=About"}, 441000));
    EXPECT_EQ(fallback.Artist(), "Singer");
    EXPECT_EQ(fallback.Comment(), "About");
}

TEST(OggVorbisTest, CommentPacketContinuedOnTheNextPage)
{
    // A cover picture makes the comment packet longer than one page.
    const QByteArray packet =
        CommentPacket({"TITLE=Before", "METADATA_BLOCK_PICTURE=" + QByteArray(70000, 'p'), "ARTIST=After"});
    const QByteArray file = OggPage({Identification(2, 44100, 128000)}, 2)
                            + OggPage({packet.left(255 * 255)}, 0, 0, false) + OggPage({packet.mid(255 * 255)}, 1)
                            + OggPage({QByteArray(300, '\x44')}, 4, 441000);
    const TOggVorbis ogg = ReadOgg(file);
    EXPECT_EQ(ogg.Title(), "Before");
    EXPECT_EQ(ogg.Artist(), "After");
}

TEST(OggVorbisTest, MissingPiecesAndDamage)
{
    // No comment header: still read, no texts.
    const QByteArray noComments =
        OggPage({Identification(2, 44100, 128000)}, 2) + OggPage({QByteArray(3000, '\x33')}, 4, 441000);
    // The identification page is followed directly by a last page of audio at granule 441000.
    const TOggVorbis plain = ReadOgg(noComments);
    EXPECT_TRUE(plain.Valid());
    EXPECT_TRUE(plain.Title().isEmpty());

    // No last page to find: the nominal bit rate gives the length.
    QByteArray noLastPage = OggPage({Identification(2, 44100, 128000)}, 2) + OggPage({CommentPacket({})});
    // The 20000 filler bytes hold no "OggS", so no granule is found and Samples stays 0.
    noLastPage += QByteArray(20000, '\x55');
    const TOggVorbis nominal = ReadOgg(noLastPage);
    EXPECT_EQ(nominal.Samples(), 0);
    // The expected length works out to size * 8 / 128000: the file's bits over the nominal rate.
    EXPECT_DOUBLE_EQ(nominal.Duration(), double(noLastPage.size()) / 128 / 2 / 125 * 2);

    // Counts and lengths far beyond the packet end the comments without harm.
    const QByteArray hugeCount = Bytes({3}) + "vorbis" + LittleEndian32Bytes(6) + "vendor"
                                 + LittleEndian32Bytes(0xFFFFFFFF) + LittleEndian32Bytes(7) + "TITLE=T";
    // The count claims 0xFFFFFFFF entries but only one follows. Reading stops at the packet's end
    // and keeps "TITLE=T".
    EXPECT_EQ(ReadOgg(OggPage({Identification(2, 44100, 128000)}, 2) + OggPage({hugeCount})).Title(), "T");
    const QByteArray hugeLength = Bytes({3}) + "vorbis" + LittleEndian32Bytes(0xFFFFFFF0) + "vendor";
    // This call has no expectation; with a vendor length far beyond the packet, the load only has
    // to return.
    ReadOgg(OggPage({Identification(2, 44100, 128000)}, 2) + OggPage({hugeLength}) + OggFile({}, 441000));

    // Not Ogg Vorbis at all.
    TOggVorbis ogg;
    // 500 bytes of 'x', an Opus first page and a missing file all fail and leave the reader not
    // valid.
    EXPECT_FALSE(LoadBytes(ogg, QByteArray(500, 'x')));
    EXPECT_FALSE(LoadBytes(ogg, OggPage({"OpusHead" + QByteArray(11, '\0')}, 2)));
    EXPECT_FALSE(ogg.Valid());
    EXPECT_FALSE(ogg.LoadFromFile("/nonexistent/a.ogg"));
    EXPECT_FALSE(ogg.Valid());
}

TEST(OggVorbisTest, EncodedFilesMatchFfprobe)
{
    TempProgramFolder folder;
    struct Fixture {
        const char* name;
        int rate, channels;
        QStringList options;
    };
    // 5-second tones through libvorbis: stereo at 44.1 kHz with tags, one of them a non-ASCII
    // title, then 96 kHz, then mono at 22.05 kHz and quality 2.
    const Fixture fixtures[] = {
        {"stereo.ogg",
         44100,
         2,
         {"-c:a", "libvorbis", "-metadata", QString::fromUtf8("title=Tïtle"), "-metadata", "artist=Band", "-metadata",
          "album=LP", "-metadata", "genre=Jazz"}},
        {"hi.ogg", 96000, 2, {"-c:a", "libvorbis"}},
        {"mono.ogg", 22050, 1, {"-c:a", "libvorbis", "-q:a", "2"}},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const QString path = folder.FilePath(f.name);
        ASSERT_TRUE(MakeToneWithFfmpeg(path, 5.0, f.rate, f.channels, 440, f.options));
        TOggVorbis ogg;
        ASSERT_TRUE(ogg.LoadFromFile(path));
        ASSERT_TRUE(ogg.Valid());
        EXPECT_EQ(ogg.SampleRate(), quint32(f.rate));
        const double probed = ProbeDuration(path);
        std::printf("  %-10s duration %7.3f s  ffprobe %7.3f s  difference %.3f%%  %u kbit/s\n", f.name, ogg.Duration(),
                    probed, Difference(ogg.Duration(), probed), ogg.BitRate());
        EXPECT_LT(Difference(ogg.Duration(), probed), 0.5);
    }
    // The tags ffmpeg wrote into the stereo file come back, the non-ASCII title intact.
    TOggVorbis ogg;
    ASSERT_TRUE(ogg.LoadFromFile(folder.FilePath("stereo.ogg")));
    EXPECT_EQ(ogg.Title(), QString::fromUtf8("Tïtle"));
    EXPECT_EQ(ogg.Artist(), "Band");
    EXPECT_EQ(ogg.Album(), "LP");
    EXPECT_EQ(ogg.Genre(), "Jazz");
}

// ================= WMA =================

TEST(WmaFileTest, HeaderObjectsGiveRatesAndTexts)
{
    const QByteArray header = AsfHeader(
        {FileProperties(128000), StreamProperties(2, 44100, 16000), ContentDescription("Title", "Author", "Words"),
         ExtendedContent({Descriptor("WM/TrackNumber", 3, LittleEndian32Bytes(7)),
                          Descriptor("WM/AlbumTitle", 0, WideZ("Album")), Descriptor(" wm/year ", 0, WideZ("1999")),
                          Descriptor("WM/Genre", 0, WideZ("Jazz")), Descriptor("WM/Title", 0, WideZ("Later title"))})});
    // No play duration in the header: the size at the maximum bit rate gives the length.
    const QByteArray file = header.leftJustified(1600000, '\0');
    TWMAfile wma;
    ASSERT_TRUE(LoadBytes(wma, file));
    ASSERT_TRUE(wma.Valid());
    // 1600000 bytes * 8 / 128000 bit/s = 100 s.
    EXPECT_DOUBLE_EQ(wma.Duration(), 100.0);
    EXPECT_EQ(wma.BitRate(), 128);
    EXPECT_EQ(wma.Channels(), 2);
    EXPECT_EQ(wma.SampleRate(), 44100);
    EXPECT_EQ(wma.Title(), "Later title"); // the later object wins
    EXPECT_EQ(wma.Artist(), "Author");
    EXPECT_EQ(wma.Album(), "Album");
    // " wm/year " still supplies the year, so descriptor names match after trimming and regardless
    // of case.
    EXPECT_EQ(wma.Year(), "1999");
    EXPECT_EQ(wma.Genre(), "Jazz");
    EXPECT_EQ(wma.Comment(), "Words");
}

TEST(WmaFileTest, ValidityBounds)
{
    struct Case {
        quint32 maxBitRate;
        quint16 channels;
        quint32 rate, byteRate;
        bool valid;
    };
    // A maximum bit rate of 0 or 320000 fails and 319999 passes; 3 channels fail; 7999 and 96001
    // Hz fail while 96000 passes; byte rates of 40000 and 0 fail while 16000 passes.
    const Case cases[] = {
        {320000, 2, 44100, 16000, false}, {319999, 2, 44100, 16000, true},  {0, 2, 44100, 16000, false},
        {128000, 3, 44100, 16000, false}, {128000, 1, 7999, 16000, false},  {128000, 1, 96000, 16000, true},
        {128000, 1, 96001, 16000, false}, {128000, 2, 44100, 40000, false}, {128000, 2, 44100, 0, false},
    };
    for (const Case& c : cases) {
        const TWMAfile wma =
            ReadWma(AsfHeader({FileProperties(c.maxBitRate), StreamProperties(c.channels, c.rate, c.byteRate)}));
        EXPECT_EQ(wma.Valid(), c.valid) << c.maxBitRate << " " << c.channels << " " << c.rate << " " << c.byteRate;
    }
}

TEST(WmaFileTest, LongTextsAreCut)
{
    const QString longTitle(400, QChar('t'));
    const TWMAfile wma = ReadWma(AsfHeader(
        {FileProperties(128000), StreamProperties(2, 44100, 16000), ContentDescription(longTitle, "After", "")}));
    // A 400-character title is cut to 250, and the author after it is still read.
    EXPECT_EQ(wma.Title(), QString(250, QChar('t')));
    EXPECT_EQ(wma.Artist(), "After");
}

TEST(WmaFileTest, DamagedHeadersAreNotValid)
{
    const QByteArray good = AsfHeader({FileProperties(128000), StreamProperties(2, 44100, 16000)});
    // A content description object whose size field is 0.
    QByteArray zeroSize = AsfHeader(
        {FileProperties(128000), StreamProperties(2, 44100, 16000), Guid(kContentGuid) + LittleEndian64Bytes(0)}, -1);
    QByteArray cut = good.left(good.size() - 10);
    // The other cases: an object count of 0x7FFFFFFF over a single object, a header missing its
    // last 10 bytes, and a zeroed header GUID.
    const QByteArray cases[] = {zeroSize, AsfHeader({FileProperties(128000)}, 0x7FFFFFFF), cut,
                                QByteArray(16, '\0') + good.mid(16)};
    for (const QByteArray& file : cases) {
        TWMAfile wma;
        LoadBytes(wma, file);
        EXPECT_FALSE(wma.Valid()) << file.left(40).toHex().constData();
    }
    // A descriptor count beyond the object ends its reading, keeping what came first.
    QByteArray extended = ExtendedContent({Descriptor("WM/AlbumTitle", 0, WideZ("Kept"))});
    // Offset 24 is the count's low byte, so the count becomes 255 with only one descriptor
    // present.
    extended[24] = char(0xFF);
    const TWMAfile wma = ReadWma(AsfHeader({FileProperties(128000), StreamProperties(2, 44100, 16000), extended}));
    EXPECT_TRUE(wma.Valid());
    EXPECT_EQ(wma.Album(), "Kept");
    // A content description with no header object in front gives no title.
    EXPECT_TRUE(ReadWma(ContentDescription("x", "y", "z")).Title().isEmpty());
}

TEST(WmaFileTest, EncodedFileAgainstFfprobe)
{
    TempProgramFolder folder;
    const QString path = folder.FilePath("tone.wma");
    // 20 s at 128 kbit/s. WM/Year and WM/Description come back as the year and the comment.
    ASSERT_TRUE(MakeToneWithFfmpeg(
        path, 20.0, 44100, 2, 440,
        {"-c:a", "wmav2", "-b:a", "128k", "-metadata", "title=Title", "-metadata", "artist=Artist", "-metadata",
         "album=Album", "-metadata", "genre=Jazz", "-metadata", "WM/Year=2004", "-metadata", "WM/Description=Note"}));
    TWMAfile wma;
    ASSERT_TRUE(wma.LoadFromFile(path));
    ASSERT_TRUE(wma.Valid());
    const double probed = ProbeDuration(path);
    std::printf("  tone.wma   duration %7.3f s  ffprobe %7.3f s  difference %.3f%%  %lld kbit/s\n", wma.Duration(),
                probed, Difference(wma.Duration(), probed), static_cast<long long>(wma.BitRate()));
    EXPECT_LT(Difference(wma.Duration(), probed), 0.5);
    EXPECT_EQ(wma.BitRate(), 128);
    EXPECT_EQ(wma.Channels(), 2);
    EXPECT_EQ(wma.SampleRate(), 44100);
    EXPECT_EQ(wma.Title(), "Title");
    EXPECT_EQ(wma.Artist(), "Artist");
    EXPECT_EQ(wma.Album(), "Album");
    EXPECT_EQ(wma.Genre(), "Jazz");
    EXPECT_EQ(wma.Year(), "2004");
    EXPECT_EQ(wma.Comment(), "Note");
}

// The sound of the last whole data packet ends where the decoder stops, whatever the header's play duration claims:
// its payloads of the audio stream, each a block that sounds for its size at the byte rate from its presentation
// time. A block the packet holds only a piece of does not sound; another stream's payloads do not count.
TEST(WmaFileTest, TheLastPacketsSoundBoundsTheLength)
{
    constexpr quint32 kPacket = 2000;
    // Blocks of 800 bytes last 50 ms at 16000 bytes a second; the preroll is 3100 ms.
    const auto packets = [](quint32 secondObjectLength, quint8 secondStream) {
        QList<QByteArray> all;
        for (quint32 k = 0; k < 3; ++k) {
            // Packets start at 3100, 3200 and 3300 ms, each with two blocks 50 ms apart. In the
            // third packet the second block can be cut to a piece of secondObjectLength bytes or
            // moved to secondStream.
            const quint32 at = 3100 + 100 * k;
            all.append(DataPacket(
                {{0, 800, at}, {k == 2 ? secondStream : quint8(0), 800, at + 50, 0, k == 2 ? secondObjectLength : 0}},
                kPacket));
        }
        return all;
    };
    QList<QByteArray> single;
    // One block a packet, at 3100, 3150 and 3200 ms.
    for (quint32 k = 0; k < 3; ++k)
        single.append(DataPacket({{0, 800, 3100 + 50 * k}}, kPacket));
    // Each length is the end of the last sounding block less the 3100 ms preroll. 3350 + 50 = 3400
    // gives 0.30 s. Without that block, the last packet's first block ends at 3350, 0.25 s. Single
    // blocks end at 3250, 0.15 s. A header that claims 0.2 s is kept, being shorter.
    const struct {
        const char* name;
        double claimed;
        QList<QByteArray> packets;
        double seconds;
    } cases[] = {
        {"two blocks a packet", 41.0, packets(0, 0), 0.30},
        {"the last block only begun", 41.0, packets(400, 0), 0.25},
        {"the last block of another stream", 41.0, packets(0, 2), 0.25},
        {"one block a packet", 41.0, single, 0.15},
        {"a header that claims less", 0.2, packets(0, 0), 0.2},
    };
    for (const auto& c : cases) {
        // The header claims 3 packets of 2000 bytes and a 3100 ms preroll; only the claimed
        // duration changes between cases.
        const TWMAfile wma =
            ReadWma(AsfHeader({FileProperties(128000, 3, c.claimed, 3100, kPacket), StreamProperties(2, 44100, 16000)})
                    + DataObjectOf(c.packets));
        ASSERT_TRUE(wma.Valid()) << c.name;
        EXPECT_NEAR(wma.Duration(), c.seconds, 1e-9) << c.name;
    }
}

// A file cut short keeps the header's play duration of the whole file: it lasts the share of the data packets it
// still holds.
TEST(WmaFileTest, ACutFileLastsThePacketsItHolds)
{
    // 200 packets of 3200 bytes over 41 s.
    const QByteArray header =
        AsfHeader({FileProperties(128000, 200, 41.0, 3100, 3200), StreamProperties(2, 44100, 16000)});
    const QByteArray whole = header + DataObject(200, 3200);
    const struct {
        const char* name;
        qsizetype size;
        double seconds;
    } cases[] = {
        {"whole", whole.size(), 41.0},
        {"10 packets and a half", header.size() + 50 + 10 * 3200 + 1600, 41.0 * 10 / 200},
        {"inside the data object's header", header.size() + 20, 0.0},
        {"header alone", header.size(), 0.0},
    };
    // 10 whole packets out of 200 give 41 * 10 / 200 = 2.05 s; the half packet counts for nothing.
    // A cut inside the data object's 50-byte header, or right after the header object, leaves a
    // valid file of 0 s.
    for (const auto& c : cases) {
        const TWMAfile wma = ReadWma(whole.left(c.size));
        ASSERT_TRUE(wma.Valid()) << c.name;
        EXPECT_NEAR(wma.Duration(), c.seconds, 1e-6) << c.name;
    }

    // An encoded file of 41 s cut after its first second.
    TempProgramFolder folder;
    const QString path = folder.FilePath("long.wma");
    const QString cut = folder.FilePath("cut.wma");
    const QString decoded = folder.FilePath("cut.raw");
    // The first 24000 bytes of a 41 s encode are kept and decoded to mono 16-bit samples. Their
    // bytes / 2 / 44100 is the length actually heard, which the reader must match within 0.1 s.
    ASSERT_TRUE(MakeToneWithFfmpeg(path, 41.0, 44100, 2, 440, {"-c:a", "wmav2", "-b:a", "128k"}));
    ASSERT_TRUE(WriteBytes(cut, ReadBytes(path).left(24000)));
    ASSERT_TRUE(Ffmpeg({"-i", cut, "-f", "s16le", "-ac", "1", decoded}));
    TWMAfile wma;
    ASSERT_TRUE(wma.LoadFromFile(cut));
    ASSERT_TRUE(wma.Valid());
    EXPECT_NEAR(wma.Duration(), QFileInfo(decoded).size() / 2 / 44100.0, 0.1);
}
