// Reads duration, bit rate and tags of the same 2,000 generated files with the
// program's own media-file model and with TagLib, side by side, on a warm
// cache, and prints files per second of each and their ratio. Then prints, for
// every kind of fixture, the model's duration against ffprobe's.
//
// Run by hand: build/bench/media_tags_bench [file count]

#include "core/media/OFileData.h"
#include "core/media/uMPEGAudio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <audioproperties.h>
#include <fileref.h>
#include <tag.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// One fixture: the label printed in the tables and the file name it has in both the short and the
// long fixture folders.
struct Fixture {
    const char* kind;
    const char* file;
};

// Short files for the throughput run (2,000 copies must stay small on disk),
// long ones for the duration comparison (so whole-second rounding stays far
// below the 0.5% goal).
constexpr double kShortSeconds = 4.0;
constexpr double kLongSeconds = 300.0;
constexpr int kRounds = 3;

// Six kinds, each made by MakeFixtures; copies and per-kind lists both rely on this order.
const Fixture kFixtures[] = {
    {"MP3 CBR 128k, ID3v2+ID3v1", "cbr.mp3"},
    {"MP3 VBR, Xing header", "vbr_xing.mp3"},
    {"MP3 VBR, VBRI header", "vbr_vbri.mp3"},
    {"WAV PCM", "tone.wav"},
    {"Ogg Vorbis", "tone.ogg"},
    {"WMA (wmav2)", "tone.wma"},
};

// Runs a tool to the end, waiting at most five minutes; on a timeout, crash or nonzero exit it
// prints the tool's standard error and returns false. Standard output is kept only when `out` is
// given.
bool Run(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

// A 16-bit signed stereo sweep from 300 to 3000 Hz at half volume, 44.1 kHz; `format` options go
// just before the path, so they describe the output file.
bool SoxTone(const QString& path, double seconds, const QStringList& format = {})
{
    QStringList args{"-q", "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed-integer"};
    args << format << path << "synth" << QString::number(seconds) << "sine"
         << "300-3000"
         << "vol"
         << "0.5";
    return Run("sox", args);
}

// lame's tag options, so the CBR and Xing fixtures carry a title for both readers to return.
const QStringList kTags{"--add-id3v2", "--tt", "Bench Song", "--ta", "Bench Singer", "--tl", "Bench Album",
                        "--ty",        "2026", "--tn",       "7/12", "--tg",         "Rock"};

bool Lame(const QString& wav, const QString& mp3, const QStringList& options)
{
    return Run("lame", QStringList{"--quiet"} + options + QStringList{wav, mp3});
}

// Encodes the WAV with the given codec options and writes title, artist and album as metadata.
bool Ffmpeg(const QString& wav, const QString& out, const QStringList& codec)
{
    QStringList args{"-nostdin", "-v", "error", "-y", "-i", wav};
    args << codec << "-metadata"
         << "title=Bench Song"
         << "-metadata"
         << "artist=Bench Singer"
         << "-metadata"
         << "album=Bench Album" << out;
    return Run("ffmpeg", args);
}

// Writes `value` most significant byte first at `at`, which needs four bytes of room: 0x01020304
// becomes 01 02 03 04.
void PutBE32(QByteArray& bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

// Fraunhofer encoders mark VBR files with a VBRI header in a first, silent
// frame; no encoder here writes one, so it is put in front of a VBR stream
// written without any header of its own.
bool AddVbriFrame(const QString& plainMp3, const QString& out)
{
    QFile in(plainMp3);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray audio = in.readAll();
    qint64 frames = 0;
    // Counts the stream's frames by jumping from header to header; anything that is not a frame
    // header fails, so the input must start at a frame and carry no tags, which is why
    // plain_vbr.mp3 gets no kTags.
    for (qsizetype at = 0; at + 4 <= audio.size();) {
        const auto* h = reinterpret_cast<const quint8*>(audio.constData() + at);
        if (!IsFrameHeader(h))
            return false;
        FrameData frame;
        DecodeFrameHeader(h, frame);
        at += FrameLength(frame);
        ++frames;
    }
    // MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo, no padding: 417 bytes.
    QByteArray vbri(417, '\0');
    const char header[] = {char(0xFF), char(0xFB), char(0x90), char(0x00)};
    vbri.replace(0, 4, QByteArray(header, 4));
    vbri.replace(36, 4, "VBRI");
    vbri[40] = 0; // version 1
    vbri[41] = 1;
    vbri[45] = 75; // quality
    // The whole output's size in bytes, this frame included.
    PutBE32(vbri, 46, quint32(vbri.size() + audio.size()));
    // The audio's frames plus this frame itself.
    PutBE32(vbri, 50, quint32(frames + 1));
    QFile file(out);
    return file.open(QIODevice::WriteOnly) && file.write(vbri + audio) == vbri.size() + audio.size();
}

// The WAV comes first because every other fixture is encoded from it, and plain_vbr.mp3 must exist
// before AddVbriFrame reads it; the && chain stops at the first failure.
bool MakeFixtures(const QString& folder, double seconds)
{
    QDir().mkpath(folder);
    const QString wav = folder + "/tone.wav";
    const QString base = folder + "/";
    return SoxTone(wav, seconds) && Lame(wav, base + "cbr.mp3", QStringList{"-b", "128"} + kTags)
           && Lame(wav, base + "vbr_xing.mp3", QStringList{"-V", "2"} + kTags)
           && Lame(wav, base + "plain_vbr.mp3", {"-V", "2", "-t"})
           && AddVbriFrame(base + "plain_vbr.mp3", base + "vbr_vbri.mp3")
           && Ffmpeg(wav, base + "tone.ogg", {"-c:a", "libvorbis", "-q:a", "4"})
           && Ffmpeg(wav, base + "tone.wma", {"-c:a", "wmav2", "-b:a", "128k"});
}

// The same three figures from each reader, so both add alike to the checksum.
struct Reading {
    qint64 durationMs = 0;
    qint64 bitRate = 0;
    int titleChars = 0;
};

// Duration is in whole seconds here, so it is scaled to milliseconds to match TagLib's figure.
Reading ReadWithModel(const QString& path)
{
    const TOFileData data(path, true);
    return {data.Duration * 1000, data.BitRate, int(data.Title.size())};
}

// Asks TagLib for audio properties with average accuracy; a file it cannot read leaves the zeros
// of Reading.
Reading ReadWithTagLib(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    TagLib::FileRef ref(name.constData(), true, TagLib::AudioProperties::Average);
    Reading r;
    if (ref.audioProperties()) {
        r.durationMs = ref.audioProperties()->lengthInMilliseconds();
        r.bitRate = ref.audioProperties()->bitrate();
    }
    if (ref.tag())
        r.titleChars = int(ref.tag()->title().size());
    return r;
}

// Best of a few rounds over every file, in files per second.
double FilesPerSecond(const QStringList& files, const std::function<Reading(const QString&)>& read, qint64& checksum)
{
    double best = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (const QString& f : files) {
            const Reading r = read(f);
            checksum += r.durationMs + r.bitRate + r.titleChars;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        best = std::max(best, files.size() / seconds);
    }
    return best;
}

// Gives 0 when ffprobe fails, which main shows as a 0 difference.
double FfprobeSeconds(const QString& path)
{
    QByteArray out;
    if (!Run("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path}, &out))
        return 0;
    return out.trimmed().toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Defaults to 2,000; a zero, negative or non-numeric argument becomes 1.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString shortDir = dir.filePath("short");
    const QString longDir = dir.filePath("long");
    const QString copies = dir.filePath("copies");
    std::printf("Generating fixtures in %s ...\n", qPrintable(dir.path()));
    // Same fixture names in two folders: the short ones are copied for the timing, the long ones
    // are probed for duration.
    if (!MakeFixtures(shortDir, kShortSeconds) || !MakeFixtures(longDir, kLongSeconds))
        return 1;

    QDir().mkpath(copies);
    QStringList files;
    constexpr int kinds = int(std::size(kFixtures));
    // Copies take the kinds in turn, so copy i is kind i % 6 and is named with four zero-padded
    // digits, as copy 7 becomes 0007_vbr_xing.mp3.
    for (int i = 0; i < count; ++i) {
        const Fixture& f = kFixtures[i % kinds];
        const QString target = QString("%1/%2_%3").arg(copies).arg(i, 4, 10, QChar('0')).arg(f.file);
        if (!QFile::copy(shortDir + "/" + f.file, target))
            return 1;
        files << target;
    }

    // Warm the cache: every file read once by each side before timing.
    qint64 checksum = 0;
    // Each side reads every file once here, so neither pays for the first read from disk.
    for (const QString& f : files)
        checksum += ReadWithModel(f).durationMs + ReadWithTagLib(f).durationMs;

    // The model is timed before TagLib, after the cache was warmed for both.
    const double model = FilesPerSecond(files, ReadWithModel, checksum);
    const double taglib = FilesPerSecond(files, ReadWithTagLib, checksum);
    std::printf("\nDuration, bit rate and tags of %d files (%d kinds, warm cache, best of %d rounds):\n", count, kinds,
                kRounds);
    std::printf("  TOFileData  %10.0f files/s\n", model);
    std::printf("  TagLib      %10.0f files/s\n", taglib);
    std::printf("  ratio       %10.2f x  (goal: at least 2.00)\n", model / taglib);

    std::printf("\nBy kind (%d copies each):\n  %-28s %12s %12s %8s\n", count / kinds, "fixture", "TOFileData/s",
                "TagLib/s", "ratio");
    // Starting at k and stepping by the kind count picks exactly the copies of kind k, because of
    // the i % kinds at the copy loop. The count printed above is count / kinds rounded down.
    for (int k = 0; k < kinds; ++k) {
        QStringList ofKind;
        for (int i = k; i < files.size(); i += kinds)
            ofKind << files[i];
        const double m = FilesPerSecond(ofKind, ReadWithModel, checksum);
        const double t = FilesPerSecond(ofKind, ReadWithTagLib, checksum);
        std::printf("  %-28s %12.0f %12.0f %8.2f\n", kFixtures[k].kind, m, t, m / t);
    }

    std::printf("\nDuration of %.0f s fixtures against ffprobe (goal: within 0.5%% for CBR and for Xing/VBRI VBR):\n",
                kLongSeconds);
    std::printf("  %-28s %10s %10s %8s %8s\n", "fixture", "TOFileData", "ffprobe", "diff %", "kbit/s");
    for (const Fixture& f : kFixtures) {
        const QString path = longDir + "/" + f.file;
        const TOFileData data(path, true);
        const double probe = FfprobeSeconds(path);
        // Signed percent of the model's whole seconds against ffprobe's: 300 against 300.05 gives
        // about -0.017 %.
        const double diff = probe > 0 ? 100.0 * (double(data.Duration) - probe) / probe : 0;
        std::printf("  %-28s %10lld %10.3f %+8.3f %8lld%s\n", f.kind, static_cast<long long>(data.Duration), probe,
                    diff, static_cast<long long>(data.BitRate), data.Status != 0 ? "  (read failed)" : "");
    }
    std::printf("\n(checksum %lld)\n", static_cast<long long>(checksum));
    return 0;
}
