#include "core/WindowFrames.h"

#include <QLayout>
#include <QWidget>

void MoveFrameTo(QWidget* window, const QPoint& frameTopLeft)
{
    if (!window)
        return;
    window->move(frameTopLeft);
}

void SetFrameGeometry(QWidget* window, const QRect& frame)
{
    if (!window)
        return;
    // A layout keeps its window at least as large as its controls want; the
    // program's arrangements size a window to its place all the same, and
    // the controls make do with the room there is.
    if (QLayout* layout = window->layout())
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    window->setMinimumSize(0, 0);
    const QSize frameExtra = window->frameGeometry().size() - window->size();
    window->resize((frame.size() - frameExtra).expandedTo(QSize(1, 1)));
    MoveFrameTo(window, frame.topLeft());
}
