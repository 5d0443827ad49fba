// The folders window on the offscreen platform: its first show, its menu and
// the emergency key's message, over the test-driven silent device.

#include "core/IniFile.h"
#include "core/LibraryDrag.h"
#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/WindowMessages.h"
#include "core/uLanguage.h"
#include "core/uStyleFonts.h"
#include "core/widgets/MenuEditItem.h"
#include "library/TabFolderPage.h"
#include "library/uFolders.h"
#include "library/uMessage.h"
#include "tests/players/ChannelTestRig.h"

#include <fcntl.h>
#include <unistd.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>

using namespace channeltest;

namespace {

// Drives the folders window and its progress window on the offscreen platform, both registered in
// the program object, over channel 1 of a ChannelRig. Message boxes are answered by a
// MessageBoxRecorder. The window reads its tabs from the global SettingsIni at its first show.
// Tests trigger menu actions by object name, update menus by emitting aboutToShow, and read
// results from tab texts, the library's tabs, the channel and the log. Folder dialogs,
// pre-listening and information are program hooks the tests replace. TearDown destroys the windows
// before the settings and drops posted events.
class FoldersWindowTest : public ::testing::Test {
protected:
    ChannelRig rig;
    MessageBoxRecorder boxes;
    // A fixed seed, so random choices repeat across runs.
    QRandomGenerator random{11};
    std::unique_ptr<TFMessage> message;
    std::unique_ptr<TFFolders> window;
    QString tone;

    void SetUp() override
    {
        // The rig's program, with the channel and the windows of the test's own.
        TheProgram().Random = &random;
        TheProgram().ChannelPlayers[1] = rig.channel.get();
        // The English language file is copied into the rig folder; the window's captions and
        // messages, and a later test, read it from there.
        rig.folder.CopyProgramDataFile("english.lng");
        Options.Language = QStringLiteral("english");
        // Three columns and shown extensions are the starting values that the column and extension
        // tests change.
        Options.FolderColumns = 3;
        Options.ShowExtensions = true;
        // The window title checked below is built from this prefix.
        TitlePrefix = QStringLiteral("Zelmar Professional");
        CreateStyleFonts();
        tone = rig.Tone("tone.wav", 1, 440);
        // The progress window is made and registered before the folders window, which then reaches
        // both through the program.
        message = std::make_unique<TFMessage>();
        TheProgram().FMessage = message.get();
        window = std::make_unique<TFFolders>();
        TheProgram().FFolders = window.get();
    }

    void TearDown() override
    {
        // Windows go in reverse order of creation, and events still queued are discarded so none
        // reaches the next test.
        window.reset();
        message.reset();
        SettingsIni.reset();
        QCoreApplication::removePostedEvents(nullptr);
    }

    QString Path(const QString& relative) const { return rig.folder.FilePath(relative); }

    void Files(const QStringList& relatives) const
    {
        for (const QString& relative : relatives) {
            QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
            ASSERT_TRUE(QFile::copy(tone, Path(relative))) << qPrintable(relative);
        }
    }

    // The settings the window loads its tabs from at its first show.
    void Settings(const QList<std::pair<QString, QStringList>>& tabs)
    {
        // Kept in memory only; nothing here saves the file. The window reads its tabs from this
        // object when first shown.
        SettingsIni = std::make_unique<IniFile>(Path("Zelmarprof.ini"));
        for (qsizetype n = 0; n < tabs.size(); ++n) {
            SettingsIni->WriteString(QStringLiteral("Folder%1").arg(n), "name", tabs[n].first);
            for (const QString& entry : tabs[n].second)
                SettingsIni->WriteString(QStringLiteral("FolderDirs%1").arg(n), entry, QString());
        }
    }

    void ShowAndLoad()
    {
        // The first show starts the load; the wait runs events until the loader is idle.
        window->show();
        ASSERT_TRUE(RunEventsUntil([this] { return !window->Library().Loader().Busy(); }));
    }

    template <typename T>
    T* Item(const char* name) const
    {
        // Looked up by object name, the name each menu action and item carries.
        T* item = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << name;
        return item;
    }
    void Trigger(const char* name) const { Item<QAction>(name)->trigger(); }
    // Emitting aboutToShow directly lets the menu update its items for the active tab without
    // opening it.
    void OpenMenu() const { emit window->Menu()->aboutToShow(); }
    QStringList TabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window->PageControl()->count(); ++i)
            texts << window->PageControl()->tabText(i);
        return texts;
    }
};

} // namespace

TEST_F(FoldersWindowTest, TheFirstShowLoadsTheTabsWithoutHoldingTheWindowAndPlaysTheStartupTab)
{
    QStringList many;
    // 40 files in tab 0 keep the scan running after show returns.
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("big/s%1.wav").arg(i, 2, 10, QLatin1Char('0'));
    Files(many);
    Files({"start/a.wav", "start/b.wav"});
    Settings({{"JINGLES", {Path("big")}}, {"STARTUP", {Path("start")}}});
    // With this option set, the STARTUP tab's two files go to channel 1 once they are loaded.
    Options.PlayAtStartup = true;
    window->show();
    // The window is up while the scans run, and the progress window tells of them.
    EXPECT_TRUE(window->Library().Loader().Busy());
    EXPECT_TRUE(message->isVisible());
    // Both startup files queued means the loading has ended.
    ASSERT_TRUE(RunEventsUntil([this] { return rig.channel->Count() == 2; }));
    EXPECT_FALSE(message->isVisible());
    // TitlePrefix plus the window's translated name.
    EXPECT_EQ(window->windowTitle(), "Zelmar Professional - Folders");
    EXPECT_EQ(TabTexts(), QStringList({"JINGLES", "STARTUP"}));
    EXPECT_EQ(window->ActiveIndex(), 0);
    EXPECT_FALSE(window->PageControl()->tabIcon(1).isNull());
    EXPECT_EQ(window->Library().Tab(0)->FileCount(), 40);
    rig.Run(0.2);
    EXPECT_TRUE(rig.channel->OnAir());
    EXPECT_EQ(rig.channel->CurrentIndex(), 0);
    // Offscreen there is no X display: no emergency key, and no harm.
    EXPECT_FALSE(window->EmergencyKeyInstalled());
}

// A fresh install has the jingles' tab and the six pools, with no folders
// yet; the first tab, whatever its name, is marked as the jingle source.
TEST_F(FoldersWindowTest, TheShippedSettingsHoldTheJinglesTabAndTheSixPools)
{
    // The settings file as shipped in the program data.
    rig.folder.CopyProgramDataFile("Zelmarprof.ini");
    SettingsIni = std::make_unique<IniFile>(Path("Zelmarprof.ini"));
    ShowAndLoad();
    EXPECT_EQ(TabTexts(), QStringList({"JINGLES", "1", "2", "3", "4", "5", "6"}));
    for (int i = 0; i < window->PageControl()->count(); ++i)
        EXPECT_TRUE(window->Library().Tab(i)->Directories().isEmpty()) << i;
    // The jingles tab's tooltip, from the English language file.
    const QString mark =
        "The jingles' tab: the channels take their jingles from it, and Ctrl+F12 plays its first "
        "track at once.";
    EXPECT_EQ(window->PageControl()->tabToolTip(0), mark);
    // Other tabs carry no tooltip.
    EXPECT_EQ(window->PageControl()->tabToolTip(1), "");

    // A first tab of songs is marked all the same, and the mark moves with the first place.
    SettingsIni.reset();
    QFile::remove(Path("Zelmarprof.ini"));
    Settings({{"Música", {}}, {"JINGLES", {}}});
    // The tabs are freed and loaded again from the new settings, in the same window.
    window->FreeFolders();
    window->LoadFolders();
    ASSERT_TRUE(RunEventsUntil([this] { return !window->Library().Loader().Busy(); }));
    EXPECT_EQ(window->PageControl()->tabToolTip(0), mark);
    // After a Yes, the active tab 0 is deleted; "Música" is not protected.
    boxes.QueueAnswer(MbYes);
    Trigger("PMFolderDelete");
    EXPECT_EQ(TabTexts(), QStringList({"JINGLES"}));
    // JINGLES, now first, carries the mark.
    EXPECT_EQ(window->PageControl()->tabToolTip(0), mark);
}

// A station's files copied from an old system keep names in its own encoding
// ("é" as the one byte E9): the tab cannot show them, and says so, in a box
// over the window and in the log, with the folder and how many.
TEST_F(FoldersWindowTest, FilesWhoseNamesAreNotUtf8AreReportedWithTheirFolder)
{
    Files({"old/a.wav", "tree/b.wav"});
    QFile source(tone);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QByteArray folder = QFile::encodeName(Path(""));
    const char* const oldNames[] = {"old/caf\xe9.wav",
                                    "old/s\xe9"
                                    "ance.mp3",
                                    "tree/d\xe9j\xe0.wav"};
    for (const char* name : oldNames) {
        // O_EXCL creates each name new, and the tone's bytes make each one valid audio.
        const int fd = ::open(folder + name, O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    // "old" without its subfolders, "tree" with them.
    Settings({{"JINGLES", {Path("old"), "*" + Path("tree")}}});
    ShowAndLoad();
    ASSERT_TRUE(RunEventsUntil([this] { return !boxes.Texts().isEmpty(); }));
    // Only a.wav and b.wav; the three files with raw byte names are left out.
    EXPECT_EQ(window->Library().Tab(0)->FileCount(), 2);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    const MessageBoxRequest& box = boxes.Requests().front();
    EXPECT_EQ(box.kind, MessageBoxKind::Warning);
    EXPECT_EQ(box.parent, window.get());
    EXPECT_TRUE(box.text.startsWith(window->Library().LeftOutNamesText()));
    // One line per folder with its count: old has two such files (a .wav and an .mp3), and tree
    // has one.
    EXPECT_TRUE(box.text.endsWith("\n" + Path("old") + "/ (2)\n" + Path("tree") + "/ (1)")) << qPrintable(box.text);
    const auto logged = rig.LinesOf(LogEvents::FolderNamesLeftOut());
    // One log line per folder.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_TRUE(logged[0].text.endsWith(Path("old") + "/ (2)")) << qPrintable(logged[0].text);

    // Once they are renamed, the next scan says nothing.
    boxes.Clear();
    // Without the raw-named files, the next scan has nothing to report.
    for (const char* name : oldNames)
        ASSERT_EQ(::unlink(folder + name), 0);
    window->ReloadFolder(0);
    ASSERT_TRUE(RunEventsUntil([this] { return !window->Library().Loader().Busy(); }));
    QCoreApplication::processEvents(); // the report's turn, after the scans' end
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    // Still two: the reload logged nothing new.
    EXPECT_EQ(rig.LinesOf(LogEvents::FolderNamesLeftOut()).size(), 2u);
}

TEST_F(FoldersWindowTest, TheLanguageFileCarriesEveryTranslatableCaption)
{
    const IniFile english(Path("english.lng"));
    // The list is not empty, so the loop below checks something.
    ASSERT_FALSE(window->LangFolders()->Properties().isEmpty());
    for (const QString& property : window->LangFolders()->Properties())
        EXPECT_TRUE(english.ValueExists("translations", property)) << qPrintable(property);
    // Message ids the window uses, looked up in the Messages section.
    for (const char* id : {"Folders", "set as main window", "processing", "adding", "choose one directory",
                           "ok_to_delete_folder", "no_delete_folder", "directory_not_storable", "soskeypressed"})
        EXPECT_TRUE(english.ValueExists("Messages", id)) << id;
}

TEST_F(FoldersWindowTest, TheMenuFollowsTheActiveTab)
{
    Files({"a/x.wav", "b/y.wav"});
    Settings({{"JINGLES", {}}, {"Pop", {Path("a"), "*" + Path("b")}}});
    ShowAndLoad();
    auto* rename = Item<MenuEditItem>("PMFolderRename");
    auto* directories = Item<QMenu>("PMFolderDeleteDirectory");
    // On tab 0, the rename item and the directory submenu are hidden.
    OpenMenu();
    EXPECT_FALSE(rename->isVisible());
    EXPECT_FALSE(directories->menuAction()->isVisible());

    window->SetActiveIndex(1);
    OpenMenu();
    EXPECT_TRUE(rename->isVisible());
    // Rename offers the active tab's current name.
    EXPECT_EQ(rename->Text(), "Pop");
    ASSERT_TRUE(directories->menuAction()->isVisible());
    QStringList captions;
    for (const QAction* action : directories->actions())
        captions << action->text();
    // Captions are the folders' last names, in reverse entry order: "*…/b" was listed after
    // ".../a" but shows first.
    EXPECT_EQ(captions, QStringList({"b", "a"}));
    // PFL, the information and search windows are not part of the program here.
    EXPECT_FALSE(Item<QAction>("PMFoldersThemePFL")->isEnabled());
    // The checked states follow Options; ShowExtensions was set true in SetUp.
    EXPECT_TRUE(Item<QAction>("PMFoldersLookDisplayFileExtensions")->isChecked());
    EXPECT_FALSE(Item<QAction>("PMFoldersLookDisplayThemeTags")->isChecked());

    // The first click on "Display file extensions" hides them.
    Trigger("PMFoldersLookDisplayFileExtensions");
    EXPECT_FALSE(Options.ShowExtensions);

    // Deleting a directory entry asks, then rescans the tab.
    boxes.QueueAnswer(MbYes);
    // The first action is b's, so "*b" goes and "a" stays.
    directories->actions().first()->trigger();
    ASSERT_TRUE(RunEventsUntil([this] { return !window->Library().Loader().Busy(); }));
    EXPECT_EQ(window->Library().Tab(1)->Directories(), QStringList({Path("a")}));
    EXPECT_EQ(window->Library().Tab(1)->FileCount(), 1);
    ASSERT_EQ(boxes.Texts().size(), 1);
    // The question names the entry as stored, star included.
    EXPECT_EQ(boxes.Texts()[0], "Ok to delete? \r\n*" + Path("b"));
}

TEST_F(FoldersWindowTest, TabsAreMadeRenamedAndDeletedFromTheMenu)
{
    Settings({{"JINGLES", {}}, {"3", {}}});
    ShowAndLoad();
    auto* newTab = Item<MenuEditItem>("PMFolderNew");
    // A blank name is refused and no tab is made.
    newTab->SetText("  ");
    EXPECT_FALSE(newTab->AcceptText());
    newTab->SetText("Rock");
    EXPECT_TRUE(newTab->AcceptText());
    EXPECT_EQ(TabTexts(), QStringList({"JINGLES", "3", "Rock"}));
    // The new tab becomes the active one.
    EXPECT_EQ(window->ActiveIndex(), 2);
    EXPECT_EQ(window->Library().Tab(2)->ImageIndex(), 1);

    auto* rename = Item<MenuEditItem>("PMFolderRename");
    // Rename acts on the active tab, Rock.
    rename->SetText("Jazz");
    EXPECT_TRUE(rename->AcceptText());
    EXPECT_EQ(TabTexts().last(), "Jazz");

    // After a No, the tab stays.
    boxes.QueueAnswer(MbNo);
    Trigger("PMFolderDelete");
    EXPECT_EQ(window->PageControl()->count(), 3);
    boxes.QueueAnswer(MbYes);
    Trigger("PMFolderDelete");
    EXPECT_EQ(TabTexts(), QStringList({"JINGLES", "3"}));

    window->SetActiveIndex(1);
    // Tab "3" is protected: no question is asked, only a box saying it cannot be deleted.
    Trigger("PMFolderDelete");
    EXPECT_EQ(TabTexts(), QStringList({"JINGLES", "3"}));
    EXPECT_EQ(boxes.Texts().last(), "This folder cannot be deleted: 3");
}

// The commands on tabs and those on a disk directory read apart in every language.
TEST_F(FoldersWindowTest, NoTwoItemsOfAMenuReadAlikeInAnyLanguage)
{
    // For each language, all captions are translated and every menu's items are checked.
    for (const QString& language : LanguageNames) {
        rig.folder.CopyProgramDataFile(language + ".lng");
        window->LangFolders()->SetLanguageFile(LanguageFilePath(language));
        ASSERT_TRUE(window->LangFolders()->Translate()) << qPrintable(language);
        for (const QMenu* menu : window->findChildren<QMenu*>()) {
            QStringList captions;
            for (const QAction* action : menu->actions())
                if (!action->isSeparator())
                    captions << action->text();
            // removeDuplicates returns how many repeats it dropped; any repeat prints that menu's
            // captions.
            EXPECT_EQ(captions.removeDuplicates(), 0)
                << qPrintable(language + ": " + menu->objectName() + ": " + captions.join(", "));
        }
    }
}

// On the first tab the rename item is neither offered nor drawn over its
// neighbours; "New:" offers an empty name at every opening, so Enter never
// makes a second tab of the last name.
TEST_F(FoldersWindowTest, TheTabItemsShowWhatTheActiveTabOffers)
{
    Settings({{"JINGLES", {}}, {"Pop", {}}});
    ShowAndLoad();
    auto* tabMenu = Item<QMenu>("PMFolder");
    auto* rename = Item<MenuEditItem>("PMFolderRename");
    auto* newTab = Item<MenuEditItem>("PMFolderNew");
    const auto openTabMenu = [&] {
        OpenMenu();
        // A real popup, so the items' embedded edits are shown and their visibility can be
        // checked.
        tabMenu->popup(QPoint(10, 10));
        return RunEventsUntil([tabMenu] { return tabMenu->isVisible(); });
    };
    window->SetActiveIndex(1);
    ASSERT_TRUE(openTabMenu());
    ASSERT_NE(rename->ShownEdit(), nullptr);
    EXPECT_TRUE(rename->ShownEdit()->isVisible());
    tabMenu->close();
    window->SetActiveIndex(0);
    ASSERT_TRUE(openTabMenu());
    // On tab 0, the rename edit stays hidden.
    EXPECT_FALSE(rename->ShownEdit()->isVisible());

    QTest::keyClicks(newTab->ShownEdit(), "Rock");
    // Enter makes the tab and closes the menu.
    QTest::keyClick(newTab->ShownEdit(), Qt::Key_Return);
    EXPECT_EQ(TabTexts(), QStringList({"JINGLES", "Pop", "Rock"}));
    EXPECT_FALSE(tabMenu->isVisible());
    ASSERT_TRUE(openTabMenu());
    // Reopened, the edit is empty, and Enter on it makes nothing.
    EXPECT_EQ(newTab->ShownEdit()->text(), "");
    QTest::keyClick(newTab->ShownEdit(), Qt::Key_Return);
    EXPECT_EQ(TabTexts(), QStringList({"JINGLES", "Pop", "Rock"}));
    tabMenu->close();
}

TEST_F(FoldersWindowTest, DirectoriesComeFromTheFolderDialogAndNothingWhenItIsCancelled)
{
    Files({"m/a.wav", "m/sub/b.wav"});
    Settings({{"JINGLES", {}}});
    ShowAndLoad();
    QStringList titles;
    QString answer = Path("m");
    // The dialog hook records the title, checks that the start folder is the rig folder, and
    // returns answer.
    TheProgram().SelectFolder = [&](QWidget*, const QString& title, const QString& start) {
        titles << title;
        EXPECT_EQ(start, rig.folder.Path());
        return answer;
    };
    Trigger("PMFolderInsertDirectoryWithSubdirs");
    ASSERT_TRUE(RunEventsUntil([this] { return !window->Library().Loader().Busy(); }));
    // With subfolders: a.wav and sub/b.wav.
    EXPECT_EQ(window->Library().Tab(0)->FileCount(), 2);
    EXPECT_EQ(titles, QStringList({"choose one directory"}));
    // An empty answer counts as cancelled: neither item scans or sends anything.
    answer.clear();
    Trigger("PMFolderInsertDirectory");
    Trigger("PMDirEmitChannel1");
    EXPECT_FALSE(window->Library().Loader().Busy());
    EXPECT_EQ(window->Library().Tab(0)->Directories(), QStringList({"*" + Path("m")}));

    // "Emit" of a folder sends its own files, not its subfolders'.
    answer = Path("m");
    // Sends only m's own a.wav.
    Trigger("PMDirEmitChannel1");
    ASSERT_TRUE(RunEventsUntil([this] { return rig.channel->Count() == 1; }));
}

// A folder the settings file could not keep as an entry ("=" would end its
// key, a line break its line, a blank at its end would be cut off) is not
// taken, and a box over the window tells the operator which folder and why.
TEST_F(FoldersWindowTest, AFolderTheSettingsCannotKeepIsRefusedWithABoxThatSaysWhy)
{
    Settings({{"JINGLES", {}}});
    ShowAndLoad();
    const QString reason =
        "This folder cannot be added: the settings file cannot keep a folder whose path holds "
        "\"=\" or a line break, or ends with a blank. Rename it and add it again:";
    QString answer;
    TheProgram().SelectFolder = [&](QWidget*, const QString&, const QString&) { return answer; };
    // One name each for "=", a line break and a trailing blank.
    for (const char* name : {"with=sign", "line\nbreak", "blank at the end "}) {
        Files({QString::fromUtf8(name) + "/a.wav"});
        answer = Path(QString::fromUtf8(name));
        for (const char* item : {"PMFolderInsertDirectory", "PMFolderInsertDirectoryWithSubdirs"}) {
            SCOPED_TRACE(std::string(item) + " " + name);
            boxes.Clear();
            Trigger(item);
            // Exactly one box for each try.
            ASSERT_EQ(boxes.Requests().size(), 1u);
            const MessageBoxRequest& box = boxes.Requests().front();
            EXPECT_EQ(box.kind, MessageBoxKind::Warning);
            EXPECT_EQ(box.parent, window.get());
            EXPECT_EQ(box.title, window->windowTitle());
            // The reason, a blank line, then the refused path.
            EXPECT_EQ(box.text, reason + "\n\n" + answer);
            // Nothing is scanned and no entry is kept.
            EXPECT_FALSE(window->Library().Loader().Busy());
            EXPECT_TRUE(window->Library().Tab(0)->Directories().isEmpty());
        }
    }
}

TEST_F(FoldersWindowTest, SelectedEntriesArePreListenedDraggedAndSent)
{
    Files({"m/a.wav", "m/b.wav", "m/c.wav"});
    Settings({{"JINGLES", {}}, {"Pop", {Path("m")}}});
    ShowAndLoad();
    window->SetActiveIndex(1);
    QStringList heard;
    // The pre-listen hook records the file, and its kind must be 0.
    TheProgram().PFLPlay = [&](const QString& file, quint32 kind) {
        heard << file;
        EXPECT_EQ(kind, 0u);
    };
    QStringList shown;
    TheProgram().ShowThemeInfo = [&](const TOFileData& file) { shown << file.FullPath; };
    TTabFolder& tab = *window->Library().Tab(1);

    // Pre-listen and information act only when exactly one entry is selected; none and three both
    // do nothing.
    Trigger("PMFoldersThemePFL"); // nothing selected
    tab.SelectAll();
    Trigger("PMFoldersThemePFL"); // three selected
    Trigger("PMFoldersThemeInformation");
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_TRUE(shown.isEmpty());

    // The drag of the selected entries: their full paths in list order.
    const std::unique_ptr<QMimeData> mime(tab.mimeData({tab.index(2), tab.index(0)}));
    const auto drag = ReadLibraryDrag(*mime);
    ASSERT_TRUE(drag.has_value());
    EXPECT_EQ(drag->Source, LibraryDragSource::FolderPage);
    // Put back into list order: a, then c.
    EXPECT_EQ(drag->Items, QStringList({Path("m/a.wav"), Path("m/c.wav")}));

    // All three selected entries go to channel 1.
    Trigger("PMFilesEmitChannel1");
    EXPECT_EQ(rig.channel->Count(), 3);

    // Only row 1, b.wav, is selected now.
    tab.Selection().select(tab.index(1), QItemSelectionModel::ClearAndSelect);
    Trigger("PMFoldersThemePFL");
    Trigger("PMFoldersThemeInformation");
    EXPECT_EQ(heard, QStringList({Path("m/b.wav")}));
    EXPECT_EQ(shown, QStringList({Path("m/b.wav")}));
}

TEST_F(FoldersWindowTest, ColumnsApplyToEveryTabAndToTabsMadeLater)
{
    Settings({{"JINGLES", {}}, {"Pop", {}}});
    ShowAndLoad();
    // Sets Options.FolderColumns and every existing page.
    Trigger("PMCarpetasAparienciaColumnas5");
    EXPECT_EQ(Options.FolderColumns, 5);
    // A tab made after the change gets 5 columns too.
    window->Library().NewFolder("Rock");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window->Page(i)->FileList()->Columns(), 5) << i;
    // The tabs move to the window's left side.
    Trigger("PMFolderLookTabsLeft");
    EXPECT_EQ(window->PageControl()->tabPosition(), QTabWidget::West);
}

TEST_F(FoldersWindowTest, TheEmergencyKeysMessagePlaysTheFirstJingleAtOnce)
{
    Files({"j/jingle.wav", "j/other.wav"});
    Settings({{"JINGLES", {Path("j")}}});
    ShowAndLoad();
    // Posted rather than sent, so it is handled when the rig runs events.
    PostWindowMessage(window.get(), WM_SOSKEY, 123, 0);
    rig.Run(0.2);
    // Only tab 0's first jingle, jingle.wav, is queued and played.
    ASSERT_EQ(rig.channel->Count(), 1);
    EXPECT_EQ(rig.channel->Entries()[0].Title, "jingle.wav");
    EXPECT_TRUE(rig.channel->OnAir());
    // Here messages come from the English language file, so the log holds the translated text, not
    // the id.
    const auto lines = rig.LinesWith("Emergency key pressed (Ctrl+F12)");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].text.contains(" " + LogEvents::HotKeyPressed().ValuesText() + " "));
}
