#pragma once

#include <QString>
#include <QStringList>

// Audio fixtures are made by the tests themselves, never committed.

// A sine tone made with sox; the file's extension picks the format (wav, mp3, ogg, flac...).
// extraArgs go to sox after the output file's options (for example {"-C", "128"} for an MP3 bit rate).
bool MakeTone(const QString& path, double seconds, int rate = 44100, int channels = 2, double frequency = 440.0,
              const QStringList& extraOutputArgs = {});

// Any file made by ffmpeg from a sine tone (WMA, or formats sox cannot write).
bool MakeToneWithFfmpeg(const QString& path, double seconds, int rate = 44100, int channels = 2,
                        double frequency = 440.0, const QStringList& extraOutputArgs = {});

// A disc image in the folder: the cue sheet "disc.cue" of two audio tracks (2 s and 3 s of a tone) in "disc.bin".
// Its first track's path is the folder's "disc.cue:/TRACK01.CDA".
bool MakeTwoTrackDisc(const QString& folder);
