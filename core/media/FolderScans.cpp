#include "core/media/FolderScans.h"

#include "core/media/MediaFileTypes.h"
#include "core/uGeneralCommon.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>

namespace {

bool LessByName(const QFileInfo& a, const QFileInfo& b)
{
    const int c = QString::compare(a.fileName(), b.fileName(), Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.fileName() < b.fileName();
}

// Entries of a folder, hidden ones included, sorted by name without regard to case.
QFileInfoList ListFolder(const QString& folder, QDir::Filters kind)
{
    QFileInfoList entries =
        QDir(folder).entryInfoList(kind | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(entries.begin(), entries.end(), LessByName);
    return entries;
}

QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Adds the file when it is an accepted media file whose information reads.
// True when it was accepted, read or not.
bool AddMediaFile(const QFileInfo& entry, const QString& folder, TFileDataList& list)
{
    const QString name = entry.fileName();
    if (!IsAcceptedMediaFile(name))
        return false;
    auto data = TOFileData::Create(name, JoinPath(folder, name), entry.size(), false);
    if (data->ReadInfo())
        list.push_back(std::move(data));
    return true;
}

// "*.*" matches every name, as it always has; other masks are Windows wildcards.
QRegularExpression MaskExpression(const QString& mask)
{
    if (mask.isEmpty() || mask == QLatin1String("*.*") || mask == QLatin1String("*"))
        return QRegularExpression(QStringLiteral(".*"), QRegularExpression::DotMatchesEverythingOption);
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask),
                              QRegularExpression::CaseInsensitiveOption);
}

// The entries of a folder that its listing left out because their names are
// not valid UTF-8: the accepted media files whose names match the mask and,
// when asked for, the subfolders (links to folders are never followed).
int CountLeftOutNames(const QString& folder, const QRegularExpression& mask, bool subfolders)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(folder).constData()), ::closedir);
    if (!dir)
        return 0;
    int count = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArrayView name(entry->d_name);
        if (name.isValidUtf8())
            continue;
        // The name as well as it reads, for its extension and the mask.
        const QString shown = QString::fromUtf8(name);
        struct stat info {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, 0) != 0)
            continue;
        if (S_ISREG(info.st_mode) && IsAcceptedMediaFile(shown) && mask.match(shown).hasMatch())
            ++count;
        else if (subfolders && S_ISDIR(info.st_mode)
                 && ::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
                 && S_ISDIR(info.st_mode))
            ++count;
    }
    return count;
}

void NoteLeftOutNames(const QString& folder, int count, std::vector<LeftOutNames>* leftOut)
{
    if (leftOut && count > 0)
        leftOut->push_back({folder, count});
}

class TreeWalk {
public:
    TreeWalk(const QString& mask, TFileDataList& list, std::vector<LeftOutNames>* leftOut)
        : mask_(MaskExpression(mask)), list_(list), leftOut_(leftOut)
    {}

    void Walk(const QString& folder)
    {
        // A folder reached twice (bind mounts, a loop in the tree) is walked once.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || visited_.contains(canonical))
            return;
        visited_.insert(canonical);
        for (const QFileInfo& entry : ListFolder(folder, QDir::Files)) {
            if (mask_.match(entry.fileName()).hasMatch())
                AddMediaFile(entry, folder, list_);
        }
        if (leftOut_)
            NoteLeftOutNames(folder, CountLeftOutNames(folder, mask_, true), leftOut_);
        for (const QFileInfo& entry : ListFolder(folder, QDir::Dirs)) {
            if (!entry.isSymLink())
                Walk(WithSlash(folder + entry.fileName()));
        }
    }

private:
    QRegularExpression mask_;
    TFileDataList& list_;
    std::vector<LeftOutNames>* leftOut_;
    QSet<QString> visited_;
};

} // namespace

int ScanFolderFiles(const QString& folder, TFileDataList& list, std::vector<LeftOutNames>* leftOut)
{
    list.clear();
    const QString base = WithSlash(folder);
    if (!IsDriveReady(base) || !QFileInfo(base).isDir())
        return 0;
    int count = 0;
    for (const QFileInfo& entry : ListFolder(base, QDir::Files)) {
        if (AddMediaFile(entry, base, list))
            ++count;
    }
    if (leftOut)
        NoteLeftOutNames(base, CountLeftOutNames(base, MaskExpression(QString()), false), leftOut);
    return count;
}

void ScanFolderTree(const QString& folder, const QString& mask, TFileDataList& list, std::vector<LeftOutNames>* leftOut)
{
    list.clear();
    const QString start = folder.isEmpty() ? QDir::currentPath() : folder;
    TreeWalk(mask, list, leftOut).Walk(WithSlash(start));
}
