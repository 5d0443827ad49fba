/*
 * Tests the general helpers: path strings and joins, drive and file checks, launching programs,
 * duration and text formatting, seeded shuffles, saving and restoring window places through an
 * IniFile, clamping a window onto the screens, media extensions and the default program paths.
 * Each test that touches disk works inside a TempProgramFolder, a scratch folder that disappears
 * with it. The window tests show real widgets and read the primary screen, so they need a running
 * QGuiApplication with a screen.
 */
#include "core/uGeneralCommon.h"
#include "core/IniFile.h"
#include "core/uZelmarGeneral.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace {

// FormatDuration takes a fraction of a day, so seconds are divided by 86400; 75 s becomes about
// 0.000868.
double Seconds(qint64 s)
{
    return double(s) / 86400.0;
}

} // namespace

TEST(GeneralPaths, TrailingSlashAndJoin)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // A slash is added to "/media" but not to the empty string or the bare "a", and an existing
    // trailing slash is not doubled.
    for (const Case& c :
         {Case{"", ""}, Case{"a", "a"}, Case{"/", "/"}, Case{"/media", "/media/"}, Case{"/media/", "/media/"}}) {
        EXPECT_EQ(AddTrailingBackslash(c.in), c.out) << c.in;
    }
    // An empty folder still yields a trailing slash after the name.
    EXPECT_EQ(JoinPath("", "name"), "name/");
    EXPECT_EQ(JoinPath("/music/", "a.mp3"), "/music/a.mp3");
    EXPECT_EQ(JoinPath("/music", "a.mp3"), "/music/a.mp3");
}

TEST(GeneralPaths, DriveReadyOnlyForReadableAbsoluteFolders)
{
    TempProgramFolder folder;
    folder.WriteFile("music/a.mp3", "x");
    EXPECT_TRUE(IsDriveReady(folder.Path()));
    EXPECT_TRUE(IsDriveReady(folder.FilePath("music/a.mp3")));
    // A file that does not exist yet still counts as ready when its folder exists; an absent
    // folder, a relative path or an empty string does not.
    EXPECT_TRUE(IsDriveReady(folder.FilePath("music/not-yet.mp3")));
    EXPECT_FALSE(IsDriveReady(folder.FilePath("unmounted/a.mp3")));
    EXPECT_FALSE(IsDriveReady("music/a.mp3"));
    EXPECT_FALSE(IsDriveReady(""));
}

TEST(GeneralPaths, ListFolderFilesAddsBareNamesWithoutClearing)
{
    TempProgramFolder folder;
    folder.WriteFile("skins/b.skn", "x");
    folder.WriteFile("skins/A.SKN", "x");
    folder.WriteFile("skins/c.txt", "x");
    // A folder whose name matches the pattern must not be counted as a file.
    QDir().mkpath(folder.FilePath("skins/d.skn"));
    QStringList list{"kept"};
    // The pattern matches regardless of case, so both A.SKN and b.skn count and c.txt does not;
    // names are appended after "kept" without folder paths.
    EXPECT_EQ(ListFolderFiles(folder.FilePath("skins"), "*.skn", list), 2);
    EXPECT_EQ(list, (QStringList{"kept", "A.SKN", "b.skn"}));
    // A missing folder adds nothing and leaves the earlier entries in place.
    EXPECT_EQ(ListFolderFiles(folder.FilePath("missing"), "*.skn", list), 0);
    EXPECT_EQ(list.size(), 3);
}

TEST(GeneralPaths, CreateFileIfMissingAndSizes)
{
    TempProgramFolder folder;
    const QString path = folder.FilePath("new.log");
    EXPECT_TRUE(CreateFileIfMissing(path));
    EXPECT_TRUE(QFileInfo::exists(path));
    // The second call finds the file already there and returns false.
    EXPECT_FALSE(CreateFileIfMissing(path));
    // A missing parent folder is an error that throws InOutError, not a false result.
    EXPECT_THROW(CreateFileIfMissing(folder.FilePath("no/such/folder/x.log")), InOutError);

    folder.WriteFile("sizes/one.dat", QByteArray(1234, 'x'));
    EXPECT_EQ(GetFileSizeByName(folder.FilePath("sizes/one.dat")), 1234);
    // A wildcard name gives the size of the matching file; a missing file or a folder gives 0.
    EXPECT_EQ(GetFileSizeByName(folder.FilePath("sizes/*.dat")), 1234);
    EXPECT_EQ(GetFileSizeByName(folder.FilePath("sizes/none.dat")), 0);
    EXPECT_EQ(GetFileSizeByName(folder.FilePath("sizes")), 0);
}

TEST(GeneralProcesses, RunAndWaitResults)
{
    // A program that cannot start gives 0, whether or not the call waits.
    EXPECT_EQ(RunAndWait("/no/such/program", SW_SHOWNORMAL, true), 0);
    EXPECT_EQ(RunAndWait("/no/such/program", SW_SHOWNORMAL, false), 0);
    EXPECT_EQ(RunAndWait("", SW_SHOWNORMAL, false), 0);
    // When waiting, the child's own exit code comes back; without waiting, StillActiveExitCode is
    // returned.
    EXPECT_EQ(RunAndWait("sh -c \"exit 7\"", SW_SHOWNORMAL, true), 7);
    EXPECT_EQ(RunAndWait("true", SW_SHOWNORMAL, false), StillActiveExitCode);
}

TEST(GeneralProcesses, CommandLineReachesNoShell)
{
    TempProgramFolder folder;
    const QString marker = folder.FilePath("marker");
    // Shell syntax in a launcher command stays a plain argument.
    EXPECT_EQ(RunAndWait("true ; touch \"" + marker + "\"", SW_SHOWNORMAL, true), 0);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST(GeneralProcesses, ShellOpenFileRefusesMissingAndNonMediaFiles)
{
    TempProgramFolder folder;
    folder.WriteFile("run.sh", "#!/bin/sh\n");
    // A missing file or a folder gives ShellFileNotFound; an existing file without a media
    // extension gives ShellNoAssociation.
    EXPECT_EQ(ShellOpenFile(folder.FilePath("missing.mp3")), ShellFileNotFound);
    EXPECT_EQ(ShellOpenFile(folder.FilePath("run.sh")), ShellNoAssociation);
    EXPECT_EQ(ShellOpenFile(folder.Path()), ShellFileNotFound);
}

TEST(GeneralText, FormatDuration)
{
    struct Case {
        double d;
        const char* text;
    };
    // Under an hour shows mm:ss, 3723 s shows 1:02:03, a whole day (1.0) shows 1:24:00:00, and a
    // negative length shows like its absolute value, so -75 s is 01:15.
    for (const Case& c :
         {Case{Seconds(0), "00:00"}, Case{Seconds(75), "01:15"}, Case{Seconds(3723), "1:02:03"},
          Case{Seconds(3600), "1:00:00"}, Case{1.0, "1:24:00:00"}, Case{Seconds(26 * 3600 + 3 * 60 + 4), "1:26:03:04"},
          Case{Seconds(-75), "01:15"}, Case{Seconds(59 * 60 + 59), "59:59"}}) {
        EXPECT_EQ(FormatDuration(c.d), c.text) << c.d;
    }
    // A millisecond count that went through a day fraction still shows whole seconds.
    EXPECT_EQ(FormatDuration(double(7 * 3600 * 1000) / 86400000.0), "7:00:00");
}

TEST(GeneralText, NumbersAndPieces)
{
    // Padding fills to the given width but never cuts a longer text.
    EXPECT_EQ(PadLeft("7", '0', 4), "0007");
    EXPECT_EQ(PadLeft("12345", '0', 4), "12345");

    QStringList list{"old"};
    // Pieces are trimmed and empty or blank ones dropped; "old" is replaced, not kept, so two
    // pieces remain.
    EXPECT_EQ(SplitString("*.mp3; *.wav;;  ;", ';', list), 2);
    EXPECT_EQ(list, (QStringList{"*.mp3", "*.wav"}));
    EXPECT_EQ(SplitString("", ';', list), 0);
    EXPECT_TRUE(list.isEmpty());

    // The last character is dropped and the rest parsed; when nothing parseable remains ("x", "",
    // "abx"), the result is 1.
    EXPECT_EQ(StrToIntWithoutLastChar("3x"), 3);
    EXPECT_EQ(StrToIntWithoutLastChar("x"), 1);
    EXPECT_EQ(StrToIntWithoutLastChar(""), 1);
    EXPECT_EQ(StrToIntWithoutLastChar("-2x"), -2);
    EXPECT_EQ(StrToIntWithoutLastChar("abx"), 1);

    struct Multiple {
        qint64 value, step;
        bool expected;
    };
    // Zero is not treated as a multiple, while any value is a multiple of 1.
    for (const Multiple& m : {Multiple{0, 3, false}, Multiple{6, 3, true}, Multiple{7, 3, false}, Multiple{3, 3, true},
                              Multiple{2, 3, false}, Multiple{5, 1, true}}) {
        EXPECT_EQ(IsMultipleOf(m.value, m.step), m.expected) << m.value << " " << m.step;
    }

    EXPECT_EQ(MinInt(3, -4), -4);
    EXPECT_EQ(MinInt(2, 2), 2);
    EXPECT_EQ(MaxAbs5(-12, 3, 8, 0, -1), 12);
    // The absolute value of the least int does not fit in an int, so the result saturates at the
    // greatest int.
    EXPECT_EQ(MaxAbs5(std::numeric_limits<int>::min(), 0, 0, 0, 0), std::numeric_limits<int>::max());
    EXPECT_FLOAT_EQ(FloatMod(7.5f, 2.0f), 1.5f);
    // The remainder keeps the sign of the dividend: -7.5 mod 2 gives -1.5.
    EXPECT_FLOAT_EQ(FloatMod(-7.5f, 2.0f), -1.5f);
}

TEST(GeneralLists, ShufflesArePermutationsRepeatableWithTheSeed)
{
    const QStringList list{"a", "b", "c", "d", "e", "f", "g", "h"};
    // Two generators with the same seed must give the same order; sorting the result back to the
    // input proves it is a permutation.
    QRandomGenerator first(42);
    QRandomGenerator second(42);
    const QStringList shuffled = ShuffleStrings(list, first);
    EXPECT_EQ(shuffled, ShuffleStrings(list, second));
    QStringList sorted = shuffled;
    sorted.sort();
    EXPECT_EQ(sorted, list);
    EXPECT_TRUE(ShuffleStrings({}, first).isEmpty());

    QList<TTwoIntRec> picks;
    // Each pair encodes a number 0 to 49 as First*10+Second, so after shuffling every number must
    // appear exactly once.
    for (int i = 0; i < 50; ++i)
        picks.append(TTwoIntRec(i / 10, i % 10));
    ShuffleList(picks, first);
    std::vector<int> seen;
    for (const TTwoIntRec& p : picks)
        seen.push_back(p.First() * 10 + p.Second());
    // With seed 42 the shuffle leaves the 50 entries out of order.
    EXPECT_FALSE(std::is_sorted(seen.begin(), seen.end()));
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen[size_t(i)], i);
}

TEST(GeneralLists, ShuffledOrderIsUniform)
{
    // Every order of three items comes up about equally often.
    QRandomGenerator random(7);
    // Three items have 6 orders; 6000 rounds expect 1000 of each, allowed to differ by 200.
    std::map<std::vector<int>, int> counts;
    const int rounds = 6000;
    for (int i = 0; i < rounds; ++i)
        ++counts[ShuffledOrder(3, random)];
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [order, count] : counts)
        EXPECT_NEAR(count, rounds / 6, rounds / 6 / 5);
}

TEST(GeneralWindows, FormPositionRoundTrip)
{
    TempProgramFolder folder;
    IniFile ini(folder.FilePath("Zelmarprof.ini"));
    QWidget form;
    form.move(40, 50);
    form.resize(300, 200);
    form.show();
    SaveFormPosition(ini, &form, "Channel1");
    // SaveFormPosition writes these five keys in this order.
    EXPECT_EQ(ini.ReadSection("Channel1"), (QStringList{"left", "top", "width", "height", "visible"}));
    EXPECT_EQ(ini.ReadInteger("Channel1", "width", 0), 300);
    EXPECT_TRUE(ini.ReadBool("Channel1", "visible", false));

    // The stored values are changed by hand before loading, so the check shows mode 1 applies
    // place, size and visibility from the file.
    ini.WriteInteger("Channel1", "left", 10);
    ini.WriteInteger("Channel1", "width", 320);
    ini.WriteBool("Channel1", "visible", false);
    LoadFormPosition(1, ini, &form, "Channel1");
    EXPECT_EQ(form.x(), 10);
    EXPECT_EQ(form.width(), 320);
    EXPECT_FALSE(form.isVisible());

    // Mode 0 only moves; a section without keys leaves the window where it is and shows it.
    LoadFormPosition(0, ini, &form, "Channel1");
    EXPECT_EQ(form.width(), 320);
    // There is no Clock section in the file.
    QWidget clock;
    clock.move(70, 80);
    clock.resize(100, 40);
    LoadFormPosition(0, ini, &clock, "Clock");
    EXPECT_EQ(clock.pos(), QPoint(70, 80));
    EXPECT_EQ(clock.size(), QSize(100, 40));
    EXPECT_TRUE(clock.isVisible());
}

// A size saved from a tiled layout is smaller than the window's controls
// would like; it comes back all the same.
// A size saved from a tiled layout is smaller than the window's controls
// would like; it comes back all the same, but for a window that keeps the
// least size of its layout (a channel window), which comes back at that
// size and on the screen.
TEST(GeneralWindows, ASavedSizeBelowWhatTheControlsWantComesBack)
{
    TempProgramFolder folder;
    for (const bool keepsLeast : {false, true}) {
        SCOPED_TRACE(keepsLeast ? "a window that keeps its least size" : "a window that takes any size");
        // The saved place is near the bottom-right of the available area, so a window kept at its
        // least size would reach past the edge unless it is moved back.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        folder.WriteFile("Zelmarprof.ini", QStringLiteral("[main]\r\nleft=%1\r\ntop=%2\r\nwidth=120\r\nheight=60\r\n")
                                               .arg(screen.right() - 200)
                                               .arg(screen.bottom() - 100)
                                               .toLatin1());
        IniFile ini(folder.FilePath("Zelmarprof.ini"));
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        // SetMinimumSize makes the layout hold the window at least at its minimum size.
        if (keepsLeast)
            layout->setSizeConstraint(QLayout::SetMinimumSize);
        auto* wide = new QWidget;
        wide->setMinimumSize(400, 300);
        layout->addWidget(wide);
        form.show();
        ASSERT_GE(form.width(), 400);
        LoadFormPosition(1, ini, &form, "main");
        // A window without that constraint takes the saved 120 by 60 despite its 400 by 300 child;
        // one with it comes back at the layout's minimum size.
        EXPECT_EQ(form.size(), keepsLeast ? layout->minimumSize() : QSize(120, 60));
        EXPECT_TRUE(screen.contains(form.frameGeometry()));
    }
}

TEST(GeneralWindows, PlaceOnScreenKeepsEveryWindowReachable)
{
    // Two screens side by side, the second starting at x 1920 and 1024 high.
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    constexpr int Huge = std::numeric_limits<int>::max();
    struct Case {
        const char* what;
        QPoint place;
        QSize size;
        QRect expected;
    };
    // A window off every screen lands at the bottom-left of the first, 1080-200 gives y 880; one
    // at the int limits lands at 1920-300 = 1620, 880; one hanging off the second screen's right
    // edge moves to 3200-400 = 2800 and 1024-300 = 724; a negative or zero size becomes 1 by 1.
    const Case cases[] = {
        {"fits: unchanged", QPoint(100, 50), QSize(600, 400), QRect(100, 50, 600, 400)},
        {"on the second screen", QPoint(2000, 100), QSize(500, 300), QRect(2000, 100, 500, 300)},
        {"huge size from a damaged file", QPoint(10, 10), QSize(Huge, Huge), QRect(0, 0, 1920, 1080)},
        {"larger than its screen", QPoint(2000, 0), QSize(1600, 1200), QRect(1920, 0, 1280, 1024)},
        {"far off every screen", QPoint(-50000, 90000), QSize(300, 200), QRect(0, 880, 300, 200)},
        {"at the int limits", QPoint(Huge - 10, Huge - 10), QSize(300, 200), QRect(1620, 880, 300, 200)},
        {"hanging off the right edge", QPoint(3100, 900), QSize(400, 300), QRect(2800, 724, 400, 300)},
        {"negative size", QPoint(5, 5), QSize(-40, 0), QRect(5, 5, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOnScreen(c.place, c.size, screens), c.expected) << c.what;
    // With no screens at all the rectangle is returned as given.
    EXPECT_EQ(PlaceOnScreen(QPoint(1, 2), QSize(3, 4), {}), QRect(1, 2, 3, 4));
}

TEST(GeneralWindows, ADamagedSizeIsNeitherShownNorSavedBack)
{
    TempProgramFolder folder;
    // An int-max size and a far-left position, as a damaged file might hold.
    folder.WriteFile("Zelmarprof.ini",
                     "[channel1]\r\nleft=-99999\r\ntop=5\r\nwidth=2147483647\r\nheight=2147483647\r\n");
    IniFile ini(folder.FilePath("Zelmarprof.ini"));
    QWidget form;
    form.show();
    LoadFormPosition(1, ini, &form, "channel1");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form.frameGeometry()));
    SaveFormPosition(ini, &form, "channel1");
    // Saving writes the size the window actually got, so the damaged values are not written back.
    EXPECT_LE(ini.ReadInteger("channel1", "width", 0), screen.width());
    EXPECT_LE(ini.ReadInteger("channel1", "height", 0), screen.height());
}

TEST(GeneralShared, ExtensionListsAndFilter)
{
    // The extension is returned upper-case with its dot; a dot in a folder name does not count.
    EXPECT_EQ(UpperExtension("/m/Song.mp3"), ".MP3");
    EXPECT_EQ(UpperExtension("/m.d/noext"), "");
    EXPECT_TRUE(ExtensionInList(".MP3", AudioExtensions));
    EXPECT_TRUE(ExtensionInList(".MPG", VideoExtensions));
    // Only whole extensions match: ".MP" is not taken as a prefix of ".MP3", and a bare dot
    // matches nothing.
    EXPECT_FALSE(ExtensionInList(".MP", AudioExtensions));
    EXPECT_FALSE(ExtensionInList(".", AudioExtensions));
    EXPECT_TRUE(HasMediaExtension("/x/list.m3u"));
    EXPECT_FALSE(HasMediaExtension("/x/run.sh"));

    TempProgramFolder folder;
    // With a TempProgramFolder in place, the derived paths lie inside it; LogFolder ends with a
    // slash and PluginsFolder does not.
    SetDefaultPaths();
    EXPECT_EQ(IniFileName, folder.FilePath("Zelmarprof.ini"));
    EXPECT_EQ(LogFolder, folder.FilePath("logs/"));
    EXPECT_EQ(PluginsFolder, folder.FilePath("plugins"));
}
