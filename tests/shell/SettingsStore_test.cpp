/*
 * Checks the settings store against the key table below and against a settings file in a temporary
 * program folder. The schema tests compare each SettingsSchema entry with its row of ExpectedRows
 * and check that SettingsSaveOrder numbers the saved keys from 1. The store tests run a
 * SettingsStore over a RecordingView that logs the load's calls, with a fake sound library start
 * and a halt handler that count theirs; each writes the file, runs LoadSettings and checks the
 * globals or, after SaveSettings, the file. A save before the first load, or after a halted one,
 * leaves the file untouched.
 */
#include "shell/SettingsStore.h"
#include "core/IniFile.h"
#include "core/Program.h"
#include "core/audio/PlayerSlots.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "library/uFolders.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

// The settings file's keys as the station's settings have always held them:
// section | key | type | default ("*" any non-empty text, "*x" ending in x) | how the save writes it.
const char* const ExpectedRows[] = {
    "log|level|I|1|yes",
    "main|firstinstall|B|1|zero",
    "main|language|S|english|yes",
    "main|lastsearchdir|S||window",
    "main|skin|S||yes",
    "main|mainwindow|I|0|yes",
    "main|beepminutes|I|0|yes",
    "main|beepnumber|I|5|yes",
    "main|playatstartup|B|0|yes",
    "programation|enabled|B|0|yes",
    "main|beepactive|B|0|yes",
    "main|Volume|I|10|shown",
    "main|Balance|I|0|shown",
    "folders|columns|I|3|yes",
    "sntp|SetPCDatetimeAtStartup|B|0|yes",
    "sntp|server|S|*|no",
    "sntp|port|I|123|no",
    "sntp|timeout|I|2000|no",
    "freedb|server|S|*|no",
    "freedb|port|I|80|no",
    "channel1|volume|I|100|window",
    "channel2|volume|I|100|window",
    "channel3|volume|I|100|window",
    "PFL|volume|I|100|window",
    "channel1|shoutcast|B|0|yes",
    "channel2|shoutcast|B|0|yes",
    "channel3|shoutcast|B|0|yes",
    "PFL|shoutcast|B|0|yes",
    "channel1|fadeinterval|I|5|yes",
    "channel1|crossfadeenabled|B|0|yes",
    "channel1|crossfadeinterval|I|5|yes",
    "channel1|crossfademin|I|60|yes",
    "channel2|fadeinterval|I|5|yes",
    "channel2|crossfadeenabled|B|0|yes",
    "channel2|crossfadeinterval|I|5|yes",
    "channel2|crossfademin|I|60|yes",
    "channel3|fadeinterval|I|5|yes",
    "channel3|crossfadeenabled|B|0|yes",
    "channel3|crossfadeinterval|I|5|yes",
    "channel3|crossfademin|I|60|yes",
    "channel1|MicFadeInterval|I|1|no",
    "channel1|MicFadeVolMinPercent|I|10|no",
    "channel2|MicFadeInterval|I|1|no",
    "channel2|MicFadeVolMinPercent|I|10|no",
    "channel3|MicFadeInterval|I|1|no",
    "channel3|MicFadeVolMinPercent|I|10|no",
    "weather|url|S|*/m/chnk/d/weather_d_src.asp?acid=|no",
    "weather|use_km|B|1|no",
    "weather|use_celsius|B|1|no",
    "weather|use_millibar|B|1|no",
    "weather|defaccid|S|Valencia SP|no",
    "autoprog|1|I|100|shown",
    "autoprog|2|I|50|shown",
    "autoprog|3|I|25|shown",
    "autoprog|4|I|10|shown",
    "autoprog|5|I|5|shown",
    "autoprog|6|I|1|shown",
    "rewrite_paths|active|B|0|no",
    "rewrite_paths|in_path|S||no",
    "rewrite_paths|out_path|S||no",
    "voice|VoiceReadHourOClock|B|0|yes",
    "main|mainfixvolume|B|0|yes",
    "channel1|fixvolume|B|1|yes",
    "channel2|fixvolume|B|1|yes",
    "channel3|fixvolume|B|1|yes",
    "channel1|fixdefvolume|I|70|yes",
    "channel2|fixdefvolume|I|70|yes",
    "channel3|fixdefvolume|I|70|yes",
    "channel1|device_out|S||yes",
    "channel2|device_out|S||yes",
    "channel3|device_out|S||yes",
    "PFL|device_out|S||yes",
    "voice|0|S||yes",
    "voice|1|S||yes",
    "voice|2|S||yes",
    "voice|3|S||yes",
    "voice|4|S||yes",
    "voice|5|S||yes",
    "voice|6|S||yes",
    "voice|7|S||yes",
    "voice|8|S||yes",
    "voice|9|S||yes",
    "voice|10|S||yes",
    "voice|11|S||yes",
    "voice|12|S||yes",
    "voice|13|S||yes",
    "voice|14|S||yes",
    "voice|15|S||yes",
    "voice|16|S||yes",
    "voice|17|S||yes",
    "voice|18|S||yes",
    "voice|19|S||yes",
    "voice|20|S||yes",
    "voice|21|S||yes",
    "voice|22|S||yes",
    "voice|23|S||yes",
    "WindowsBar|position|I|1|yes",
    "sntp|maxoffset|I|86400|no",
};

// Turns the last column of a row into a save rule; any other word, "yes" among them, gives
// SettingsSave::Value.
SettingsSave SaveRuleNamed(const QString& name)
{
    if (name == "no")
        return SettingsSave::Never;
    if (name == "zero")
        return SettingsSave::AlwaysFalse;
    if (name == "shown")
        return SettingsSave::ShownValue;
    if (name == "window")
        return SettingsSave::WindowValue;
    return SettingsSave::Value;
}

// Integer is asked first, then boolean, and anything else counts as a string.
QChar TypeLetter(const SettingsKey& k)
{
    return k.IsInteger() ? 'I' : (k.IsBoolean() ? 'B' : 'S');
}

TEST(SettingsSchemaTest, EveryKeyHasItsSectionDefaultTypeAndSaveRule)
{
    // The counts must match before the loop, since it indexes the schema by the table's positions;
    // row numbers are those positions counted from 1.
    ASSERT_EQ(SettingsSchema().size(), std::size(ExpectedRows));
    for (int i = 0; i < int(std::size(ExpectedRows)); ++i) {
        const QStringList f = QString::fromLatin1(ExpectedRows[i]).split('|');
        const SettingsKey& k = SettingsSchema()[size_t(i)];
        SCOPED_TRACE(ExpectedRows[i]);
        EXPECT_EQ(k.row, i + 1);
        EXPECT_EQ(k.section, f[0]);
        EXPECT_EQ(k.key, f[1]);
        EXPECT_EQ(TypeLetter(k), f[2][0]);
        const QString def = SettingsDefaultText(k);
        // A default marked "*x" must be non-empty and end in x; "*" alone gives an empty suffix,
        // so it asks only for some text.
        if (f[3].startsWith('*')) {
            EXPECT_TRUE(!def.isEmpty() && def.endsWith(f[3].mid(1))) << qPrintable(def);
        } else {
            EXPECT_EQ(def, f[3]);
        }
        EXPECT_EQ(k.save, SaveRuleNamed(f[4]));
        // A key has a save step exactly when it is saved at all.
        EXPECT_EQ(k.saveStep > 0, k.save != SettingsSave::Never);
    }
}

TEST(SettingsSchemaTest, SaveOrderNamesEverySavedKeyOnce)
{
    const auto order = SettingsSaveOrder();
    int saved = 0;
    for (const SettingsKey& k : SettingsSchema())
        saved += k.save != SettingsSave::Never;
    ASSERT_EQ(int(order.size()), saved);
    // Steps run 1, 2, 3 in the order's own order; since a key holds one step, no key can stand
    // twice, and the count check then makes every saved key appear.
    for (int i = 0; i < int(order.size()); ++i)
        EXPECT_EQ(order[size_t(i)]->saveStep, i + 1);
    // The save begins with the hourly voice and ends with the windows bar.
    EXPECT_EQ(order.front()->key, "VoiceReadHourOClock");
    EXPECT_EQ(order.back()->row, SettingsRows::WindowsBarPosition);
}

// Records the load's steps in the settings window, in order.
class RecordingView : public SettingsView {
public:
    QStringList steps;
    // "*" accepts any language ApplyLanguage is offered; any other text accepts only that
    // language.
    QString offeredLanguage = QStringLiteral("*");

    void ShowLogLevel(int) override { steps << "log level"; }
    void AttachLogMemo() override { steps << "log memo"; }
    void ShowFirstPages() override { steps << "first pages"; }
    void ShowSkins(const QStringList&) override { steps << "skins"; }
    void ShowOptions() override { steps << "options"; }
    void ShowTitleAndPlayers(const QString&) override { steps << "title"; }
    void ShowMasterVolume(int, int) override { steps << "master volume"; }
    void ShowReadHoursOClock(bool) override { steps << "read hours"; }
    void ShowLaunchers(const LauncherList&) override { steps << "launchers"; }
    // Logs the step with the language's name and reports whether that language was offered.
    bool ApplyLanguage(const QString& language) override
    {
        steps << "language " + language;
        return offeredLanguage == "*" || offeredLanguage == language;
    }
    void ShowPagesWhole() override { steps << "pages whole"; }
};

class SettingsStoreTest : public ::testing::Test {
protected:
    // The store writes into global Options, Log, player slots and WindowsBarEdge, so each test
    // starts them over; SettingsIni is cleared and IniFileName points into this test's folder.
    void SetUp() override
    {
        Options = TOptions{};
        Log.Level = 0;
        for (int p = FirstSlot; p <= LastSlot; ++p)
            Channels[p].Clear();
        WindowsBarEdge = 0;
        SettingsIni.reset();
        IniFileName = folder.FilePath("Zelmarprof.ini");
        store.SetSoundLibraryStart(FakeSoundLibrary());
        store.SetHaltHandler([this] { ++halts; });
    }

    SettingsStore::SoundLibraryStart FakeSoundLibrary()
    {
        // Reads libraryIsRight at the time of the call, so a test can change it after SetUp; the
        // second callable counts how often devices are listed.
        return {[this] { return libraryIsRight; }, [this] { ++deviceListings; }};
    }

    void WriteSettings(const QByteArray& text) { folder.WriteFile("Zelmarprof.ini", text); }
    QByteArray SettingsBytes() const { return folder.ReadFile("Zelmarprof.ini"); }
    static QString FileValue(const SettingsKey& k, const QString& absent = "<absent>")
    {
        return IniFile(IniFileName).ReadString(k.section, k.key, absent);
    }
    SettingsStore::LoadResult Load(bool reload = false) { return store.LoadSettings(reload); }

    // A value for every key that differs from its default and lies in range.
    static QString SampleText(const SettingsKey& k)
    {
        if (k.IsBoolean())
            return std::get<bool>(k.defaultValue) ? "0" : "1";
        if (k.IsString())
            return QStringLiteral("value %1").arg(k.row);
        if (k.range)
            return QString::number(k.range->min + 1 + k.row % (k.range->max - k.range->min - 1));
        return QString::number(1000 + k.row);
    }
    void WriteSamples(const QString& fileName)
    {
        IniFile ini(fileName);
        for (const SettingsKey& k : SettingsSchema())
            ini.WriteString(k.section, k.key, SampleText(k));
        // An ASSERT in a void helper only leaves the helper; the calling test goes on.
        ASSERT_TRUE(ini.UpdateFile());
    }

    void ExpectDefaults()
    {
        for (const SettingsKey& k : SettingsSchema()) {
            if (k.row == 6)
                continue; // mainwindow: a first install gives the folders the large place
            EXPECT_EQ(SettingsTargetText(k), SettingsDefaultText(k)) << k.row << " " << qPrintable(k.key);
        }
        EXPECT_TRUE(Options.FirstInstall);
        // A first install leaves MainWindow at 1 rather than its default 0.
        EXPECT_EQ(Options.MainWindow, 1);
        EXPECT_EQ(Options.MasterVolume, 10);
    }

    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    RecordingView view;
    // Declared after view, so the view exists when the store takes its address and outlives the
    // store at the end.
    SettingsStore store{&view};
    bool libraryIsRight = true;
    int deviceListings = 0;
    int halts = 0;
};

// With no file the load still counts as loaded and raises no box; the paths built from the program
// folder, such as the beep sound and the skins folder, point into it.
TEST_F(SettingsStoreTest, MissingFileGivesEveryDefault)
{
    ASSERT_EQ(Load(), SettingsStore::LoadResult::Loaded);
    ExpectDefaults();
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_TRUE(Options.DrawRowLines && Options.DrawMarginLine && Options.ShowExtensions);
    EXPECT_FALSE(Options.UseThemeTags);
    EXPECT_EQ(Options.NetAgent, "Zelmar");
    EXPECT_EQ(Options.BeepWaveFile, folder.FilePath("beeps6.wav"));
    EXPECT_EQ(CombinationsFileName, folder.FilePath("combinations.dat"));
    EXPECT_EQ(SkinsFolder, folder.FilePath("skins/"));
    EXPECT_EQ(TitlePrefix, "Zelmar Professional");
}

TEST_F(SettingsStoreTest, EmptyFileGivesEveryDefault)
{
    WriteSettings("");
    Load();
    ExpectDefaults();
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// Every key reads back its sample text; firstinstall, whose default is 1, reads the sample 0, so
// this is no first install.
TEST_F(SettingsStoreTest, EveryKeyIsReadIntoItsPlace)
{
    WriteSamples(IniFileName);
    Load();
    for (const SettingsKey& k : SettingsSchema())
        EXPECT_EQ(SettingsTargetText(k), SampleText(k)) << k.row << " " << qPrintable(k.key);
    EXPECT_FALSE(Options.FirstInstall);
}

TEST_F(SettingsStoreTest, ValuesOfTheWrongTypeGiveTheDefault)
{
    // Each text goes to every non-string key in turn; "12abc" and "1.5" must not be cut to 12 or
    // 1, nor "yes" taken as true. Firstinstall also falls back to 1, so row 6 is skipped as in
    // ExpectDefaults.
    for (const char* bad : {"abc", "12abc", "yes", "1.5"}) {
        SCOPED_TRACE(bad);
        IniFile ini(IniFileName);
        for (const SettingsKey& k : SettingsSchema())
            if (!k.IsString())
                ini.WriteString(k.section, k.key, bad);
        ASSERT_TRUE(ini.UpdateFile());
        Load();
        for (const SettingsKey& k : SettingsSchema())
            if (!k.IsString() && k.row != 6) {
                EXPECT_EQ(SettingsTargetText(k), SettingsDefaultText(k)) << k.row << " " << qPrintable(k.key);
            }
    }
}

TEST_F(SettingsStoreTest, ControlsBringValuesIntoTheirRanges)
{
    // One pass writes every ranged key 1000 below its minimum, the other 1000 above its maximum;
    // the save comes before the checks so the file shows what was written.
    for (int side : {-1, 1}) {
        IniFile ini(IniFileName);
        for (const SettingsKey& k : SettingsSchema())
            if (k.range)
                ini.WriteInteger(k.section, k.key, side < 0 ? k.range->min - 1000 : k.range->max + 1000);
        ASSERT_TRUE(ini.UpdateFile());
        Load();
        ASSERT_TRUE(store.SaveSettings());
        for (const SettingsKey& k : SettingsSchema()) {
            if (!k.range)
                continue;
            SCOPED_TRACE(k.key.toStdString() + " in " + k.section.toStdString());
            const int raw = side < 0 ? k.range->min - 1000 : k.range->max + 1000;
            const int clamped = side < 0 ? k.range->min : k.range->max;
            // Spin edits with a change handler correct the option; the others
            // (master volume, balance, auto-programming weights) only show and save it corrected.
            EXPECT_EQ(*std::get<int*>(k.target), k.range->storesBack ? clamped : raw);
            EXPECT_EQ(store.ShownValue(k.row), clamped);
            EXPECT_EQ(FileValue(k), QString::number(clamped));
        }
    }
    EXPECT_TRUE(FindSettingsKey(32)->range->storesBack); // crossfademin 500 becomes 300 at once
}

// The file holds the samples plus two keys the schema does not own, one a section with an empty
// value; after changes in memory, each key's file text follows its save rule.
TEST_F(SettingsStoreTest, SaveWritesEveryOwnedKeyAndKeepsTheRest)
{
    WriteSamples(IniFileName);
    {
        IniFile ini(IniFileName);
        ini.WriteString("main", "custom", "keep me");
        ini.WriteString("netradio", "http://radio.example/stream", "");
        ASSERT_TRUE(ini.UpdateFile());
    }
    Load();
    // The operator changes everything in memory.
    for (const SettingsKey& k : SettingsSchema()) {
        // Integers go up by one, booleans flip and strings become "changed", so a key saved from
        // its target differs from its sample and a Never key must keep the sample.
        if (int* const* i = std::get_if<int*>(&k.target))
            **i += 1;
        if (bool* const* b = std::get_if<bool*>(&k.target))
            **b = !**b;
        if (QString* const* s = std::get_if<QString*>(&k.target))
            **s = "changed";
    }
    // A shown master volume of 42 and a search folder source make the ShownValue and WindowValue
    // keys write something no target holds.
    store.SetShownValue(SettingsRows::MasterVolume, 42);
    store.SetWindowValueSource(SettingsSources::SearchInitialPath, [] { return QStringLiteral("/music/search"); });
    ASSERT_TRUE(store.SaveSettings());

    for (const SettingsKey& k : SettingsSchema()) {
        SCOPED_TRACE(QString::number(k.row).toStdString() + " " + k.key.toStdString());
        const QString written = FileValue(k);
        switch (k.save) {
        case SettingsSave::Never:
            EXPECT_EQ(written, SampleText(k));
            break;
        case SettingsSave::AlwaysFalse:
            EXPECT_EQ(written, "0");
            break;
        case SettingsSave::ShownValue:
            EXPECT_EQ(written, QString::number(store.ShownValue(k.row)));
            break;
        case SettingsSave::WindowValue:
            EXPECT_EQ(written, k.key == "lastsearchdir" ? QString("/music/search") : SettingsTargetText(k));
            break;
        case SettingsSave::Value:
            EXPECT_EQ(written, SettingsTargetText(k));
            break;
        }
        // Booleans are written as 0 or 1 whatever their rule.
        if (k.IsBoolean()) {
            EXPECT_TRUE(written == "0" || written == "1") << qPrintable(written);
        }
    }
    EXPECT_EQ(IniFile(IniFileName).ReadString("main", "Volume", ""), "42");
    IniFile after(IniFileName);
    EXPECT_EQ(after.ReadString("main", "custom", ""), "keep me");
    EXPECT_TRUE(after.ValueExists("netradio", "http://radio.example/stream"));
}

// Saving into a file that did not exist writes every saved key and none of the Never keys.
TEST_F(SettingsStoreTest, KeysNeverSavedAreNotAddedToAFileWithoutThem)
{
    Load();
    ASSERT_TRUE(store.SaveSettings());
    IniFile ini(IniFileName);
    for (const SettingsKey& k : SettingsSchema())
        EXPECT_EQ(ini.ValueExists(k.section, k.key), k.save != SettingsSave::Never) << qPrintable(k.key);
}

// Without a load the save reports success but leaves the file's bytes as they were.
TEST_F(SettingsStoreTest, NothingIsSavedBeforeTheFirstLoad)
{
    const QByteArray before = "[main]\r\nlanguage=galego\r\n";
    WriteSettings(before);
    EXPECT_TRUE(store.SaveSettings());
    EXPECT_EQ(SettingsBytes(), before);
}

TEST_F(SettingsStoreTest, FirstInstallLaysOutByTheBarAndTheFirstSaveEndsIt)
{
    // A load without a file is a first install: the main window takes layout 1 and WindowsBarEdge
    // is set to 1; the first save writes firstinstall as 0.
    Load();
    EXPECT_TRUE(Options.FirstInstall);
    EXPECT_EQ(Options.MainWindow, 1);
    EXPECT_EQ(WindowsBarEdge, 1);
    ASSERT_TRUE(store.SaveSettings());
    IniFile ini(IniFileName);
    EXPECT_EQ(ini.ReadString("main", "firstinstall", ""), "0");
    EXPECT_EQ(ini.ReadString("main", "mainwindow", ""), "1");

    // A second store, built without a view, loads the saved file and no longer sees a first
    // install, yet keeps MainWindow at the saved 1.
    SettingsStore next;
    next.SetSoundLibraryStart(FakeSoundLibrary());
    next.LoadSettings(false);
    EXPECT_FALSE(Options.FirstInstall);
    EXPECT_EQ(Options.MainWindow, 1);
}

TEST_F(SettingsStoreTest, TheDefaultSettingsFileLoadsAsAFirstInstallOnTheDefaultDevices)
{
    // The shipped default file is copied into the folder; it loads with no box, as a first install
    // in English at log level 1, with no device named for any player.
    folder.CopyProgramDataFile("Zelmarprof.ini");
    Load();
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_TRUE(Options.FirstInstall);
    EXPECT_EQ(Options.Language, "english");
    EXPECT_EQ(Log.Level, 1);
    for (int p = FirstSlot; p <= LastSlot; ++p)
        EXPECT_TRUE(Channels[p].DeviceName.isEmpty());
}

// The settings window sizes itself for its pages, once they hold the
// language's texts, when the settings keep no size of its own; a size they
// keep, or the tiling of a first installation, is left as it is.
TEST_F(SettingsStoreTest, TheSettingsWindowTakesASizeForItsPagesOnlyWhenNoneIsKept)
{
    const struct {
        const char* settings;
        bool pagesWhole;
    } cases[] = {
        {"[main]\r\nfirstinstall=0\r\n", true},
        {"[main]\r\nfirstinstall=0\r\nwidth=700\r\nheight=500\r\n", false},
        {"[main]\r\nfirstinstall=1\r\n", false},
    };
    // Each case gets its own view and store; only steps from the language on are compared, and
    // pages whole follows only where no size is kept and firstinstall is 0.
    for (const auto& c : cases) {
        WriteSettings(c.settings);
        RecordingView shown;
        SettingsStore first(&shown);
        first.SetSoundLibraryStart(FakeSoundLibrary());
        ASSERT_EQ(first.LoadSettings(false), SettingsStore::LoadResult::Loaded);
        const QStringList expected{"language english", "pages whole"};
        EXPECT_EQ(shown.steps.mid(shown.steps.indexOf("language english")),
                  c.pagesWhole ? expected : expected.mid(0, 1))
            << c.settings;
    }
}

TEST_F(SettingsStoreTest, LoadStepsRunInOrderAndAReloadLeavesTheLanguageAlone)
{
    // A first load makes ten view calls in this order, ending with the language; a reload makes
    // the same calls but skips the language.
    Load();
    const QStringList firstLoad{"log level", "log memo",  "first pages",   "skins",      "options",
                                "title",     "launchers", "master volume", "read hours", "language english"};
    EXPECT_EQ(view.steps, firstLoad);
    view.steps.clear();
    Load(true);
    EXPECT_EQ(view.steps, firstLoad.mid(0, firstLoad.size() - 1));
}

TEST_F(SettingsStoreTest, AWrongSoundLibraryEndsTheProgramWithoutSaving)
{
    const QByteArray before = "[main]\r\nlanguage=galego\r\n";
    WriteSettings(before);
    // The library check fails: the store halts once, lists no devices and shows one Media Error
    // box; IsLoaded stays false, so the save that follows writes nothing.
    libraryIsRight = false;
    EXPECT_EQ(Load(), SettingsStore::LoadResult::Halted);
    EXPECT_EQ(halts, 1);
    EXPECT_EQ(deviceListings, 0);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].title, "Media Error");
    EXPECT_TRUE(boxes.Texts()[0].contains("Right media DLLs was not loaded"));
    EXPECT_FALSE(store.IsLoaded());
    EXPECT_TRUE(store.SaveSettings());
    EXPECT_EQ(SettingsBytes(), before);
}

TEST_F(SettingsStoreTest, OnlyTheFirstLoadEndsTheStart)
{
    QStringList steps;
    // Start-up steps run after the first load and not after a reload.
    store.SetStartUpSteps({[&] { steps << "start done"; }});
    Load();
    EXPECT_EQ(steps, QStringList({"start done"}));
    ASSERT_TRUE(store.SaveSettings());
    steps.clear();
    Load(true);
    EXPECT_TRUE(steps.isEmpty());
}

TEST_F(SettingsStoreTest, ReloadKeepsTheLanguageAndDevicesOfTheFirstLoad)
{
    WriteSettings(
        "[main]\r\nlanguage=catala\r\n[channel1]\r\ndevice_out=First card\r\n[PFL]\r\ndevice_out=Headphones\r\n");
    Load();
    ASSERT_EQ(store.LanguageInUse(), "catala");

    // A change of user: IniFileName moves to another file, with another language, another channel
    // 1 device and a fade interval of 7.
    IniFileName = folder.FilePath("users/anna/Zelmarprof.ini");
    folder.WriteFile("users/anna/Zelmarprof.ini",
                     "[main]\r\nlanguage=galego\r\n[channel1]\r\ndevice_out=Other card\r\nfadeinterval=7\r\n");
    ASSERT_EQ(Load(true), SettingsStore::LoadResult::Loaded);
    EXPECT_EQ(Options.Language, "galego");      // what the next save writes
    EXPECT_EQ(store.LanguageInUse(), "catala"); // what the windows keep showing
    EXPECT_EQ(Options.FadeInterval[1], 7);
    // The devices stay those of the first load, while other keys such as the fade interval come
    // from the new file; Channels[4] holds the PFL device.
    EXPECT_EQ(Channels[1].DeviceName, "First card");
    EXPECT_EQ(Channels[4].DeviceName, "Headphones");
    EXPECT_EQ(deviceListings, 1); // the sound engine is set up once

    ASSERT_TRUE(store.SaveSettings());
    IniFile saved(IniFileName);
    EXPECT_EQ(saved.ReadString("main", "language", ""), "galego");
    EXPECT_EQ(saved.ReadString("channel1", "device_out", ""), "First card");
    EXPECT_EQ(saved.ReadString("PFL", "device_out", ""), "Headphones");
    EXPECT_EQ(IniFile(folder.FilePath("Zelmarprof.ini")).ReadString("main", "language", ""), "catala");
}

TEST_F(SettingsStoreTest, AChangeOfUserSavesThePreviousUsersSettingsFirst)
{
    Load();
    Options.FadeInterval[2] = 8;
    IniFileName = folder.FilePath("users/bob/Zelmarprof.ini");
    folder.WriteFile("users/bob/Zelmarprof.ini", "[channel2]\r\nfadeinterval=3\r\n");
    // The reload first saves to the file loaded before, not to the new IniFileName, so the 8 set
    // in memory lands there while memory takes bob's 3.
    Load(true);
    EXPECT_EQ(Options.FadeInterval[2], 3);
    EXPECT_EQ(IniFile(folder.FilePath("Zelmarprof.ini")).ReadString("channel2", "fadeinterval", ""), "8");
}

TEST_F(SettingsStoreTest, ALanguageTheListDoesNotOfferIsNotInUse)
{
    view.offeredLanguage = "english";
    WriteSettings("[main]\r\nlanguage=klingon\r\n");
    // The language read stays in Options for the next save, but the view refused it, so none is in
    // use.
    Load();
    EXPECT_EQ(Options.Language, "klingon");
    EXPECT_TRUE(store.LanguageInUse().isEmpty());
}

TEST_F(SettingsStoreTest, SkinListHoldsEachSkinOnceAfterReloads)
{
    folder.WriteFile("skins/blue.skn", "QWidget { }");
    folder.WriteFile("skins/night.skn", "QWidget { }");
    folder.WriteFile("skins/readme.txt", "not a skin");
    Load();
    // Three reloads over two skins and a .txt file: only .skn files are listed, each once.
    for (int i = 0; i < 3; ++i)
        Load(true);
    EXPECT_EQ(store.SkinNames(), (QStringList{"blue.skn", "night.skn"}));
}

TEST_F(SettingsStoreTest, TheChosenSkinStylesTheProgram)
{
    const QString sheet = "QPushButton { color: red; }";
    folder.WriteFile("skins/night.skn", sheet.toUtf8());
    WriteSettings("[main]\r\nskin=night.skn\r\n");
    Load();
    EXPECT_TRUE(store.Skin().Active());
    EXPECT_EQ(qApp->styleSheet(), sheet);

    IniFileName = folder.FilePath("plain.ini");
    // A reload from a file that does not exist has no skin, and the style sheet is cleared.
    Load(true);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(SettingsStoreTest, AFileThatCannotBeOpenedIsReportedAndItsSaveFailsLoudly)
{
    // A folder at the file's path cannot be opened as a file: the load reports it once and uses
    // defaults, and the save then fails with its own box.
    ASSERT_TRUE(QDir().mkpath(IniFileName)); // a folder where the file should be
    Load();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], "Error opening " + IniFileName + ". The settings will not be saved over this file.");
    ExpectDefaults();
    boxes.Clear();
    EXPECT_FALSE(store.SaveSettings());
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith("Error saving " + IniFileName)) << qPrintable(boxes.Texts()[0]);
}

TEST_F(SettingsStoreTest, AFileThatIsNoTextIsSetAsideAndReplacedByAWholeFile)
{
    // Three hundred NUL bytes ahead of the section make the file no text file; the load moves it
    // aside to .bad with one diagnostic line and one box, and the save then writes a whole new
    // file.
    QByteArray junk(300, '\0');
    junk += "[main]\nlanguage=\x01\x02";
    WriteSettings(junk);
    DiagnosticsRecorder diagnostics;
    Load();
    EXPECT_EQ(diagnostics.LinesWith("zelmar.settings", "set aside as").size(), 1)
        << qPrintable(diagnostics.Lines().join('\n'));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0],
              "Error opening " + IniFileName + ": it is no text file and was moved to " + IniFileName + ".bad");
    ExpectDefaults();
    EXPECT_EQ(folder.ReadFile("Zelmarprof.ini.bad"), junk);

    ASSERT_TRUE(store.SaveSettings());
    const QByteArray saved = SettingsBytes();
    EXPECT_FALSE(saved.contains('\0'));
    EXPECT_EQ(IniFile(IniFileName).ReadString("main", "language", ""), "english");
    EXPECT_EQ(IniFile(IniFileName).ReadString("main", "firstinstall", ""), "0");
}

TEST_F(SettingsStoreTest, AFileSetAsideNeverReplacesOneSetAsideBefore)
{
    // With a .bad file already there, the next file set aside takes .bad2 and the first is left as
    // it was.
    const QByteArray first = QByteArray(10, '\0') + "first";
    const QByteArray second = QByteArray(10, '\0') + "second";
    folder.WriteFile("Zelmarprof.ini.bad", first);
    WriteSettings(second);
    Load();
    EXPECT_EQ(folder.ReadFile("Zelmarprof.ini.bad"), first);
    EXPECT_EQ(folder.ReadFile("Zelmarprof.ini.bad2"), second);
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNeverSavedOver)
{
    // A named pipe stands for any file that is there but cannot be read; opening it must not wait either.
    ASSERT_TRUE(MakeNamedPipe(IniFileName));
    // The load must return although nothing writes to the pipe; the save fails and the pipe is
    // still there, not replaced by a regular file.
    ASSERT_TRUE(ReturnsWithoutWaitingOnPipe(IniFileName, [this] { Load(); }));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains("will not be saved")) << qPrintable(boxes.Texts()[0]);
    boxes.Clear();
    EXPECT_FALSE(store.SaveSettings());
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith("Error saving " + IniFileName)) << qPrintable(boxes.Texts()[0]);
    EXPECT_FALSE(QFileInfo(IniFileName).isFile()) << "the pipe is still there";
}

TEST_F(SettingsStoreTest, AFailedWriteIsReported)
{
    // The folder gone does not exist: a missing file loads as defaults without a box, but the save
    // into it fails and is reported.
    IniFileName = folder.FilePath("gone/Zelmarprof.ini");
    Load();
    EXPECT_TRUE(boxes.Texts().isEmpty());
    DiagnosticsRecorder diagnostics;
    EXPECT_FALSE(store.SaveSettings());
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith("Error saving " + IniFileName));
    // The developer's diagnostics name the file too.
    EXPECT_EQ(diagnostics.LinesWith("zelmar.settings", IniFileName).size(), 1)
        << qPrintable(diagnostics.Lines().join('\n'));
}

TEST_F(SettingsStoreTest, PlayerVolumesComeFromTheirWindowsWhenThereAreAny)
{
    WriteSettings("[channel2]\r\nvolume=55\r\n");
    Load();
    // Only channel 1 gets a window source: its 33 is saved, channel 2 keeps the 55 read from the
    // file and PFL its default 100.
    store.SetWindowValueSource(SettingsSources::ChannelVolume(1), [] { return QStringLiteral("33"); });
    ASSERT_TRUE(store.SaveSettings());
    IniFile ini(IniFileName);
    EXPECT_EQ(ini.ReadString("channel1", "volume", ""), "33");
    EXPECT_EQ(ini.ReadString("channel2", "volume", ""), "55"); // no window yet: the value read
    EXPECT_EQ(ini.ReadString("PFL", "volume", ""), "100");
}

TEST_F(SettingsStoreTest, TheFolderTabsAreSavedWithTheSettingsOnceTheyWereLoaded)
{
    WriteSettings("[Folder0]\r\nname=JINGLES\r\n[Folder1]\r\nname=Pop\r\n[Folder2]\r\nname=Rock\r\n");
    Load();
    TFFolders folders;
    // The folders window is registered with the program only after the load; until EnsureSetUp
    // loads its tabs, the save leaves the Folder sections alone.
    ScopedProgram program{[&folders] {
        Program p;
        p.FFolders = &folders;
        return p;
    }()};
    // Never shown, its tabs never loaded: the save leaves them in the file.
    ASSERT_TRUE(store.SaveSettings());
    EXPECT_EQ(IniFile(IniFileName).ReadString("Folder2", "name", ""), "Rock");

    folders.EnsureSetUp();
    ASSERT_EQ(folders.Library().TabCount(), 3);
    // Deleting tab 1 of three shifts Rock from Folder2 to Folder1, and the save drops the now
    // unused Folder2 section.
    ASSERT_TRUE(folders.Library().DeleteFolder(1));
    ASSERT_TRUE(store.SaveSettings());
    const IniFile saved(IniFileName);
    EXPECT_EQ(saved.ReadString("Folder1", "name", ""), "Rock");
    EXPECT_FALSE(saved.SectionExists("Folder2"));
}

} // namespace
