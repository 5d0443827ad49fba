// The emergency key end to end: the built program runs on an X server of the
// test's own, with a jingle tab in its settings, while a window of another
// program holds the keyboard focus. Ctrl+F12 typed there plays the first
// jingle on channel 1 and the day's log tells of it; F12 alone does nothing.

#include "core/IniFile.h"
#include "core/LogEvents.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"
#include "tests/support/X11FocusWindow.h"
#include "tests/support/XvfbServer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class EmergencyKeyProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(startup::BuiltProgramPath()).isExecutable()) << qPrintable(startup::BuiltProgramPath());
        ASSERT_TRUE(server.Started()) << "Xvfb did not start";
        ASSERT_TRUE(home.isValid() && runtime.isValid());
        jingle = home.filePath("jingles/jingle.wav");
        ASSERT_TRUE(QDir().mkpath(home.filePath("jingles")));
        ASSERT_TRUE(MakeTone(jingle, 3, 44100, 2, 1320.0, {"-b", "16"}));
        WriteSettings();
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ZELMAR_SOURCE_DIR") + "/data/program/english.lng",
                                home.filePath("english.lng")));
    }

    void TearDown() override { EndProcess(program); }

    // Every player on the silent device, so the program never opens a sound
    // card; the log writes complex lines too; the jingle tab is the first tab.
    void WriteSettings()
    {
        startup::WriteSilentSettings(home.path());
        IniFile settings(home.filePath("Zelmarprof.ini"));
        settings.WriteInteger("log", "level", 2);
        settings.WriteBool("main", "firstinstall", false);
        settings.WriteString("main", "language", "english");
        settings.WriteString("Folder0", "name", "JINGLES");
        settings.WriteString("FolderDirs0", home.filePath("jingles"), QString());
        ASSERT_TRUE(settings.UpdateFile());
    }

    void Start()
    {
        QProcessEnvironment environment = server.Environment();
        environment.insert("ZELMAR_HOME", home.path());
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("QT_LOGGING_RULES", "zelmar.library=true");
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(startup::BuiltProgramPath(), {});
        ASSERT_TRUE(program.waitForStarted());
    }

    QString Diagnostics()
    {
        diagnostics += QString::fromLocal8Bit(program.readAllStandardError());
        return diagnostics;
    }

    QString LogText() const
    {
        QString all;
        for (const QFileInfo& file : QDir(home.filePath("logs")).entryInfoList({"*.log"}, QDir::Files)) {
            QFile f(file.filePath());
            if (f.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(f.readAll());
        }
        return all;
    }

    XvfbServer server;
    QTemporaryDir home;
    QTemporaryDir runtime;
    QProcess program;
    QString jingle;
    QString diagnostics;
};

} // namespace

TEST_F(EmergencyKeyProgram, CtrlF12InAnotherProgramPlaysTheFirstJingleOnChannelOne)
{
    X11FocusWindow focus(server.Display());
    ASSERT_TRUE(focus.Open());
    Start();
    // Ready once the key is watched and the jingle tab has its files.
    ASSERT_TRUE(RunEventsUntil([&] {
        return Diagnostics().contains("emergency key is watched") && Diagnostics().contains("jingles");
    })) << qPrintable(Diagnostics());

    // The other program has the keyboard; F12 alone first, then the key.
    focus.TakeFocus();
    ASSERT_TRUE(focus.HasFocus());
    ASSERT_TRUE(RunXdotool(server, {"key", "F12"}));
    ASSERT_TRUE(RunXdotool(server, {"key", "ctrl+F12"}));
    const QString started = " " + LogEvents::FileStarted(1).ValuesText() + " ";
    ASSERT_TRUE(RunEventsUntil([&] { return LogText().contains(started + jingle + " ("); }))
        << qPrintable(LogText()) << qPrintable(Diagnostics());

    const QString log = LogText();
    EXPECT_EQ(log.count("Emergency key pressed (Ctrl+F12)"), 1);
    EXPECT_TRUE(log.contains(" " + LogEvents::HotKeyPressed().ValuesText() + " Emergency key pressed (Ctrl+F12)"));
    EXPECT_EQ(log.count(started), 1);
    // The focused program kept its keys.
    focus.ReadEvents();
    EXPECT_EQ(focus.F12Presses(), 2);
    EXPECT_EQ(focus.F12Releases(), 2);
    EXPECT_EQ(program.state(), QProcess::Running);
}
