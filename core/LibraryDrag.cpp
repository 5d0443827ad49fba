#include "core/LibraryDrag.h"

#include <QMimeData>

namespace {

const QString LibraryDragType = QStringLiteral("application/x-zelmar-library-items");

bool KnownSource(int source)
{
    return source >= int(LibraryDragSource::SearchList) && source <= int(LibraryDragSource::CombinationsTree);
}

} // namespace

QString LibraryDragMimeType()
{
    return LibraryDragType;
}

// The data is the source's number on the first line, then one item a line, in
// UTF-8. Paths and item strings never hold a line break.
QMimeData* MakeLibraryDragMime(const LibraryDrag& drag)
{
    QStringList lines{QString::number(int(drag.Source))};
    lines += drag.Items;
    auto* mime = new QMimeData;
    mime->setData(LibraryDragType, lines.join(QLatin1Char('\n')).toUtf8());
    return mime;
}

std::optional<LibraryDrag> ReadLibraryDrag(const QMimeData& mime)
{
    if (!mime.hasFormat(LibraryDragType))
        return std::nullopt;
    QStringList lines = QString::fromUtf8(mime.data(LibraryDragType)).split(QLatin1Char('\n'));
    bool ok = false;
    const int source = lines.isEmpty() ? 0 : lines.takeFirst().toInt(&ok);
    if (!ok || !KnownSource(source))
        return std::nullopt;
    lines.removeAll(QString());
    return LibraryDrag{LibraryDragSource(source), lines};
}
