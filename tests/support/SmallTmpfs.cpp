#include "tests/support/SmallTmpfs.h"

#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cerrno>
#include <vector>

namespace {

constexpr int kHelperRefused = 77;
constexpr const char* kFolderVariable = "ZELMAR_SMALL_TMPFS";

// Writes chunks of `size` until the file system takes no more of them; false on any failure but a full disk.
bool WriteUntilFull(int fd, std::size_t size)
{
    const std::vector<char> chunk(size, '\x55');
    for (;;) {
        const ssize_t written = ::write(fd, chunk.data(), chunk.size());
        if (written > 0)
            continue;
        if (written < 0 && errno == EINTR)
            continue;
        return written < 0 && (errno == ENOSPC || errno == EDQUOT);
    }
}

} // namespace

QString SmallTmpfsFolder()
{
    return qEnvironmentVariable(kFolderVariable);
}

void RunThisTestOnSmallTmpfs(qint64 bytes)
{
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFolderVariable), mountPoint.path());
    environment.insert(QStringLiteral("TMPDIR"), mountPoint.path());
    QProcess rerun;
    rerun.setProcessEnvironment(environment);
    rerun.setProcessChannelMode(QProcess::MergedChannels);
    rerun.start(QStringLiteral(ZELMAR_SMALL_TMPFS),
                {QStringLiteral("--size"), QString::number(bytes), QStringLiteral("--at"), mountPoint.path(),
                 QStringLiteral("--"), QCoreApplication::applicationFilePath(), CurrentTestFilter()});
    // Its first line says what it mounted, or why it could not.
    const QString line = FirstOutputLine(rerun);
    if (!line.startsWith(QLatin1String("small tmpfs: "))) {
        rerun.waitForFinished(10000);
        if (rerun.exitStatus() == QProcess::NormalExit && rerun.exitCode() == kHelperRefused)
            GTEST_SKIP() << "this machine lets no test mount a small file system: " << qPrintable(line);
        ADD_FAILURE() << "the small tmpfs helper failed: " << qPrintable(line) << qPrintable(rerun.errorString());
        return;
    }
    TakeVerdictOfRerun(rerun, QStringLiteral("on a small tmpfs"));
}

bool FillFileSystem(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder + QStringLiteral("/filler"));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Large chunks fill it fast; single bytes then fill the last block, which a chunk finds too small.
    const bool full = WriteUntilFull(fd, 64 * 1024) && WriteUntilFull(fd, 1);
    return ::close(fd) == 0 && full;
}
