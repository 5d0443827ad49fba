#include "tests/support/XvfbServer.h"

#include "tests/support/TestSupport.h"

#include <QDeadlineTimer>

namespace {

constexpr int StartLimitMs = 30000;

} // namespace

XvfbServer::XvfbServer()
{
    // The server writes its display number on its output once it accepts clients.
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start(
        QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
         QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24")});
    if (!server_.waitForStarted(StartLimitMs))
        return;
    QByteArray output;
    const QDeadlineTimer deadline(StartLimitMs);
    while (!output.contains('\n') && !deadline.hasExpired() && server_.state() == QProcess::Running) {
        server_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += server_.readAllStandardOutput();
    }
    bool ok = false;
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
    environment.insert(QStringLiteral("DISPLAY"), display_);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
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
