#include "plugins/dsp_sc/StreamWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

StreamWindow::StreamWindow(const QString& title, std::function<QString()> status, std::function<void()> configure,
                           QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), status_(std::move(status))
{
    setObjectName(QStringLiteral("StreamWindow"));
    setWindowTitle(title);
    line_ = new QLabel;
    line_->setObjectName(QStringLiteral("Status"));
    line_->setTextFormat(Qt::PlainText);
    line_->setWordWrap(true);
    auto* settings = new QPushButton(QStringLiteral("Settings..."));
    settings->setObjectName(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(line_);
    layout->addWidget(settings);
    connect(settings, &QPushButton::clicked, this, std::move(configure));
    refresh_ = new QTimer(this);
    connect(refresh_, &QTimer::timeout, this, [this] { line_->setText(status_()); });
    refresh_->start(500);
    line_->setText(status_());
    resize(260, 100);
}

void StreamWindow::PlaceDialog(QWidget* dialog) const
{
    const QScreen* screen = this->screen();
    if (!isVisible() || !screen)
        return;
    dialog->adjustSize();
    const QRect area = screen->availableGeometry();
    const QRect over = frameGeometry();
    const QSize size = dialog->size();
    dialog->move(std::clamp(over.center().x() - size.width() / 2, area.left(),
                            std::max(area.left(), area.right() + 1 - size.width())),
                 std::clamp(over.top(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
}

// At its first show it stands beside its owner, level with its top, on the
// side with more room, so it hides nothing of the player it streams; without
// a shown owner it stands in the middle of the screen. Placed before it is
// first shown, its frame's corner goes where it is moved to. The settings
// dialog opens over it.
void StreamWindow::ShowBesideOwner()
{
    // An owner in the middle of its first show (a player opens its plug-in
    // then) is mapped after it returns: this window waits for it, so the
    // window manager knows its owner and stacks it above it, not under.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner && owner->isVisible() && owner->windowHandle() && !owner->windowHandle()->isVisible()) {
        QTimer::singleShot(0, this, &StreamWindow::ShowBesideOwner);
        return;
    }
    if (!placed_) {
        placed_ = true;
        PlaceBesideOwner();
    }
    show();
}

void StreamWindow::PlaceBesideOwner()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    if (!owner || !owner->isVisible()) {
        move(area.center() - rect().center());
        return;
    }
    // The window manager frames this window as it framed the owner (once it has).
    const QRect ownerFrame = owner->frameGeometry();
    const QSize frame = size() + ownerFrame.size() - owner->size();
    const bool left = ownerFrame.left() - area.left() > area.right() - ownerFrame.right();
    const int x = left ? ownerFrame.left() - frame.width() : ownerFrame.right() + 1;
    move(std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
         std::clamp(ownerFrame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
}
