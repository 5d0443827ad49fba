// The plug-in folder: what is and is not a plug-in of the program, loading each file once, the visualisations'
// listing and drawing, and the summing of a player's streams for its DSP plug-ins.
#include "core/audio/PluginFolder.h"
#include "core/IniFile.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerFeed.h"
#include "core/audio/Visualisation.h"
#include "core/audio/WinampDSP.h"
#include "tests/support/SoundTestSuite.h"
#include "tests/support/TestPlugins.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <set>

namespace {

class PluginFolderTest : public SoundTestSuite {
protected:
    static void SetUpTestSuite()
    {
        SoundTestSuite::SetUpTestSuite();
        for (const char* name : {"dsp_sc.so", "vis_spectrum.so", "vis_oscilloscope.so"})
            ASSERT_TRUE(InstallBuiltPlugin(*folder, name, ZELMAR_BUILT_PLUGINS));
        ASSERT_TRUE(InstallBuiltPlugin(*folder, "test_other_version_plugin.so", ZELMAR_TEST_PLUGINS));
        folder->WriteFile("plugins/notes.so", "These are not the plug-ins you are looking for.\n");
        folder->WriteFile("plugins/empty.so", {});
        // Named pipes without a writer, which an open would wait on for ever: one in the folder, and a link to one.
        for (const char* pipe : {"pipe", "plugins/pipe.so"})
            ASSERT_EQ(mkfifo(QFile::encodeName(folder->FilePath(pipe)).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link(folder->FilePath("pipe"), folder->FilePath("plugins/pipe_link.so")));
    }

    static const PluginFolder::Entry* Find(const std::vector<PluginFolder::Entry>& list, const QString& file)
    {
        for (const PluginFolder::Entry& entry : list)
            if (entry.fileName == file)
                return &entry;
        return nullptr;
    }
};

TEST_F(PluginFolderTest, ListsUsablePluginsByNameAndTheOthersWithTheirReason)
{
    const std::vector<PluginFolder::Entry> list = PluginFolder::Instance().List();
    ASSERT_EQ(list.size(), 7u);
    const struct {
        const char* file;
        bool usable;
        std::uint32_t kind;
        const char* nameOrReason;
    } expected[] = {
        {"dsp_sc.so", true, ZELMAR_PLUGIN_DSP, "Streaming server source"},
        {"vis_spectrum.so", true, ZELMAR_PLUGIN_VIS, "Spectrum"},
        {"vis_oscilloscope.so", true, ZELMAR_PLUGIN_VIS, "Oscilloscope"},
        {"test_other_version_plugin.so", false, 0, "interface version 2"},
        {"notes.so", false, 0, "not a shared object"},
        {"empty.so", false, 0, "not a shared object"},
        {"pipe_link.so", false, 0, "not a regular file"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.file);
        const PluginFolder::Entry* entry = Find(list, e.file);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->api != nullptr, e.usable);
        if (e.usable) {
            EXPECT_EQ(entry->kind, e.kind);
            EXPECT_EQ(entry->name, e.nameOrReason);
            EXPECT_FALSE(entry->description.isEmpty());
        } else {
            EXPECT_TRUE(entry->error.startsWith(e.nameOrReason)) << entry->error.toStdString();
        }
    }
}

TEST_F(PluginFolderTest, AnUnusableFileIsLookedAtOnceAndNeverUsed)
{
    QWidget player;
    player.setObjectName("FChannel1");
    for (int attempt = 0; attempt < 3; ++attempt) {
        PluginFolder::Instance().List();
        EXPECT_EQ(LoadWinampDSP(&player, "test_other_version_plugin.so"), -1);
        EXPECT_EQ(LoadWinampDSP(&player, "notes.so"), -1);
    }
    const QByteArray path = folder->FilePath("plugins/test_other_version_plugin.so").toLocal8Bit();
    void* library = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(*static_cast<int*>(dlsym(library, "test_entry_calls")), 1);
    dlclose(library);
}

TEST_F(PluginFolderTest, OnlyFilesOfThePluginFolderAreLoaded)
{
    QWidget player;
    player.setObjectName("FChannel2");
    EXPECT_EQ(LoadWinampDSP(&player, "../plugins/dsp_sc.so"), -1);
    EXPECT_EQ(LoadWinampDSP(&player, QString(ZELMAR_BUILT_PLUGINS) + "/dsp_sc.so"), -1);
    EXPECT_EQ(LoadWinampDSP(&player, "missing.so"), -1);
    EXPECT_EQ(LoadWinampDSP(&player, "pipe_link.so"), -1);
    EXPECT_EQ(CreateSoniqueVis("pipe.so", {}, 0, 10, 10), 0u);
    // A visualisation is no DSP plug-in, and the other way round.
    EXPECT_EQ(LoadWinampDSP(&player, "vis_spectrum.so"), -1);
    EXPECT_EQ(CreateSoniqueVis("dsp_sc.so", {}, 0, 10, 10), 0u);
}

TEST_F(PluginFolderTest, APlayerGetsOneInstanceOfAPluginAndAnotherPlayerItsOwn)
{
    QWidget channel3;
    channel3.setObjectName("FChannel3");
    QWidget pfl;
    pfl.setObjectName("FPFLPlayer");
    const int first = LoadWinampDSP(&channel3, "dsp_sc.so");
    ASSERT_GE(first, 0);
    EXPECT_EQ(LoadWinampDSP(&channel3, "dsp_sc.so"), first);
    const int other = LoadWinampDSP(&pfl, "dsp_sc.so");
    EXPECT_GE(other, 0);
    EXPECT_NE(other, first);
    // Without a server it streams nowhere, and says so.
    EXPECT_TRUE(StartWinampDSP(first));
    QString status;
    ASSERT_TRUE(audiotest::WaitFor([&] { return WinampDSPStatus(first, status) >= 0 && status == "No server set"; }));
    EXPECT_TRUE(FreeWinampDSP());
    EXPECT_EQ(WinampDSPStatus(first, status), -1);
}

// The program's own services, with the permissions of the written file noted after every write.
std::set<mode_t> modesSeen;

int WriteAndNoteMode(const char* file, const char* section, const char* key, const char* value)
{
    const int written = PluginFolder::Host()->ini_write(file, section, key, value);
    struct stat info {};
    if (::stat(file, &info) == 0)
        modesSeen.insert(info.st_mode & 07777);
    return written;
}

// The streaming plug-in keeps the server's password in its settings file: no other user may read that file at any
// moment, whether the plug-in makes it or finds it made (by hand, or by an older version) readable by all.
TEST_F(PluginFolderTest, TheStreamingSettingsFileIsNeverReadableByOthers)
{
    const QByteArray library = folder->FilePath("plugins/dsp_sc.so").toLocal8Bit();
    void* handle = dlopen(library.constData(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    const auto entry = reinterpret_cast<zelmar_plugin_entry>(dlsym(handle, ZELMAR_PLUGIN_ENTRY));
    ASSERT_NE(entry, nullptr);
    const zelmar_plugin* plugin = entry();
    zelmar_plugin_host host = *PluginFolder::Host();
    host.ini_write = WriteAndNoteMode;
    const mode_t previousMask = ::umask(022);
    struct Case {
        const char* file;
        QByteArray before; // empty: no file yet
    };
    for (const Case& c : {Case{"plugins/new_stream.ini", {}},
                          Case{"plugins/old_stream.ini", "[FChannel2]\r\nserver=radio.example\r\n"}}) {
        SCOPED_TRACE(c.file);
        const QString file = folder->FilePath(c.file);
        if (!c.before.isEmpty()) {
            folder->WriteFile(c.file, c.before);
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        }
        modesSeen.clear();
        QWidget player;
        void* instance = plugin->dsp_create(&host, file.toUtf8().constData(), "FChannel1", &player);
        ASSERT_NE(instance, nullptr);
        // The operator types a password into the plug-in's settings dialog and confirms it.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>("Password")->setText("s3cret");
            dialog->accept();
        });
        plugin->dsp_configure(instance);
        plugin->dsp_destroy(instance);
        EXPECT_EQ(IniFile(file).ReadString("FChannel1", "password", ""), "s3cret");
        EXPECT_EQ(modesSeen, std::set<mode_t>{0600});
        if (!c.before.isEmpty()) {
            EXPECT_EQ(IniFile(file).ReadString("FChannel2", "server", ""), "radio.example");
        }
    }
    ::umask(previousMask);
    dlclose(handle);
}

TEST_F(PluginFolderTest, VisualisationsAreListedByNameAndDrawTheSlotsSound)
{
    QStringList names{"stale"};
    QStringList files{"stale"};
    ListVisPlugins(names, files);
    EXPECT_EQ(names, QStringList({"Oscilloscope", "Spectrum"}));
    EXPECT_EQ(files, QStringList({"vis_oscilloscope.so", "vis_spectrum.so"}));

    const QString tone = Tone("tone.wav", 2, 1000);
    int length = 0;
    QString error;
    Channels[1].ItemIndex = 1;
    ASSERT_TRUE(ChannelPlayFile(1, tone, "tone", -1, length, error));
    audiotest::RunFor(0.2);
    const QString config = PluginFolder::Folder() + "vis.ini";
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        Channels[1].VisHandle = CreateSoniqueVis(file, config, 0, 120, 60);
        ASSERT_NE(Channels[1].VisHandle, 0u);
        QImage image;
        ASSERT_TRUE(ChannelRenderVis(1, image));
        EXPECT_EQ(image.size(), QSize(120, 60));
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lit += qGray(image.pixel(x, y)) > 0;
        EXPECT_GT(lit, 60);
        VisResize(Channels[1].VisHandle, 80, 40);
        ASSERT_TRUE(ChannelRenderVis(1, image));
        EXPECT_EQ(image.size(), QSize(80, 40));
        EXPECT_TRUE(ChannelFreeVis(1));
        EXPECT_TRUE(ChannelFreeVis(1));
        EXPECT_EQ(Channels[1].VisHandle, 0u);
        EXPECT_FALSE(ChannelRenderVis(1, image));
    }
    ChannelStopBoth(1);
    // The visualisations keep their own settings in the shared file.
    const IniFile ini(config);
    EXPECT_TRUE(ini.SectionExists("Spectrum"));
    EXPECT_TRUE(ini.SectionExists("Oscilloscope"));
}

// The blocks two streams of a player add at the same device frames reach the plug-in as one block, their sum.
TEST(PlayerFeed, SumsTheStreamsOfAPlayerFrameByFrame)
{
    std::vector<std::vector<float>> blocks;
    PlayerFeed feed([&blocks](const float* stereo, std::uint32_t frames, std::uint32_t) {
        blocks.emplace_back(stereo, stereo + frames * 2);
    });
    const std::vector<float> a(8, 0.25f);
    const std::vector<float> b(8, 0.5f);
    feed.Add(a.data(), 4, 44100, 100); // A and B in the same block
    feed.Add(b.data(), 4, 44100, 100);
    EXPECT_TRUE(blocks.empty());
    feed.Add(a.data(), 2, 44100, 104); // the next block closes the first
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0], std::vector<float>(8, 0.75f));
    feed.Add(b.data(), 4, 44100, 104); // B longer than A in that block: A's part summed, the rest B's alone
    feed.Flush();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1], std::vector<float>({0.75f, 0.75f, 0.75f, 0.75f, 0.5f, 0.5f, 0.5f, 0.5f}));
    feed.Close();
    feed.Add(a.data(), 4, 44100, 200);
    feed.Flush();
    EXPECT_EQ(blocks.size(), 2u);
}

} // namespace
