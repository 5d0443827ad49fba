#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QMimeData;

// What the media library's lists drag onto the channel lists, the tren blocks
// and the combinations tree, within the program: the source says how the
// receiver treats the items (a channel counts a search result and a folder
// file differently in its times).
enum class LibraryDragSource {
    SearchList = 1,       // the file search's result list: full paths
    FolderPage = 2,       // a folder tab page's list: full paths of its files
    CombinationsTree = 3, // the combinations tree: item strings, in order
};

struct LibraryDrag {
    LibraryDragSource Source = LibraryDragSource::SearchList;
    QStringList Items;
};

// The data type a library drag travels as (what a list model offers to drag).
QString LibraryDragMimeType();
// The drag data of a library drag; the caller (the drag) owns it.
QMimeData* MakeLibraryDragMime(const LibraryDrag& drag);
// The library drag the data carries; nothing when it carries none or is malformed.
std::optional<LibraryDrag> ReadLibraryDrag(const QMimeData& mime);
