#pragma once

// What the benchmarks share: tools run to make fixtures, music-like fixtures, a minimal in-process FFmpeg decode
// as the anchor the engine's figures are set against, the CPU time and sleeps of each of the process's threads,
// and the real-time silent device as a player's output.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <ctime>
#include <map>
#include <string>

#include "core/audio/PlayerSlots.h"
#include "core/audio/SoundDevices.h"
#include "core/audio/uxBass.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace bench {

inline bool Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A tone with a little pink noise over it, so the encoder has real work and the decoder decodes full frames.
inline bool MakeMusic(const QString& path, double seconds, int frequency = 440,
                      const QStringList& codec = {"-b:a", "192k"})
{
    const QString length = QString::number(seconds);
    return Run(
        "ffmpeg",
        QStringList{"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                    QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2").arg(frequency).arg(length), "-f",
                    "lavfi", "-i", "anoisesrc=color=pink:amplitude=0.1:sample_rate=44100:duration=" + length,
                    "-filter_complex", "[0][1]amix=inputs=2,volume=4,aformat=channel_layouts=stereo"}
            + codec + QStringList{path});
}

// Decodes the whole file with FFmpeg and nothing else (no conversion, no copy): the least any player must do.
// Returns the samples per channel decoded, -1 on failure.
inline long long FfmpegDecode(const std::string& path)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    long long samples = -1;
    const AVCodec* decoder = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int stream = avformat_find_stream_info(format, nullptr) < 0
                           ? -1
                           : av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream >= 0 && (codec = avcodec_alloc_context3(decoder))
        && avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0
        && avcodec_open2(codec, decoder, nullptr) >= 0) {
        samples = 0;
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
                while (avcodec_receive_frame(codec, frame) >= 0)
                    samples += frame->nb_samples;
            av_packet_unref(packet);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return samples;
}

inline double CpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A figure read from one file of every thread's folder in /proc, summed by thread name.
template <typename Figure>
std::map<std::string, Figure> ByThread(const char* file, Figure (*figure)(const QByteArray& text))
{
    std::map<std::string, Figure> figures;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        QFile source("/proc/self/task/" + task + "/" + file);
        if (!comm.open(QIODevice::ReadOnly) || !source.open(QIODevice::ReadOnly))
            continue;
        figures[comm.readAll().trimmed().toStdString()] += figure(source.readAll());
    }
    return figures;
}

// The CPU seconds every thread of the process has used so far, by thread name (threads of one name summed).
inline std::map<std::string, double> ThreadCpu()
{
    return ByThread<double>("schedstat",
                            [](const QByteArray& text) { return text.split(' ').value(0).toDouble() / 1e9; });
}

// How often every thread has gone to sleep so far (its voluntary context switches, about its wake-ups), by name.
inline std::map<std::string, long> ThreadSleeps()
{
    return ByThread<long>("status", [](const QByteArray& text) {
        const QByteArray key = "\nvoluntary_ctxt_switches:"; // not its "nonvoluntary_" neighbour
        const qsizetype at = text.indexOf(key);
        return at < 0 ? 0L : text.mid(at + key.size()).split('\n').value(0).trimmed().toLong();
    });
}

// The real-time "No sound" device opened as the program opens a player's device, and made the slot's output.
inline bool UseSilentDevice(int slot)
{
    if (!BassInit(NoSoundDevice, nullptr))
        return false;
    BassGetDeviceInfo(NoSoundDevice, OutputDevices[NoSoundDevice].Name);
    OutputDevices[NoSoundDevice].Status = DeviceStatusOutput;
    Channels[slot].DeviceName = OutputDevices[NoSoundDevice].Name;
    return true;
}

// What each thread used between two readings, as a share of one core over `wallSeconds`, largest first.
inline std::string ThreadShares(const std::map<std::string, double>& before, const std::map<std::string, double>& after,
                                double wallSeconds)
{
    std::multimap<double, std::string, std::greater<>> shares;
    for (const auto& [name, value] : after) {
        const auto it = before.find(name);
        const double used = value - (it == before.end() ? 0.0 : it->second);
        if (used > 0)
            shares.emplace(100.0 * used / wallSeconds, name);
    }
    std::string text;
    char item[64];
    for (const auto& [percent, name] : shares) {
        std::snprintf(item, sizeof(item), "%s%s %.3f %%", text.empty() ? "" : ", ", name.c_str(), percent);
        text += item;
    }
    return text;
}

} // namespace bench
