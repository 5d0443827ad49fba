/*
 * Helpers for drawing one node of a tree. They give the node's info text, which look and slot
 * number its held (cut or copied) and selected state picks, the connector lines and expand button
 * for its row, and where its name starts after its image. None of them paints; each returns text,
 * numbers or geometry.
 */
#include "library/CombinationsDrawing.h"

#include <QTime>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr qint64 MsPerHour = 3600000;
constexpr qint64 MsPerDay = 24 * MsPerHour;
constexpr int SignHalfLength = 3;

QString Padded3(int number)
{
    // Right-aligned in at least three places: 7 gives "  7", and a longer number is not cut.
    return QStringLiteral("%1").arg(number, 3);
}

} // namespace

QString CombinationLengthText(qint64 seconds)
{
    // The sign is dropped, and lengths of a day or more wrap: 90000 s gives "01:00:00", and 125 s
    // gives "02:05".
    const qint64 ms = std::llabs(seconds) * 1000;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms % MsPerDay));
    // The hour test uses the unwrapped length, so 86400 s still shows hours, as "00:00:00".
    return time.toString(ms >= MsPerHour ? QStringLiteral("hh:mm:ss") : QStringLiteral("mm:ss"));
}

QString NodeInfoText(qint32 kind, int count, int themeCount, qint64 seconds)
{
    const QString length = CombinationLengthText(seconds);
    switch (kind) {
    case 0:
        // Kind 0 shows both counts, kind 1 shows count as its only figure, kind 2 shows only the
        // length, and any other kind shows nothing.
        return QStringLiteral("Tot: ") + QString::number(count) + QStringLiteral(", Temas: ") + Padded3(themeCount)
               + QStringLiteral(" (") + length + QStringLiteral(") ");
    case 1:
        return QStringLiteral("Temas: ") + Padded3(count) + QStringLiteral(" (") + length + QStringLiteral(") ");
    case 2:
        return QLatin1Char('(') + length + QLatin1Char(')');
    default:
        return QString();
    }
}

NodeLook NodeLookOf(bool held, bool heldByCut, bool selected)
{
    // Being held wins over being selected; heldByCut matters only while held.
    if (held && heldByCut)
        return NodeLook::Cut;
    if (held)
        return NodeLook::Copied;
    return selected ? NodeLook::Selected : NodeLook::Normal;
}

int NodeLookSlot(NodeLook look)
{
    switch (look) {
    case NodeLook::Cut:
        return 3;
    case NodeLook::Copied:
        return 2;
    case NodeLook::Selected:
        return 4;
    case NodeLook::Normal:
        break;
    }
    // Normal, and any value outside the enum, gets slot 1.
    return 1;
}

TreeLines TreeLinesFor(const TreeLinesInput& in)
{
    TreeLines out;
    // x is the middle of this level's indentation column, and y is the row's vertical middle: left
    // 40 and indentation 16 give x 48.
    int x = in.left + in.indentation / 2;
    const int y = in.top + (in.bottom - in.top) / 2;
    const int r = in.buttonRadius;
    // With a button, the horizontal line starts at the circle's right edge rather than its centre.
    out.lines << QLine(in.hasChildren ? x + r : x, y, in.left + in.indentation + r, y);
    // Runs one pixel past the top, so it joins the line of the row above.
    out.lines << QLine(x, y, x, in.top - 1);
    if (in.nextVisibleOnSameLevel || in.hasNextSibling)
        out.lines << QLine(x, y, x, in.bottom + 1);
    if (in.hasChildren) {
        out.button = true;
        out.buttonCircle = QRect(QPoint(x - r, y - r), QPoint(x + r, y + r));
        out.buttonSign << QLine(x - SignHalfLength, y, x + SignHalfLength, y);
        if (!in.expanded)
            out.buttonSign << QLine(x, y - SignHalfLength, x, y + SignHalfLength);
    }
    // Each entry moves one indentation to the left, so the list runs from the nearest parent
    // outwards: with x 48, the first entry draws at 32.
    for (bool hasNext : in.ancestorsHaveNextSibling) {
        x -= in.indentation;
        if (hasNext)
            out.lines << QLine(x, in.top, x, in.bottom);
    }
    return out;
}

int NodeNameLeft(int imageLeft, int leftBearing)
{
    // A negative left bearing means the first letter overhangs its start, so the name moves right
    // by that overhang: a bearing of -2 adds 2.
    return imageLeft + NodeImageSide + NodeImageToName + std::max(0, -leftBearing);
}
