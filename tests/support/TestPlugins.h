#pragma once

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QString>

// The program's own plug-ins as the build made them, copied into a test's program folder ("plugins/").
inline bool InstallBuiltPlugin(const TempProgramFolder& folder, const QString& fileName,
                               const QString& from = qEnvironmentVariable("ZELMAR_TEST_PROGRAM_DIR")
                                                     + QStringLiteral("/plugins"))
{
    folder.WriteFile(QStringLiteral("plugins/.keep"), {});
    const QString target = folder.FilePath(QStringLiteral("plugins/") + fileName);
    QFile::remove(target);
    return QFile::copy(from + QLatin1Char('/') + fileName, target);
}
