/*
 * Checks that a drag from the library, built by MakeLibraryDragMime, is read back by
 * ReadLibraryDrag with the same source and items in the same order, and that ReadLibraryDrag
 * refuses any other data.
 */
#include "core/LibraryDrag.h"

#include <QMimeData>
#include <memory>

#include <gtest/gtest.h>

TEST(LibraryDrag, CarriesSourceAndItemsInOrder)
{
    // The items include a non-ASCII name and a path containing a line break, and both survive the
    // round trip unchanged.
    const LibraryDrag sent{LibraryDragSource::FolderPage, {"/music/b é.mp3", "/music/a.mp3", "/music/two\nlines.mp3"}};
    const std::unique_ptr<QMimeData> mime(MakeLibraryDragMime(sent));
    const auto read = ReadLibraryDrag(*mime);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Source, LibraryDragSource::FolderPage);
    EXPECT_EQ(read->Items, sent.Items);
}

TEST(LibraryDrag, RefusesOtherAndMalformedData)
{
    QMimeData text;
    text.setText("/music/a.mp3");
    EXPECT_FALSE(ReadLibraryDrag(text));

    // Data under the library's own MIME type is refused when it is empty or when its first line is
    // not one the reader accepts.
    for (const QByteArray& data : {QByteArray(), QByteArray("9\n/a.mp3"), QByteArray("x\n/a.mp3")}) {
        QMimeData mime;
        mime.setData("application/x-zelmar-library-items", data);
        EXPECT_FALSE(ReadLibraryDrag(mime)) << data.constData();
    }
}
