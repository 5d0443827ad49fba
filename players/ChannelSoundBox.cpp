#include "players/ChannelSoundBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
ChannelSoundBox::ScopeDrawer& Drawer()
{
    static ChannelSoundBox::ScopeDrawer drawer;
    return drawer;
}
} // namespace

ChannelSoundBox::ChannelSoundBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(60, 40);
}

void ChannelSoundBox::SetScopeDrawer(ScopeDrawer drawer)
{
    Drawer() = std::move(drawer);
}

void ChannelSoundBox::ShowScope(int scopeMode, const QByteArray& data)
{
    scopeMode_ = scopeMode;
    data_ = data;
    update();
}

void ChannelSoundBox::Clear()
{
    data_.clear();
    update();
}

void ChannelSoundBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!data_.isEmpty() && Drawer())
        Drawer()(painter, rect(), scopeMode_, data_);
}

void ChannelSoundBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Clicked();
    QWidget::mousePressEvent(event);
}
