#include "shell/uSplash.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TFSplash::TFSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), LTitle(new QLabel(this))
{
    setObjectName(QStringLiteral("FSplash"));
    LTitle->setObjectName(QStringLiteral("LTitle"));
    LTitle->setText(QStringLiteral("Zelmar Professional"));
    LTitle->setAlignment(Qt::AlignCenter);
    QFont font = LTitle->font();
    font.setPointSize(font.pointSize() * 2);
    font.setBold(true);
    LTitle->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 32, 48, 32);
    layout->addWidget(LTitle);
}

void TFSplash::ShowSplash()
{
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    repaint();
}
