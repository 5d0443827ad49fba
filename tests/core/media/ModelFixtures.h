#pragma once

// Small helpers shared by the media-model tests: files written into a test's
// own temporary folder.

#include "tests/support/AudioFixtures.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace model_test {

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

// An MP3 made by lame from a generated tone; extra gives lame's options
// (bit rate, VBR, tags).
inline bool MakeMp3(const QString& path, double seconds, const QStringList& extra)
{
    const QString wav = path + QStringLiteral(".source.wav");
    if (!MakeTone(wav, seconds))
        return false;
    QStringList args{QStringLiteral("--quiet")};
    args << extra << wav << path;
    const bool ok = RunTool(QStringLiteral("lame"), args);
    QFile::remove(wav);
    return ok;
}

// A PCM WAV (16-bit; sox writes floating point otherwise, which the program
// does not take).
inline bool MakePcmWav(const QString& path, double seconds, int rate = 44100, int channels = 2)
{
    return MakeTone(path, seconds, rate, channels, 440.0, {"-b", "16", "-e", "signed-integer"});
}

// A WAV of exactly seconds (8 kHz mono, so every length is whole samples).
inline bool MakeWavOfLength(const QString& path, double seconds)
{
    return MakePcmWav(path, seconds, 8000, 1);
}

} // namespace model_test
