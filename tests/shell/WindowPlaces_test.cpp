// The program itself on a virtual X display with a real window manager: a
// window moved, saved at the end and restored at the next start comes back to
// the same frame position, start after start, however late the window manager
// frames it.

#include "core/IniFile.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

namespace {

constexpr int LimitMs = 30000;
const QString SettingsTitle = QStringLiteral("^Zelmar Professional$");

QString ProgramDir()
{
    return qEnvironmentVariable("ZELMAR_TEST_PROGRAM_DIR");
}

// Polls done() every 50 ms until it holds or the limit passes.
bool Eventually(const std::function<bool()>& done, int limitMs = LimitMs)
{
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// A virtual X server on a display number of its own, with openbox managing
// it once told to start.
class Desktop {
public:
    Desktop()
    {
        server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        if (!server_.waitForStarted(LimitMs))
            return;
        QByteArray out;
        Eventually([&] {
            server_.waitForReadyRead(50);
            out += server_.readAllStandardOutput();
            return out.contains('\n') || server_.state() != QProcess::Running;
        });
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!ok)
            return;
        display_ = ":" + QString::number(number);
    }
    // Starts the window manager, which takes the windows already on the screen
    // in; false when it did not come up.
    bool StartManager()
    {
        manager_.setProcessEnvironment(Environment());
        manager_.start("openbox", {});
        // The window manager is there once it announces itself on the root window.
        managed_ = manager_.waitForStarted(LimitMs) && Eventually([this] {
                       return Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).value_or("").contains("window id");
                   });
        return managed_;
    }
    ~Desktop()
    {
        for (QProcess* p : {&manager_, &server_}) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }

    bool Ready() const { return managed_; }
    bool HasDisplay() const { return !display_.isEmpty(); }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("DISPLAY", display_);
        e.insert("QT_QPA_PLATFORM", "xcb");
        e.remove("WAYLAND_DISPLAY");
        return e;
    }
    // The program's output when it ran on the display and ended well.
    std::optional<QByteArray> Run(const QString& program, const QStringList& arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.start(program, arguments);
        if (!p.waitForStarted(LimitMs) || !p.waitForFinished(LimitMs) || p.exitCode() != 0)
            return std::nullopt;
        return p.readAllStandardOutput();
    }
    // The visible top-level window of that title (not a message box standing
    // over it), empty when there is none.
    QString WindowNamed(const QString& titlePattern) const
    {
        const QStringList windows =
            QString::fromLatin1(
                Run("xdotool", {"search", "--onlyvisible", "--name", titlePattern}).value_or("").trimmed())
                .split('\n', Qt::SkipEmptyParts);
        for (const QString& window : windows)
            if (!Run("xprop", {"-id", window, "WM_TRANSIENT_FOR"}).value_or("").contains("window id"))
                return window;
        return {};
    }
    // The window manager has taken the window in: it says how wide its frame
    // is. Before that the window stands on the screen unframed, where its own
    // place reads as its frame's.
    bool Framed(const QString& window) const
    {
        return Run("xprop", {"-id", window, "_NET_FRAME_EXTENTS"}).value_or("").contains("=");
    }
    // Where the window manager's frame round the window stands: the window's
    // place on the screen less its place inside the frame.
    std::optional<QPoint> FrameOf(const QString& window) const
    {
        const QString info = QString::fromLatin1(Run("xwininfo", {"-id", window}).value_or(""));
        auto value = [&](const char* label) {
            const QRegularExpressionMatch m =
                QRegularExpression(QString::fromLatin1(label) + ":\\s+(-?\\d+)").match(info);
            return m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt;
        };
        const auto ax = value("Absolute upper-left X"), ay = value("Absolute upper-left Y");
        const auto rx = value("Relative upper-left X"), ry = value("Relative upper-left Y");
        if (!ax || !ay || !rx || !ry)
            return std::nullopt;
        return QPoint(*ax - *rx, *ay - *ry);
    }

private:
    QProcess server_;
    QProcess manager_;
    QString display_;
    bool managed_ = false;
};

class WindowPlacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && runtime.isValid());
        for (const char* file : {"accids.txt", "forecasts.txt"})
            QFile::copy(ProgramDir() + "/" + file, home.filePath(file));
        // The station without logins: the settings window shows at once.
        QFile noLogin(home.filePath("nologin.txt"));
        ASSERT_TRUE(noLogin.open(QIODevice::WriteOnly));
        IniFile settings(SettingsFile());
        for (const char* player : {"channel1", "channel2", "channel3", "PFL"})
            settings.WriteString(player, "device_out", "No sound");
        settings.WriteString("main", "firstinstall", "0");
        const std::pair<const char*, const char*> places[] = {
            {"left", "200"}, {"top", "150"}, {"width", "500"}, {"height", "400"}, {"visible", "1"}};
        for (const auto& [key, value] : places)
            settings.WriteString("main", key, value);
        for (const char* hidden : {"channel1", "channel2", "channel3", "Clock", "Logo"})
            settings.WriteString(hidden, "visible", "0");
        ASSERT_TRUE(settings.UpdateFile());
    }

    QString SettingsFile() const { return home.filePath("Zelmarprof.ini"); }
    QPoint Saved() const
    {
        const IniFile settings(SettingsFile());
        return {settings.ReadInteger("main", "left", -1), settings.ReadInteger("main", "top", -1)};
    }

    // Starts the program, waits for its settings window to be shown, lets
    // `act` work on it (given the window), then ends the program as the
    // desktop does at log-out, which saves the settings. Without a window
    // manager yet, one starts seconds after the program placed its windows,
    // as on a machine too loaded to run it at once.
    void RunProgram(const std::function<void(const QString& window)>& act)
    {
        QProcess program;
        QProcessEnvironment environment = desktop.Environment();
        environment.insert("ZELMAR_HOME", home.path());
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("ZELMAR_MIXER", "none");
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(ProgramDir() + "/zelmarprof", {});
        ASSERT_TRUE(program.waitForStarted(LimitMs));
        QString window;
        ASSERT_TRUE(Eventually([&] { return !(window = desktop.WindowNamed(SettingsTitle)).isEmpty(); }))
            << "the settings window never showed";
        if (!desktop.Ready()) {
            QThread::msleep(4000);
            ASSERT_TRUE(desktop.StartManager()) << "openbox is installed by scripts/setup-deps.sh";
        }
        act(window);
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(LimitMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    }

    // The window manager has framed the window, and its frame stands at `place`
    // (and stays there past the program's own settling).
    void ExpectFrameAt(const QString& window, const QPoint& place)
    {
        std::optional<QPoint> frame;
        EXPECT_TRUE(Eventually([&] { return desktop.Framed(window) && (frame = desktop.FrameOf(window)) == place; }))
            << "the frame stands at " << (frame ? frame->x() : -1) << "," << (frame ? frame->y() : -1) << " instead of "
            << place.x() << "," << place.y();
    }

    Desktop desktop;
    QTemporaryDir home;
    QTemporaryDir runtime;
};

TEST_F(WindowPlacesTest, AMovedWindowComesBackToItsFramePositionAtEveryStart)
{
    ASSERT_TRUE(desktop.HasDisplay()) << "Xvfb is installed by scripts/setup-deps.sh";

    QPoint moved;
    RunProgram([&](const QString& window) {
        ExpectFrameAt(window, QPoint(200, 150));
        ASSERT_TRUE(desktop.Run("xdotool", {"windowmove", window, "340", "260"}).has_value());
        std::optional<QPoint> frame;
        ASSERT_TRUE(Eventually([&] {
            frame = desktop.FrameOf(window);
            return frame && *frame != QPoint(200, 150);
        }));
        moved = *frame;
    });
    EXPECT_EQ(Saved(), moved) << "the save keeps the frame's position";

    for (int start = 2; start <= 6; ++start) {
        RunProgram([&](const QString& window) { ExpectFrameAt(window, moved); });
        EXPECT_EQ(Saved(), moved) << "start " << start;
    }
}

} // namespace
