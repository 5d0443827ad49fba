#include "core/LibraryDrag.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace {

const QString LibraryDragType = QStringLiteral("application/x-zelmar-library-items");

bool KnownSource(int source)
{
    return source >= int(LibraryDragSource::SearchList) && source <= int(LibraryDragSource::CombinationsTree);
}

} // namespace

// The data is the source's number, then the items, each with its length, so
// that any character a path may hold (a line break too) travels unchanged.
QMimeData* MakeLibraryDragMime(const LibraryDrag& drag)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << qint32(drag.Source) << drag.Items;
    auto* mime = new QMimeData;
    mime->setData(LibraryDragType, data);
    return mime;
}

std::optional<LibraryDrag> ReadLibraryDrag(const QMimeData& mime)
{
    if (!mime.hasFormat(LibraryDragType))
        return std::nullopt;
    const QByteArray data = mime.data(LibraryDragType);
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_4);
    qint32 source = 0;
    QStringList items;
    in >> source >> items;
    if (in.status() != QDataStream::Ok || !KnownSource(source))
        return std::nullopt;
    items.removeAll(QString());
    return LibraryDrag{LibraryDragSource(source), items};
}
