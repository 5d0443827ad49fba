/*
 * Keeps the handed-over files in arrival order and signals each one as it arrives. TakeAll swaps
 * the list out, so each file is taken only once.
 */
#include "core/HandedOverFiles.h"

void HandedOverFiles::Add(const QString& path)
{
    Append({path, false});
}

void HandedOverFiles::Enqueue(const QString& path)
{
    Append({path, true});
}

void HandedOverFiles::Append(const HandedOverFile& file)
{
    files_.append(file);
    emit FileAdded(file.path);
}

QList<HandedOverFile> HandedOverFiles::TakeAll()
{
    QList<HandedOverFile> taken;
    taken.swap(files_);
    return taken;
}

HandedOverFiles* ChannelOneHandOvers()
{
    static HandedOverFiles files;
    return &files;
}
