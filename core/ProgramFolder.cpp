/*
 * Finds the folder the program's files are looked up in and resolves paths against it. AppFolder
 * prefers a folder named by an environment variable, else the executable's folder, and always ends
 * it in "/", which lets ResolveProgramPath join a relative path by plain concatenation.
 */
#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString ExecutableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists, the kernel still knows where we run from.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

} // namespace

QString AppFolder()
{
    const QString overridden = qEnvironmentVariable("ZELMAR_HOME");
    if (!overridden.isEmpty())
        return WithTrailingSlash(QDir(overridden).absolutePath());
    return WithTrailingSlash(ExecutableFolder());
}

QString ResolveProgramPath(const QString& path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return AppFolder() + path;
}

QString ProgramFilePath()
{
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return target.isEmpty() ? QCoreApplication::applicationFilePath() : target;
}
