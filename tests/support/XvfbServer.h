#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>

// A virtual X server of the test's own (Xvfb), started on a display number
// the server picks itself, so tests running side by side never share one.
// It ends with the object.
class XvfbServer {
public:
    explicit XvfbServer(const QSize& screen = QSize(1024, 768));
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // False when the server did not come up (Xvfb missing, or no display number in time).
    bool Started() const { return !display_.isEmpty(); }
    // The display name, ":N".
    const QString& Display() const { return display_; }
    // The environment of a program that runs on this display: the test's own
    // with DISPLAY set and the Qt platform on X11.
    QProcessEnvironment Environment() const;

private:
    QProcess server_;
    QString display_;
};

// A window manager (openbox) on the server's display, as an operator's
// desktop has one: it frames, places and stacks the windows. It ends with
// the object.
class WindowManager {
public:
    explicit WindowManager(const XvfbServer& server);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // False when it did not start or never announced itself on the display.
    bool Running() const { return running_; }

private:
    QProcess manager_;
    bool running_ = false;
};

// The tool a desktop of the test's own needs and the machine lacks ("Xvfb",
// "openbox"); empty when it has both.
QString MissingDesktopTool();

// Runs this test program again on a desktop of its own (Xvfb with openbox, at
// `screen`) with only the tests of `filter`, its environment the test's own
// with `additions`; what the run printed is printed here. Empty when the run
// passed, else why not.
QString RunOnOwnDesktop(const QSize& screen, const QString& filter, const QProcessEnvironment& additions);

// Runs xdotool on the display with the arguments; true when it ended well.
bool RunXdotool(const XvfbServer& server, const QStringList& arguments);
