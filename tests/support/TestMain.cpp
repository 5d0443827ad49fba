// The main of every test executable: a QApplication on the offscreen platform,
// so tests of windows and of QtCore classes run alike without a display.
//
// ctest gives each test program its own home, XDG folders and the build's
// program and source folders. A test program started by hand (to filter or
// debug one test) gets the same from the build it belongs to, so it never
// reaches the developer's real home or settings; variables already set win.
#include "core/widgets/DesktopDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void SetDefault(const char* name, const QByteArray& value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

// What ctest's environment for this test program holds (cmake/ZelmarLibrary.cmake).
void SetBuildDefaults(const char* argv0)
{
    const bool startedByHand = qEnvironmentVariableIsEmpty("ZELMAR_TEST_PROGRAM_DIR");
    SetDefault("ZELMAR_TEST_PROGRAM_DIR", ZELMAR_TEST_DEFAULT_PROGRAM_DIR);
    SetDefault("ZELMAR_SOURCE_DIR", ZELMAR_TEST_DEFAULT_SOURCE_DIR);
    SetDefault("ZELMAR_SOUND_DEVICES", "none");
    if (!startedByHand)
        return;
    const QString home = QStringLiteral(ZELMAR_TEST_DEFAULT_BUILD_DIR "/testhome/") + QFileInfo(argv0).fileName();
    QDir().mkpath(home + "/config");
    QDir().mkpath(home + "/data");
    QDir().mkpath(home + "/cache");
    QDir().mkpath(home + "/runtime");
    QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray homeBytes = QFile::encodeName(home);
    qputenv("HOME", homeBytes);
    qputenv("XDG_CONFIG_HOME", homeBytes + "/config");
    qputenv("XDG_DATA_HOME", homeBytes + "/data");
    qputenv("XDG_CACHE_HOME", homeBytes + "/cache");
    qputenv("XDG_RUNTIME_DIR", homeBytes + "/runtime");
}

} // namespace

int main(int argc, char** argv)
{
    SetBuildDefaults(argv[0]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's own dialogs and boxes, as its start installs them; a test
    // answers them through its own handler or fakes in the program's hooks.
    InstallDesktopDialogs();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
