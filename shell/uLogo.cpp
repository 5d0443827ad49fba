/*
 * Shows the logo picture in a frameless, stay-on-top window. The picture sits in a label that
 * filters its own mouse presses. The first show reads the file name from the settings' "logo"
 * section, key "file", with the program folder's logo.bmp as the default, then calls LoadLogo. A
 * left press on the picture starts dragging the whole window.
 */
#include "shell/uLogo.h"

#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "core/uGeneralCommon.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "core/widgets/WindowControls.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {

QString DefaultLogo()
{
    return AppFolder() + QStringLiteral("logo.bmp");
}

} // namespace

TFLogo::TFLogo(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FLogo"));
    setWindowTitle(QStringLiteral("Logo"));
    Image1 = Named<QLabel>(QStringLiteral("Image1"), this);
    Image1->installEventFilter(this);
    resize(120, 60);
}

void TFLogo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!firstShow_)
        return;
    firstShow_ = false;
    // With no settings file loaded, the default picture is used.
    LogoFileName = SettingsIni ? SettingsIni->ReadString(QStringLiteral("logo"), QStringLiteral("file"), DefaultLogo())
                               : DefaultLogo();
    LoadLogo();
}

void TFLogo::LoadLogo()
{
    // A name that is not a regular file falls back to the default before the second check.
    if (!QFileInfo(LogoFileName).isFile())
        LogoFileName = DefaultLogo();
    // Only a regular file is read, so a pipe or a device never holds the window up.
    if (!QFileInfo(LogoFileName).isFile())
        return;
    QImageReader reader(LogoFileName);
    const QImage picture = reader.read();
    // A file that is not a picture leaves the label and size untouched.
    if (picture.isNull())
        return;
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->setGeometry(0, 0, picture.width(), picture.height());
    // A 300 by 100 picture gives a fixed 300 by 100 window that the operator cannot resize.
    setFixedSize(picture.size());
}

bool TFLogo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        StartFormDrag(this);
        // Returning true consumes the press, so the label never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
