// The desktop's file associations in a home of the test's own: the entry the
// program writes, the desktop's own check of it, and the default opener the
// desktop names afterwards.

#include "shell/DesktopAssociations.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// HOME and the XDG folders point into a temporary folder while it lives, for
// this process and the desktop tools it starts.
class ScopedDesktopHome {
public:
    ScopedDesktopHome()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP"})
            previous_.emplace_back(name, qgetenv(name));
        qputenv("HOME", Path("home").toUtf8());
        qputenv("XDG_DATA_HOME", Path("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
        // The desktop tools' generic way, whatever desktop the machine runs.
        qunsetenv("XDG_CURRENT_DESKTOP");
        for (const char* folder : {"home", "data", "config"})
            QDir().mkpath(Path(folder));
    }
    ~ScopedDesktopHome()
    {
        for (const auto& [name, value] : previous_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    QString Path(const QString& relative) const { return dir_.path() + "/" + relative; }
    QString Applications() const { return Path("data/applications"); }

private:
    QTemporaryDir dir_;
    std::vector<std::pair<const char*, QByteArray>> previous_;
};

QString DefaultOpener(const QString& mimeType)
{
    QString output;
    if (!RunTool("xdg-mime", {"query", "default", mimeType}, &output))
        return QString();
    return output.trimmed();
}

TEST(DesktopExecCommand, QuotesWordsByTheEntrysRules)
{
    const struct {
        QStringList command;
        const char* exec;
    } cases[] = {
        {{"/opt/zelmar/zelmarprof"}, "/opt/zelmar/zelmarprof"},
        {{"/opt/radio station/zelmarprof"}, "\"/opt/radio station/zelmarprof\""},
        {{"/opt/a$b`c\"d\\e/zelmarprof"}, "\"/opt/a\\\\$b\\\\`c\\\\\"d\\\\\\\\e/zelmarprof\""},
        {{"/opt/100%/zelmarprof"}, "/opt/100%%/zelmarprof"},
        {{"env", "ZELMAR_HOME=/srv/station 1/", "/opt/zelmar/zelmarprof"},
         "env \"ZELMAR_HOME=/srv/station 1/\" /opt/zelmar/zelmarprof"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopExecCommand(c.command), QString(c.exec)) << qPrintable(c.command.join(' '));
    EXPECT_FALSE(DesktopExecCommand({"/opt/line\nbreak/zelmarprof"}));
}

TEST(ProgramCommand, NamesTheProgramFolderWhenItWasChosen)
{
    EXPECT_EQ(ProgramCommand("/opt/zelmar/zelmarprof", ""), QStringList{"/opt/zelmar/zelmarprof"});
    EXPECT_EQ(ProgramCommand("/opt/zelmar/zelmarprof", "/srv/station/"),
              (QStringList{"env", "ZELMAR_HOME=/srv/station/", "/opt/zelmar/zelmarprof"}));
    // No desktop entry's program may hold an equals sign.
    EXPECT_EQ(ProgramCommand("/opt/a=b/zelmarprof", ""), (QStringList{"env", "/opt/a=b/zelmarprof"}));
}

TEST(DesktopAssociationsTest, TheEntryIsValidAndBecomesTheDefaultOpener)
{
    ScopedDesktopHome home;
    const DesktopAssociations associations(ProgramCommand("/opt/radio station/zelmarprof", "/srv/station 1/"),
                                           home.Applications());
    EXPECT_FALSE(associations.IsAssociated("audio/mpeg"));
    QString error;
    ASSERT_TRUE(associations.Register(&error)) << qPrintable(error);

    QString validation;
    EXPECT_TRUE(RunTool("desktop-file-validate", {associations.EntryPath()}, &validation)) << qPrintable(validation);
    EXPECT_TRUE(validation.trimmed().isEmpty()) << qPrintable(validation);
    QFile entry(associations.EntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    // Opening files and the "Enqueue in Zelmar" action both queue every file handed over, in one start.
    const QByteArray exec = "Exec=env \"ZELMAR_HOME=/srv/station 1/\" \"/opt/radio station/zelmarprof\" --enqueue %F\n";
    EXPECT_TRUE(text.contains("\nTerminal=false\n")) << text.constData();
    EXPECT_TRUE(text.contains("Comment=Plays music, jingles and programs on air\n" + exec)) << text.constData();
    EXPECT_TRUE(text.contains("\n[Desktop Action Enqueue]\nName=Enqueue in Zelmar\n" + exec)) << text.constData();

    for (const QString& type : AssociatedMimeTypes()) {
        EXPECT_EQ(DefaultOpener(type), DesktopEntryName) << qPrintable(type);
        EXPECT_TRUE(associations.IsAssociated(type)) << qPrintable(type);
    }
    // Nothing was written outside the user's own data and settings folders.
    EXPECT_TRUE(QDir(home.Path("home")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST(DesktopAssociationsTest, AnotherProgramOrAMovedProgramIsPutRightAtTheNextStart)
{
    ScopedDesktopHome home;
    // The desktop passes over an entry whose program is not there: this one is.
    const DesktopAssociations first(ProgramCommand(QCoreApplication::applicationFilePath(), ""), home.Applications());
    ASSERT_TRUE(first.Register());

    // Another player took MP3 files.
    QFile other(home.Applications() + "/otherplayer.desktop");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\nMimeType=audio/mpeg;\n");
    other.close();
    ASSERT_TRUE(RunTool("xdg-mime", {"default", "otherplayer.desktop", "audio/mpeg"}));
    ASSERT_EQ(DefaultOpener("audio/mpeg"), "otherplayer.desktop");
    EXPECT_FALSE(first.IsAssociated("audio/mpeg"));
    EXPECT_TRUE(first.IsAssociated("audio/x-wav"));
    ASSERT_TRUE(first.Register());
    EXPECT_EQ(DefaultOpener("audio/mpeg"), DesktopEntryName);

    // An entry an earlier version wrote, which opened files by moving channel 1 on, is replaced although it starts
    // the same program and the desktop still names it the default opener.
    QFile entry(first.EntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray current = entry.readAll();
    entry.close();
    QByteArray earlier = current;
    earlier.replace(" --enqueue %F\nTerminal", " %f\nTerminal");
    ASSERT_NE(earlier, current);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    entry.write(earlier);
    entry.close();
    EXPECT_EQ(DefaultOpener("audio/x-wav"), DesktopEntryName);
    EXPECT_FALSE(first.IsAssociated("audio/x-wav"));
    ASSERT_TRUE(first.Register());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), current);
    entry.close();
    EXPECT_TRUE(first.IsAssociated("audio/x-wav"));

    // The program now runs from another folder: the entry starts the new one.
    const DesktopAssociations moved(ProgramCommand(QCoreApplication::applicationFilePath(), "/srv/zelmar/"),
                                    home.Applications());
    EXPECT_FALSE(moved.IsAssociated("audio/ogg"));
    ASSERT_TRUE(moved.Register());
    EXPECT_TRUE(moved.IsAssociated("audio/ogg"));
    EXPECT_FALSE(first.IsAssociated("audio/ogg"));
}

} // namespace
