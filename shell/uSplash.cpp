#include "shell/uSplash.h"

#include "shell/ProductPicture.h"
#include "shell/WindowBackground.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace {

const QSize SplashSize(480, 180);

} // namespace

TFSplash::TFSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), IZelmarLogoProfessional(new QLabel(this))
{
    setObjectName(QStringLiteral("FSplash"));
    IZelmarLogoProfessional->setObjectName(QStringLiteral("IZelmarLogoProfessional"));
    IZelmarLogoProfessional->setPixmap(QPixmap::fromImage(ProductPicture(SplashSize)));
    IZelmarLogoProfessional->setGeometry(QRect(QPoint(0, 0), SplashSize));
    IZelmarLogoProfessional->setVisible(false);
    setFixedSize(SplashSize);
}

void TFSplash::ShowSplash()
{
    IZelmarLogoProfessional->setVisible(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The start-up keeps the event loop busy while the splash shows: the
    // picture is the window's own background, there from the moment it appears.
    SetBackgroundBeforeShowing(this, IZelmarLogoProfessional->pixmap().toImage());
    show();
    repaint();
}
