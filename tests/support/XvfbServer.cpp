/*
 * Starts a private Xvfb server with openbox on it as child processes, and runs this test program
 * or xdotool on that display. XvfbServer learns its display number from what Xvfb writes on its
 * standard output. WindowManager needs a started server and waits until X11Desktop sees a manager
 * on it. RunOnOwnDesktop builds the two in that order, reruns the filtered tests with the server's
 * environment and echoes their output.
 */
#include "tests/support/XvfbServer.h"

#include "tests/support/TestSupport.h"
#include "tests/support/X11Desktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>
#include <iostream>

namespace {

// One bound for each wait: a process starting, the display number, the manager's announcement.
constexpr int StartLimitMs = 30000;

} // namespace

XvfbServer::XvfbServer(const QSize& screen)
{
    // The server writes its display number on its output once it accepts clients.
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    // With -displayfd 1 the server picks a free display and writes its number to descriptor 1, its
    // standard output; a 1024x768 screen becomes "1024x768x24".
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
    // On failure display_ stays empty, so Started() is false.
    if (!server_.waitForStarted(StartLimitMs))
        return;
    QByteArray output;
    const QDeadlineTimer deadline(StartLimitMs);
    // Reads until a whole line came, the server exited or the deadline passed.
    while (!output.contains('\n') && !deadline.hasExpired() && server_.state() == QProcess::Running) {
        // At least 1 ms, so the wait never gets a value Qt reads as waiting forever.
        server_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += server_.readAllStandardOutput();
    }
    bool ok = false;
    // Output "5\n" gives ":5"; output that is not a number leaves the display empty.
    const int number = output.trimmed().toInt(&ok);
    if (ok)
        display_ = QStringLiteral(":") + QString::number(number);
}

XvfbServer::~XvfbServer()
{
    EndProcess(server_);
}

QProcessEnvironment XvfbServer::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing WAYLAND_DISPLAY keeps what runs with this environment off the host's Wayland
    // display.
    environment.insert(QStringLiteral("DISPLAY"), display_);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

WindowManager::WindowManager(const XvfbServer& server)
{
    // With no display, running_ stays false.
    if (!server.Started())
        return;
    manager_.setProcessEnvironment(server.Environment());
    // Its complaints about a desktop without menus or themes are of no interest.
    manager_.setStandardOutputFile(QProcess::nullDevice());
    manager_.setStandardErrorFile(QProcess::nullDevice());
    manager_.start(QStringLiteral("openbox"), {});
    if (!manager_.waitForStarted(StartLimitMs))
        return;
    // It manages the display once it announces itself on the root window.
    const X11Desktop desktop(server.Display());
    const QDeadlineTimer deadline(StartLimitMs);
    // Polls every 20 ms; if the desktop did not open or openbox exited, running_ stays false.
    while (desktop.Open() && !deadline.hasExpired() && manager_.state() == QProcess::Running) {
        if (desktop.ManagerRunning()) {
            running_ = true;
            return;
        }
        QThread::msleep(20);
    }
}

WindowManager::~WindowManager()
{
    EndProcess(manager_);
}

QString MissingDesktopTool()
{
    // The first one missing is named, Xvfb before openbox.
    for (const QString& tool : {QStringLiteral("Xvfb"), QStringLiteral("openbox")})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool;
    return {};
}

QString RunOnOwnDesktop(const QSize& screen, const QString& filter, const QProcessEnvironment& additions)
{
    // Locals end in reverse, so openbox ends before the server it runs on.
    XvfbServer server(screen);
    if (!server.Started())
        return QStringLiteral("Xvfb did not start");
    WindowManager manager(server);
    if (!manager.Running())
        return QStringLiteral("openbox did not start");
    QProcessEnvironment environment = server.Environment();
    // Variables in additions replace those of the same name.
    environment.insert(additions);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    if (!run.waitForStarted())
        return QStringLiteral("the run did not start");
    // Waits without limit; merged output is read only after the run ends.
    run.waitForFinished(-1);
    std::cout << run.readAll().constData();
    // A crash or a nonzero exit makes the run a failure.
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return QStringLiteral("see the run's output above");
    return {};
}

bool RunXdotool(const XvfbServer& server, const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.setProcessEnvironment(server.Environment());
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForStarted(10000))
        return false;
    xdotool.waitForFinished(30000);
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}
