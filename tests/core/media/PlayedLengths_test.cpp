// The length a list shows (the format readers) and the length a channel places its crossfade by (the sound library)
// are both what FFmpeg decodes from the file, whatever its header claims and whatever lies between its frames.
#include "core/media/OFileData.h"
#include "core/media/uMPEGAudio.h"
#include "core/media/uOGGVorbis.h"
#include "core/media/uWMAFile.h"
#include "tests/core/media/ReaderFixtures.h"
#include "tests/support/AudioFixtures.h"
#include "tests/zsound/EngineFixture.h"

#include <QFileInfo>
#include <QtEndian>
#include <cstdio>

using namespace ReaderFixtures;

namespace {

// The reader counts whole frames where the decoder drops an MP3 encoder's delay (up to 1105 samples) and a frame
// damaged on the way; a WMA decoder holds back one block of 2048 samples. Lists show whole seconds.
constexpr double kTolerance = 0.06;

const QByteArray kJunk(1, '\x11');

class PlayedLengthTest : public TestDeviceFixture {
protected:
    QString File(const char* name) const { return QString::fromStdString(Path(name)); }

    // An MP3 by lame from a tone of `seconds`.
    QByteArray Lame(const char* name, double seconds, const QStringList& options) const
    {
        const QString wav = File("source.wav");
        const QString mp3 = File(name);
        if (!MakeTone(wav, seconds) || !ReaderFixtures::Lame(options + QStringList{wav, mp3}))
            return {};
        return ReadBytes(mp3);
    }

    QString Write(const char* name, const QByteArray& bytes) const
    {
        const QString path = File(name);
        return WriteBytes(path, bytes) ? path : QString();
    }

    // What FFmpeg decodes from the file, in seconds of its 44.1 kHz.
    double DecodedSeconds(const QString& path) const
    {
        const QString raw = path + ".raw";
        if (!Ffmpeg({"-i", path, "-f", "s16le", "-ac", "2", "-ar", "44100", raw}))
            return -1;
        return QFileInfo(raw).size() / 4.0 / kRate;
    }
};

// The reader's length, real seconds before the list rounds them; -1 when it refuses the file.
double ReaderSeconds(const QString& path)
{
    if (path.endsWith(".ogg")) {
        TOggVorbis ogg;
        ogg.LoadFromFile(path);
        return ogg.Valid() ? ogg.Duration() : -1;
    }
    if (path.endsWith(".wma")) {
        TWMAfile wma;
        wma.LoadFromFile(path);
        return wma.Valid() ? wma.Duration() : -1;
    }
    TMPEGaudio mpeg;
    mpeg.LoadFromFile(path);
    return mpeg.Valid() ? mpeg.Duration() : -1;
}

// Where each frame of an MP3 starts, from the first, as their headers chain.
QList<qsizetype> FrameStarts(const QByteArray& bytes)
{
    QList<qsizetype> starts;
    for (qsizetype at = 0; at + 4 <= bytes.size();) {
        const auto* header = reinterpret_cast<const quint8*>(bytes.constData() + at);
        if (!IsFrameHeader(header))
            break;
        FrameData frame;
        DecodeFrameHeader(header, frame);
        starts.append(at);
        at += FrameLength(frame);
    }
    return starts;
}

// The file's Info or Xing header claims `frames`.
QByteArray Claiming(QByteArray mp3, quint32 frames)
{
    const qsizetype info = mp3.indexOf("Info");
    if (info < 0)
        return {};
    qToBigEndian(frames, mp3.data() + info + 8);
    return mp3;
}

// A WMA that keeps the first `kept` data packets, its header saying so in every count but its play duration: the
// file's size and the data object's size and packets.
QByteArray KeepingPackets(QByteArray wma, quint64 kept)
{
    const qsizetype properties = wma.indexOf(Guid("8CABDCA1-A947-11CF-8EE4-00C00C205365"));
    const qsizetype data = wma.indexOf(Guid("75B22636-668E-11CF-A6D9-00AA0062CE6C"));
    if (properties < 0 || data < 0)
        return {};
    const quint32 packetSize = qFromLittleEndian<quint32>(wma.constData() + properties + 92);
    wma.truncate(data + 50 + qsizetype(kept * packetSize));
    qToLittleEndian<quint64>(wma.size(), wma.data() + properties + 40);
    qToLittleEndian<quint64>(kept, wma.data() + properties + 56);
    qToLittleEndian<quint64>(50 + kept * packetSize, wma.data() + data + 16);
    qToLittleEndian<quint64>(kept, wma.data() + data + 40);
    return wma;
}

} // namespace

TEST_F(PlayedLengthTest, TheReaderAndTheSoundLibraryGiveTheLengthFfmpegDecodes)
{
    // A broken download: its Info frame claims the whole song's 8,076 frames, 2 s of frames are there, and a stretch
    // is lost in the second frame of sound. The frames after it play.
    const QByteArray song = Claiming(Lame("song.mp3", 2.0, {"-b", "192"}), 8076);
    const QList<qsizetype> frames = FrameStarts(song);
    ASSERT_GT(frames.size(), 70);
    const QByteArray broken = song.left(frames[2] + 200) + song.mid(frames[2] + 500);

    // Two encodes joined, without a frame-count header: 367 frames at 128 kbit/s, then 456 at 160, behind junk; and
    // the first part with 1.3 s at 160 after it, whose bit rate changes only in its last sixth.
    const QByteArray first = Lame("first.mp3", 9.56, {"-b", "128", "-t"});
    const QByteArray second = Lame("second.mp3", 11.87, {"-b", "160", "-t"});
    const QByteArray ending = Lame("ending.mp3", 1.3, {"-b", "160", "-t"});
    ASSERT_EQ(FrameStarts(first).size(), 367);

    const QByteArray jingle = Lame("jingle.mp3", 0.5, {"-b", "128"});
    ASSERT_GT(jingle.indexOf("Info"), 0);

    // Its header claims 2.135 s; its three data packets hold a block of 2048 samples each.
    const QString wma = File("tone.wma");
    ASSERT_TRUE(MakeToneWithFfmpeg(wma, 2.1, kRate, 2, 440, {"-c:a", "wmav2", "-b:a", "128k", "-packet_size", "800"}));

    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"claims-8076-frames.mp3", broken},
        {"junk-then-vbr.mp3", kJunk.repeated(2048) + first + second},
        {"vbr-changing-late.mp3", first + ending},
        {"junk-then-info.mp3", kJunk.repeated(6000) + jingle},
        {"three-packets.wma", KeepingPackets(ReadBytes(wma), 3)},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        ASSERT_FALSE(file.bytes.isEmpty());
        const QString path = Write(file.name, file.bytes);
        const double decoded = DecodedSeconds(path);
        ASSERT_GT(decoded, 0);

        TOFileData listed(path, true);
        EXPECT_EQ(listed.Status, TOFileData::StatusOk) << listed.ErrorText.toStdString();
        const double read = ReaderSeconds(path);
        EXPECT_NEAR(read, decoded, kTolerance);

        const zsound::Handle stream = Open(path.toStdString(), zsound::StreamDecode);
        const double length = zsound::ChannelGetLength(stream, zsound::PosByte) / 4.0 / kRate;
        EXPECT_NEAR(length, decoded, kTolerance);
        zsound::StreamFree(stream);
        std::printf("  %-24s decoded %7.3f s  reader %7.3f s  sound library %7.3f s\n", file.name, decoded, read,
                    length);
    }
}

// ffmpeg writes Ogg pages of about a second, so a noisy file at a high quality ends in a page of 15 to 30 KB: the
// length is read from wherever that page starts, not guessed from the nominal bit rate. A file cut inside its last
// page plays, and lists, up to the end of the page before.
TEST_F(PlayedLengthTest, NoisyOggVorbisFilesListTheLengthFfmpegDecodes)
{
    const struct {
        const char* name;
        const char* noise;
        int rate, channels, quality, seconds;
        bool cutInLastPage;
    } files[] = {
        {"white-q6.ogg", "white", 44100, 2, 6, 20, false},        {"white-q10.ogg", "white", 44100, 2, 10, 20, false},
        {"white-mono-q10.ogg", "white", 44100, 1, 10, 20, false}, {"pink-48k-q7.ogg", "pink", 48000, 2, 7, 31, false},
        {"white-q10-cut.ogg", "white", 44100, 2, 10, 20, true},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString path = File(file.name);
        ASSERT_TRUE(Ffmpeg(
            {"-f", "lavfi", "-i",
             QStringLiteral("anoisesrc=c=%1:r=%2:d=%3:seed=44").arg(file.noise).arg(file.rate).arg(file.seconds), "-ac",
             QString::number(file.channels), "-c:a", "libvorbis", "-q:a", QString::number(file.quality), path}));
        QByteArray bytes = ReadBytes(path);
        const qsizetype lastPage = bytes.lastIndexOf("OggS");
        ASSERT_GT(bytes.size() - lastPage, 12060) << "the file ends in a page of more than 12 KB";
        if (file.cutInLastPage) {
            bytes.truncate(lastPage + (bytes.size() - lastPage) / 2);
            ASSERT_FALSE(Write(file.name, bytes).isEmpty());
        }
        const double decoded = DecodedSeconds(path);
        ASSERT_GT(decoded, 0);
        const double read = ReaderSeconds(path);
        EXPECT_NEAR(read, decoded, kTolerance);
        EXPECT_EQ(TOFileData(path, true).Duration, RoundReaderDuration(decoded));
        std::printf("  %-20s last page %6lld bytes  decoded %7.3f s  reader %7.3f s\n", file.name,
                    static_cast<long long>(ReadBytes(path).size() - lastPage), decoded, read);
    }
}
