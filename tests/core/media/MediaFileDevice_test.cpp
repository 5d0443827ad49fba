/*
 * Checks that MediaFileDevice returns the same bytes as the file at any offset, even past its end,
 * and that OpenFile refuses missing paths, folders and named pipes and leaves the device closed.
 */
#include "core/media/MediaFileDevice.h"
#include "tests/core/media/ModelFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace model_test;

namespace {

// i*131 alone repeats every 256 bytes; adding i/251 shifts later stretches, so a read from a wrong
// offset gives different bytes. For example, i=1 gives 131 and i=2 gives 262 & 0xFF = 6.
QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 251) & 0xFF);
    return bytes;
}

TEST(MediaFileDevice, ReadsAnywhereLikeTheFile)
{
    QTemporaryDir dir;
    for (const qsizetype size : {qsizetype(0), qsizetype(100), qsizetype(20000), qsizetype(100000)}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = Pattern(size);
        const QString path = dir.filePath(QString("f%1.bin").arg(size));
        ASSERT_TRUE(WriteBytes(path, bytes));
        MediaFileDevice device;
        ASSERT_TRUE(device.OpenFile(path));
        EXPECT_EQ(device.size(), size);
        // Reads in the head, the tail, the middle and across their borders.
        const qint64 tail = size - MediaFileDevice::kTailBytes;
        const std::pair<qint64, qint64> reads[] = {
            {0, 10},          {0, size},     {MediaFileDevice::kHeadBytes - 5, 10},
            {size / 2, 3458}, {tail - 2, 4}, {size - 128, 128},
            {size - 5, 100},  {size, 10},    {size + 50, 10},
        };
        for (const auto& [offset, length] : reads) {
            // Offsets below zero are skipped, such as size - 128 for files under 128 bytes.
            if (offset < 0)
                continue;
            SCOPED_TRACE(offset);
            // Seeking past the end succeeds, and the read then gives nothing, matching bytes.mid.
            ASSERT_TRUE(device.seek(offset));
            const QByteArray got = device.read(length);
            EXPECT_EQ(got, bytes.mid(qMin<qint64>(offset, size), length));
        }
    }
}

TEST(MediaFileDevice, RefusesWhatIsNoRegularFile)
{
    QTemporaryDir dir;
    MediaFileDevice device;
    EXPECT_FALSE(device.OpenFile(dir.filePath("missing.mp3")));
    EXPECT_FALSE(device.OpenFile(dir.path()));
    // A named pipe with an audio name must not block the reader waiting for a writer.
    const QString fifo = dir.filePath("pipe.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(device.OpenFile(fifo));
    EXPECT_FALSE(device.isOpen());
}

} // namespace
