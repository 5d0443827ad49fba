/*
 * Shows one centred line of bold dark red text in a small always-on-top box, which the folders
 * window uses to report loading progress. Its fixed size is 360 by 38 pixels, and it opens centred
 * on the primary screen.
 */
#include "library/uMessage.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 360;
constexpr int ClientHeight = 38;
constexpr int TextPixels = 13;

} // namespace

TFMessage::TFMessage(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FMessage"));
    // A fixed size gives rect() its final size, so the centring below is exact.
    setFixedSize(ClientWidth, ClientHeight);
    PMensaje = new QLabel(this);
    PMensaje->setObjectName(QStringLiteral("PMensaje"));
    PMensaje->setAlignment(Qt::AlignCenter);
    PMensaje->setFrameShape(QFrame::Panel);
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(TextPixels);
    font.setBold(true);
    PMensaje->setFont(font);
    PMensaje->setStyleSheet(QStringLiteral("color: #800000;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PMensaje);
    // Centred in the primary screen's available area; with no screen it stays where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFMessage::~TFMessage() = default;

void TFMessage::SetMessage(const QString& text)
{
    PMensaje->setText(text);
}

QString TFMessage::Message() const
{
    return PMensaje->text();
}
