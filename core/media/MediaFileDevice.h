#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A read-only media file for the format readers. The readers look at a few
// small windows, nearly all of them in the first or the last kilobytes of a
// file (tags, first frames and pages, the end tag and last page), so the
// device reads the head on opening and the tail on its first use, once each,
// and answers those reads from memory; any other read goes to the file
// directly. Seeks cost nothing.
//
// Only regular files open: a named pipe with an audio extension must not block
// a folder scan.
class MediaFileDevice : public QIODevice {
public:
    MediaFileDevice() = default;
    ~MediaFileDevice() override;
    MediaFileDevice(const MediaFileDevice&) = delete;
    MediaFileDevice& operator=(const MediaFileDevice&) = delete;

    // Opens path read-only and reads its head and tail. False when it is not a
    // regular file or cannot be opened.
    bool OpenFile(const QString& path);
    void close() override;

    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }

    // The head holds the tags and first frames or pages of ordinary files; the
    // tail the end tag, the MPEG vendor window and the Ogg last-page search.
    static constexpr qint64 kHeadBytes = 8 * 1024;
    static constexpr qint64 kTailBytes = 13 * 1024;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    qint64 ReadAt(qint64 offset, qint64 length, char* out) const;
    bool ReadBlock(qint64 offset, qint64 length, QByteArray& block);
    static bool CopyFrom(const QByteArray& block, qint64 blockStart, qint64 pos, qint64 length, char* data);
    void CloseDescriptor();

    int fd_ = -1;
    qint64 size_ = 0;
    QByteArray head_;
    QByteArray tail_;
    qint64 tailStart_ = 0;
    bool tailRead_ = false;
};
