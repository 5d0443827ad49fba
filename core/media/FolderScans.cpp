#include "core/media/FolderScans.h"

#include "core/media/MediaFileTypes.h"
#include "core/uGeneralCommon.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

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

class TreeWalk {
public:
    TreeWalk(const QString& mask, TFileDataList& list) : mask_(MaskExpression(mask)), list_(list) {}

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
        for (const QFileInfo& entry : ListFolder(folder, QDir::Dirs)) {
            if (!entry.isSymLink())
                Walk(WithSlash(folder + entry.fileName()));
        }
    }

private:
    QRegularExpression mask_;
    TFileDataList& list_;
    QSet<QString> visited_;
};

} // namespace

int ScanFolderFiles(const QString& folder, TFileDataList& list)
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
    return count;
}

void ScanFolderTree(const QString& folder, const QString& mask, TFileDataList& list)
{
    list.clear();
    const QString start = folder.isEmpty() ? QDir::currentPath() : folder;
    TreeWalk(mask, list).Walk(WithSlash(start));
}
