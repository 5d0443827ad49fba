/*
 * Reads the fixed 128-byte ID3v1 block at the end of a file into a TID3v1. LoadFromFile opens the
 * file and hands it to LoadFromDevice, which clears the fields, reads the last kTagSize bytes
 * through MediaStream and, only when they start with "TAG", lets ReadTag cut them at fixed
 * offsets. Because each load clears first, a failed or tagless read leaves the defaults: revision
 * 1, no track, genre 255.
 */
#include "core/media/ID3v1.h"

#include "core/media/MediaStream.h"
#include "core/media/TagText.h"

#include <QFile>

namespace {

// Cuts one fixed-width field, decodes it as single-byte text and trims its end; for example, the
// title is the 30 bytes from offset 3.
QString TagField(const QByteArray& block, int first, int length)
{
    return TrimTrailingTagText(DecodeSingleByteText(block.mid(first, length)));
}

// ID3v1.1 keeps a track number in the comment's last byte, after a zero
// (or, from some taggers, a blank).
quint8 TagRevision(const QByteArray& block)
{
    const quint8 b125 = ByteAt(block, 125);
    const quint8 b126 = ByteAt(block, 126);
    // Bytes 00 07 or 20 07 give revision 2 with track 7, while two zeros or two blanks are just a
    // padded 30-byte comment.
    if ((b125 == 0 && b126 != 0) || (b125 == 0x20 && b126 != 0x20))
        return 2;
    return 1;
}

} // namespace

void TID3v1::ClearTag()
{
    exists_ = false;
    versionID_ = 1;
    title_.clear();
    artist_.clear();
    album_.clear();
    year_.clear();
    comment_.clear();
    track_ = 0;
    genreID_ = 255;
}

bool TID3v1::LoadFromFile(const QString& fileName)
{
    ClearTag();
    QFile file;
    if (!OpenMediaFile(fileName, file))
        return false;
    return LoadFromDevice(file);
}

bool TID3v1::LoadFromDevice(QIODevice& device)
{
    ClearTag();
    MediaStream stream(device);
    QByteArray block;
    // For a file under 128 bytes the offset is negative and the read fails.
    if (!stream.ReadExactly(stream.Size() - kTagSize, kTagSize, block))
        return false;
    if (HasIdentifier(block, 0, "TAG"))
        ReadTag(block);
    return true;
}

void TID3v1::ReadTag(const QByteArray& block)
{
    exists_ = true;
    versionID_ = TagRevision(block);
    title_ = TagField(block, 3, 30);
    artist_ = TagField(block, 33, 30);
    album_ = TagField(block, 63, 30);
    year_ = TagField(block, 93, 4);
    // In ID3v1.1 the comment shrinks to 28 bytes, so bytes 125 and 126 hold the separator and the
    // track.
    if (versionID_ == 2) {
        comment_ = TagField(block, 97, 28);
        track_ = ByteAt(block, 126);
    } else {
        comment_ = TagField(block, 97, 30);
    }
    genreID_ = ByteAt(block, 127);
}
