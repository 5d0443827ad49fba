/*
 * Starts xdg-open on a path without waiting for it. When the opener cannot start, or ends with a
 * failure, its captured output is turned into a sentence for the `failed` callback. The output is
 * gathered into a buffer shared by the process's signal handlers and kept to its last 16384 bytes.
 * DesktopOpenFailure reads that buffer only once the process has finished. The QProcess deletes
 * itself after it reports a start failure or finishes.
 */
#include "core/DesktopOpener.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

namespace {

const QString Opener = QStringLiteral("xdg-open");
// The end of the opener's output is enough to tell why it failed.
constexpr qsizetype KeptErrors = 16384;

} // namespace

QString DesktopOpenFailure(const QByteArray& errors, bool started)
{
    if (!started)
        return QStringLiteral("the desktop's opener %1 is not installed").arg(Opener);
    // "/usr/bin/xdg-open: 811: x-terminal-emulator: not found"
    static const QRegularExpression notFound(QStringLiteral(R"(([^\s:]+): not found\s*$)"));
    // The pattern takes the word just before ": not found" at a line's end, so the example above
    // yields x-terminal-emulator. Every other line replaces `last`, leaving the final complaint.
    QStringList missing;
    QString last;
    for (const QString& line : QString::fromLocal8Bit(errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = notFound.match(line);
        if (match.hasMatch())
            missing << match.captured(1);
        else
            last = line.trimmed();
    }
    // A program reported on several lines is named only once.
    missing.removeDuplicates();
    if (missing.size() == 1)
        return QStringLiteral("this machine has no %1").arg(missing.first());
    if (!missing.isEmpty())
        return QStringLiteral("this machine has none of %1").arg(missing.join(QStringLiteral(", ")));
    return last.isEmpty() ? QStringLiteral("the desktop has no program for it") : last;
}

void OpenWithDesktop(const QString& path, std::function<void(const QString& reason)> failed)
{
    // Not deleted while the program it started runs: a viewer left open when
    // this program ends goes on by itself.
    auto* opener = new QProcess;
    // Merging channels makes the opener's error output arrive through readyRead along with its
    // normal output.
    opener->setProcessChannelMode(QProcess::MergedChannels);
    auto errors = std::make_shared<QByteArray>();
    QObject::connect(opener, &QProcess::readyRead, opener, [opener, errors] {
        *errors += opener->readAll();
        // Only the tail is kept, because a long run of output ends with the reason it failed.
        if (errors->size() > KeptErrors)
            *errors = errors->right(KeptErrors);
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, failed](QProcess::ProcessError error) {
        // Other errors, such as a crash, are followed by finished, which reports them.
        if (error != QProcess::FailedToStart)
            return;
        failed(DesktopOpenFailure({}, false));
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, failed, errors](int exitCode, QProcess::ExitStatus status) {
                         *errors += opener->readAll();
                         if (status != QProcess::NormalExit || exitCode != 0)
                             failed(DesktopOpenFailure(*errors, true));
                         opener->deleteLater();
                     });
    opener->start(Opener, {path});
}
