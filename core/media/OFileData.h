#pragma once

#include "core/media/MediaFileTypes.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class MediaFileDevice;

// The program's one description of a media file: its name and place, its
// file-type code and, once read, its duration, bit rate and tags. Reading
// touches only small windows of the file, so folder scans stay fast; an object
// holds no file open and may be made and read on any thread.
class TOFileData {
public:
    // Status codes.
    static constexpr qint32 StatusOk = 0;
    static constexpr qint32 StatusFileEmpty = 1;
    static constexpr qint32 StatusFormatError = 2;
    static constexpr qint32 StatusExtensionNotSupported = 3;

    // Create: the name as given (the list text), the full path, the size the
    // directory listing reported; with read, ReadInfo runs at once (look at Status).
    TOFileData(const QString& name, const QString& fullPath, qint64 size, bool read);
    // CreateFromPath: the name is the path's file-name part, the size the file's size now.
    TOFileData(const QString& fullPath, bool read);

    static std::unique_ptr<TOFileData> Create(const QString& name, const QString& fullPath, qint64 size, bool read);
    static std::unique_ptr<TOFileData> CreateFromPath(const QString& fullPath, bool read);

    // Reads duration, bit rate and tags by TypeCode. True when the information
    // was read or the kind has none to read (videos, playlists, CD tracks);
    // False for an empty or missing file, a format error or an unsupported extension.
    bool ReadInfo();
    // Status, and its text in text.
    qint32 GetError(QString& text) const;

    qint32 Status = StatusOk;
    QString ErrorText;
    QString Name;
    QString FullPath;
    QString Folder;    // ends in "/"
    QString Extension; // with its dot, case as written
    quint8 TypeCode = ftOther;
    quint8 TagVersionID = 0;
    quint16 Track = 0;
    qint64 Size = 0;
    qint64 Duration = 0; // whole seconds; at least 1 after a successful read of an audio file
    qint64 BitRate = 0;  // kbit/s
    QString CddbId;
    QString CddbId2;
    QString Title;
    QString Artist;
    QString Album;
    QString Year;
    QString Comment;
    QString Genre;
    QString TrackString;
    QString Composer;
    QString TagEncoder;
    QString Copyright;
    QString Language;
    QString Link;
    QString MpegVersion;
    QString MpegLayer;
    QString ChannelMode;
    QString Emphasis;
    QString MpegEncoder;
    quint16 SampleRate = 0;
    qint32 Frames = 0;
    quint8 EncoderID = 0;
    bool Keep = true;

private:
    void ClearInformation();
    bool Fail(qint32 status, const QString& text);
    bool FormatError();
    bool ReadMpeg(MediaFileDevice& file);
    bool ReadWav(MediaFileDevice& file);
    bool ReadOgg(MediaFileDevice& file);
    bool ReadWma(MediaFileDevice& file);
    void ReadCDTrackInfo();

    bool sizePending_ = false; // CreateFromPath with reading: Size comes from the read
};

// The text a list shows for a file: with tags "Title - Artist (Album)" (empty
// tags as "No title", "No artist", "No album"), else the name, without the
// extension when showExtension is False.
QString GetFileDisplayName(const TOFileData& data, bool useTags, bool showExtension);

// Duration in whole seconds of the media file at fullPath; 0 when the file is
// missing, unreadable, a video or a playlist.
qint32 GetFileDuration(const QString& fullPath);

// A millisecond count as a date-time value in days, the form FormatDuration shows.
double MSecsToDateTime(qint64 milliseconds);

// Seconds as a reader computes them, rounded to whole seconds (halves to even),
// at least 1.
qint64 RoundReaderDuration(double seconds);
