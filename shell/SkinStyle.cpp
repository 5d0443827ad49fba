#include "shell/SkinStyle.h"

#include "core/TextFiles.h"

#include <QApplication>
#include <QFileInfo>

void SkinStyle::SetFileName(const QString& fileName)
{
    fileName_ = fileName;
    if (active_)
        active_ = Apply();
}

bool SkinStyle::Activate()
{
    active_ = Apply();
    return active_;
}

bool SkinStyle::Apply()
{
    QString sheet;
    const bool read = QFileInfo(fileName_).isFile() && ReadTextFile(fileName_, sheet);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setStyleSheet(read ? sheet : QString());
    return read;
}
