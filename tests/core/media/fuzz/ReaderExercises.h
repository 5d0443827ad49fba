#pragma once

// Runs bytes through one media-file reader and reads back every value it
// offers, the way the media-file model does; and through the combinations
// tree reader, whose readable trees must write back as they were read. Shared
// by the fuzz targets and the corpus replay test.

#include "core/CombinationsFile.h"
#include "core/media/ID3v1.h"
#include "core/media/ID3v2.h"
#include "core/media/uMPEGAudio.h"
#include "core/media/uOGGVorbis.h"
#include "core/media/uWAVFile.h"
#include "core/media/uWMAFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <cstdlib>

namespace ReaderExercises {

// Folds values into a number so the reads cannot be optimised away.
struct Sink {
    quint64 value = 0;
    void Take(qint64 number) { value = value * 31 + static_cast<quint64>(number); }
    void Take(double number) { Take(static_cast<qint64>(qBound(-1e15, number, 1e15) * 1000)); }
    void Take(const QString& text) { Take(qint64(text.size()) + (text.isEmpty() ? 0 : text.at(0).unicode())); }
};

inline bool OpenBuffer(QBuffer& buffer, const QByteArray& bytes)
{
    buffer.setData(bytes);
    return buffer.open(QIODevice::ReadOnly);
}

inline void TakeID3v2(const TID3v2& tag, Sink& sink)
{
    sink.Take(qint64(tag.Exists()) + tag.VersionID() + tag.Size() + tag.Track());
    for (const QString* text :
         {&tag.Title(), &tag.Artist(), &tag.Album(), &tag.TrackString(), &tag.Year(), &tag.Genre(), &tag.Comment(),
          &tag.Composer(), &tag.Encoder(), &tag.Copyright(), &tag.Language(), &tag.Link()})
        sink.Take(*text);
}

inline quint64 ExerciseID3(const QByteArray& bytes)
{
    Sink sink;
    QBuffer buffer;
    if (!OpenBuffer(buffer, bytes))
        return 0;
    TID3v1 v1;
    sink.Take(qint64(v1.LoadFromDevice(buffer)) + v1.Exists() + v1.VersionID() + v1.Track() + v1.GenreID());
    for (const QString* text : {&v1.Title(), &v1.Artist(), &v1.Album(), &v1.Year(), &v1.Comment()})
        sink.Take(*text);
    TID3v2 v2;
    sink.Take(qint64(v2.LoadFromDevice(buffer)));
    TakeID3v2(v2, sink);
    return sink.value;
}

inline quint64 ExerciseMpeg(const QByteArray& bytes)
{
    Sink sink;
    QBuffer buffer;
    if (!OpenBuffer(buffer, bytes))
        return 0;
    TMPEGaudio mpeg;
    sink.Take(qint64(mpeg.LoadFromDevice(buffer)) + mpeg.Valid() + mpeg.BitRate() + mpeg.SampleRate() + mpeg.Frames()
              + mpeg.EncoderID() + mpeg.FileLength());
    sink.Take(mpeg.Duration());
    for (const QString& text :
         {mpeg.VersionName(), mpeg.LayerName(), mpeg.ChannelModeName(), mpeg.EmphasisName(), mpeg.EncoderName()})
        sink.Take(text);
    TakeID3v2(mpeg.ID3v2(), sink);
    return sink.value;
}

inline quint64 ExerciseWav(const QByteArray& bytes)
{
    Sink sink;
    QBuffer buffer;
    if (!OpenBuffer(buffer, bytes))
        return 0;
    TWAVfile wav;
    sink.Take(qint64(wav.LoadFromDevice(buffer)) + wav.Valid() + wav.FormatTag() + wav.ChannelNumber()
              + wav.SampleRate() + wav.BytesPerSecond() + wav.SampleNumber() + wav.HeaderSize() + wav.FileSize());
    sink.Take(wav.Duration());
    return sink.value;
}

inline quint64 ExerciseOgg(const QByteArray& bytes)
{
    Sink sink;
    QBuffer buffer;
    if (!OpenBuffer(buffer, bytes))
        return 0;
    TOggVorbis ogg;
    sink.Take(qint64(ogg.LoadFromDevice(buffer)) + ogg.Valid() + ogg.Channels() + ogg.SampleRate() + ogg.BitRate()
              + ogg.Samples() + ogg.ID3v2Size());
    sink.Take(ogg.Duration());
    for (const QString* text : {&ogg.Title(), &ogg.Artist(), &ogg.Album(), &ogg.Genre(), &ogg.Comment()})
        sink.Take(*text);
    return sink.value;
}

inline quint64 ExerciseWma(const QByteArray& bytes)
{
    Sink sink;
    QBuffer buffer;
    if (!OpenBuffer(buffer, bytes))
        return 0;
    TWMAfile wma;
    sink.Take(qint64(wma.LoadFromDevice(buffer)) + wma.Valid() + wma.Channels() + wma.SampleRate() + wma.BitRate());
    sink.Take(wma.Duration());
    for (const QString* text : {&wma.Title(), &wma.Artist(), &wma.Album(), &wma.Year(), &wma.Genre(), &wma.Comment()})
        sink.Take(*text);
    return sink.value;
}

inline bool IsWholeText(const QString& text)
{
    return QStringView(text).isValidUtf16();
}

// A tree that reads is built, written and read again: it must come back as
// it was (texts that are no whole UTF-16, from a malformed wide string, are
// the one thing the writer cannot keep).
inline quint64 ExerciseCombinations(const QByteArray& bytes)
{
    Sink sink;
    std::vector<CombiNodeRecord> records;
    QString error;
    if (!ReadCombinationsStream(bytes, records, error)) {
        sink.Take(error);
        return sink.value;
    }
    CombinationsTree tree;
    tree.Replace(records);
    std::vector<CombiNodeRecord> again;
    if (!ReadCombinationsStream(WriteCombinationsStream(tree.Records()), again, error))
        std::abort();
    bool whole = true;
    for (const CombiNodeRecord& r : records) {
        sink.Take(qint64(r.Level) + r.ImageIndex + r.Data.Kind + r.Data.ImageIndex + r.Data.Duration);
        sink.Take(r.Text);
        whole = whole && IsWholeText(r.Text) && IsWholeText(r.Data.Name);
    }
    if (whole && again != records)
        std::abort();
    return sink.value;
}

} // namespace ReaderExercises
