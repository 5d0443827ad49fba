#include "core/HandedOverFiles.h"

void HandedOverFiles::Add(const QString& path)
{
    files_.append(path);
    emit FileAdded(path);
}

QStringList HandedOverFiles::TakeAll()
{
    QStringList taken;
    taken.swap(files_);
    return taken;
}

HandedOverFiles* ChannelOneHandOvers()
{
    static HandedOverFiles files;
    return &files;
}
