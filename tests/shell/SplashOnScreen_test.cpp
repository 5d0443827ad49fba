// The splash on a virtual X display with a real window manager: from the
// moment it appears it shows its picture, although the start-up keeps the
// program's event loop busy all the while it stands.

#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"
#include "tests/support/X11FirstPicture.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

constexpr int LimitMs = 30000;
const QSize SplashSize(480, 180);

// True once a window manager has announced itself on the display's root window.
bool Managed(const XvfbServer& server)
{
    const QDeadlineTimer deadline(LimitMs);
    while (!deadline.hasExpired()) {
        QProcess xprop;
        xprop.setProcessEnvironment(server.Environment());
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (xprop.waitForFinished(LimitMs) && xprop.readAllStandardOutput().contains("window id"))
            return true;
        QThread::msleep(50);
    }
    return false;
}

TEST(SplashOnScreen, TheSplashShowsItsPictureTheMomentItAppears)
{
    XvfbServer server;
    ASSERT_TRUE(server.Started()) << "Xvfb is installed by scripts/setup-deps.sh";
    QProcess manager;
    manager.setProcessEnvironment(server.Environment());
    manager.start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(manager.waitForStarted(LimitMs) && Managed(server)) << "openbox: scripts/setup-deps.sh";

    QTemporaryDir home;
    QTemporaryDir runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    startup::WriteSilentSettings(home.path());

    QProcess program;
    program.setProcessEnvironment(startup::ProgramEnvironment(server.Environment(), home.path(), runtime.path()));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const std::optional<QImage> splash = FirstPictureOfWindow(server.Display(), SplashSize, LimitMs,
                                                              [&] { program.start(startup::BuiltProgramPath(), {}); });
    EndProcess(program);
    EndProcess(manager);

    ASSERT_TRUE(splash.has_value()) << "the splash never showed";
    // The picture has the product's name in colour on black: a blank window has no colour at all.
    int coloured = 0;
    for (int y = 0; y < splash->height(); ++y)
        for (int x = 0; x < splash->width(); ++x)
            coloured += qGray(splash->pixel(x, y)) > 64 ? 1 : 0;
    EXPECT_GT(coloured, splash->width() * splash->height() / 50) << "the splash appeared blank";
}

} // namespace
