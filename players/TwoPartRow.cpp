/*
 * Holds two part widgets in a grid: the first in column 0 with all the stretch, the second
 * right-aligned either in column 1 or in row 1 under the first. Arrange compares the row's width
 * with both parts' minimum widths and moves the second part only when the wrapped state flips.
 */
#include "players/TwoPartRow.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <algorithm>

namespace {

QHBoxLayout* PartLayout(QWidget* part)
{
    auto* layout = new QHBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

TwoPartRow::TwoPartRow(QWidget* parent)
    : QWidget(parent), grid_(new QGridLayout(this)), firstPart_(new QWidget(this)), secondPart_(new QWidget(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    first_ = PartLayout(firstPart_);
    second_ = PartLayout(secondPart_);
    grid_->addWidget(firstPart_, 0, 0);
    grid_->addWidget(secondPart_, 0, 1, Qt::AlignRight);
    grid_->setColumnStretch(0, 1);
}

// Looked at again whenever the row's width or a caption's length changes.
bool TwoPartRow::event(QEvent* event)
{
    // The base class handles the event first, so after a resize width() is already new when
    // Arrange reads it.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        Arrange();
    return handled;
}

QSize TwoPartRow::minimumSizeHint() const
{
    const QSize first = firstPart_->minimumSizeHint();
    const QSize second = secondPart_->minimumSizeHint();
    const int height = wrapped_ ? first.height() + grid_->verticalSpacing() + second.height()
                                : std::max(first.height(), second.height());
    return QSize(std::max(first.width(), second.width()), height);
}

void TwoPartRow::Arrange()
{
    const int oneLine =
        firstPart_->minimumSizeHint().width() + grid_->horizontalSpacing() + secondPart_->minimumSizeHint().width();
    // E.g. parts 200 and 120 wide with spacing 6 need 326; at a width of 300 the second part goes
    // below.
    const bool wrap = width() < oneLine;
    if (wrap == wrapped_)
        return;
    wrapped_ = wrap;
    grid_->removeWidget(secondPart_);
    if (wrap)
        grid_->addWidget(secondPart_, 1, 0, Qt::AlignRight);
    else
        grid_->addWidget(secondPart_, 0, 1, Qt::AlignRight);
    // Laid out again at once: the parts never stay squeezed meanwhile.
    grid_->activate();
    // The minimum height changed with the wrap, so the parent layout has to ask for it again.
    updateGeometry();
}
