#include "core/IniFile.h"
#include "core/Program.h"
#include "core/audio/PlayerSlots.h"
#include "core/uLanguage.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "shell/WindowsBarGeometry.h"
#include "shell/uMainZelmar.h"
#include "shell/uWindowsBar.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QVBoxLayout>
#include <map>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
QT_END_NAMESPACE

namespace {

constexpr int T = 22;
const QRect Screen(0, 0, 1024, 768);

// ---- The arithmetic ------------------------------------------------------------------------------------------

TEST(WindowsBarGeometry, TheBarTakesItsEdge)
{
    // One pixel in from the first edge and one shorter: the bar ends on the screen.
    EXPECT_EQ(BarRect(BarEdge::Top, Screen, T), QRect(1, 1, 1023, T));
    EXPECT_EQ(BarRect(BarEdge::Bottom, Screen, T), QRect(1, 768 - T, 1023, T));
    EXPECT_EQ(BarRect(BarEdge::Left, Screen, T), QRect(1, 1, T, 767));
    EXPECT_EQ(BarRect(BarEdge::Right, Screen, T), QRect(1024 - T, 1, T, 767));
    for (const int edge : {BarEdge::Top, BarEdge::Bottom, BarEdge::Left, BarEdge::Right})
        EXPECT_TRUE(Screen.contains(*BarRect(edge, Screen, T))) << edge;
    EXPECT_FALSE(BarRect(7, Screen, T).has_value());
    // Controls run along the bar at 21 pixels a slot, one pixel in.
    EXPECT_EQ(BarSlotPoint(BarEdge::Top, 3), QPoint(63, 1));
    EXPECT_EQ(BarSlotPoint(BarEdge::Right, 3), QPoint(1, 63));
    EXPECT_EQ(BarEndPoint(BarEdge::Bottom, 1024, BarCloseFromEnd), QPoint(1003, 1));
    EXPECT_EQ(BarEndPoint(BarEdge::Left, 768, BarMinimizeFromEnd), QPoint(1, 726));
}

TEST(WindowsBarGeometry, TheMainWindowChoiceOrdersTheBigWindows)
{
    using W = PlacedWindow;
    const std::map<int, std::array<W, 4>> expected = {
        {0, {W::MainZelmar, W::Combinations, W::ProgramationMain, W::Folders}},
        {1, {W::Folders, W::Combinations, W::ProgramationMain, W::MainZelmar}},
        {2, {W::Combinations, W::Folders, W::ProgramationMain, W::MainZelmar}},
        {3, {W::ProgramationMain, W::Combinations, W::Folders, W::MainZelmar}},
        // A channel window that chose itself tiles as the settings window.
        {4, {W::MainZelmar, W::Combinations, W::ProgramationMain, W::Folders}},
        {6, {W::MainZelmar, W::Combinations, W::ProgramationMain, W::Folders}},
    };
    for (const auto& [choice, firstFour] : expected) {
        const ArrangedWindows order = ArrangementOrder(choice);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(order[size_t(k)], firstFour[size_t(k)]) << "choice " << choice << " place " << k;
        EXPECT_EQ(order[4], W::Channel1);
        EXPECT_EQ(order[6], W::Channel3);
    }
}

// A window that stays on top covers whatever the cascade puts after it: it
// goes to the end, the others keep their order.
TEST(WindowsBarGeometry, TheCascadeEndsWithTheWindowsThatStayOnTop)
{
    using W = PlacedWindow;
    const auto settingsOnTop = [](W w) { return w == W::MainZelmar; };
    EXPECT_EQ(CascadeOrder(1, settingsOnTop), (ArrangedWindows{W::Folders, W::Combinations, W::ProgramationMain,
                                                               W::Channel1, W::Channel2, W::Channel3, W::MainZelmar}));
    EXPECT_EQ(CascadeOrder(0, settingsOnTop), (ArrangedWindows{W::Combinations, W::ProgramationMain, W::Folders,
                                                               W::Channel1, W::Channel2, W::Channel3, W::MainZelmar}));
    EXPECT_EQ(CascadeOrder(2, [](W) { return false; }), ArrangementOrder(2));
}

// For each edge: the big place, the first and last of the bottom row, the
// first and last channel, computed by hand from the free area beside the bar.
TEST(WindowsBarGeometry, TilingCutsTheFreeAreaIntoQuarters)
{
    struct Case {
        int position;
        QRect big, rowFirst, rowLast, channel1, channel3;
    };
    // Top and bottom: the area is 1024 x 746 (qW 256, qV 186, tV 248).
    // Left and right: 1002 x 768 (qW 250, qV 192, tV 256).
    const Case cases[] = {
        {BarEdge::Top, QRect(1, 22, 768, 558), QRect(1, 580, 256, 186), QRect(513, 580, 256, 186),
         QRect(768, 22, 256, 248), QRect(768, 518, 256, 248)},
        {BarEdge::Bottom, QRect(1, 1, 768, 558), QRect(1, 558, 256, 186), QRect(513, 558, 256, 186),
         QRect(768, 1, 256, 248), QRect(768, 497, 256, 248)},
        {BarEdge::Left, QRect(23, 1, 750, 576), QRect(23, 576, 250, 192), QRect(523, 576, 250, 192),
         QRect(772, 1, 250, 256), QRect(772, 513, 250, 256)},
        {BarEdge::Right, QRect(1, 1, 750, 576), QRect(1, 576, 250, 192), QRect(501, 576, 250, 192),
         QRect(750, 1, 250, 256), QRect(750, 513, 250, 256)},
        // A value that names no edge tiles as the top, but its bottom row
        // does not step down past the bar.
        {9, QRect(1, 22, 768, 558), QRect(1, 558, 256, 186), QRect(513, 558, 256, 186), QRect(768, 22, 256, 248),
         QRect(768, 518, 256, 248)},
    };
    for (const Case& c : cases) {
        const auto rects = TileRects(c.position, Screen, T);
        EXPECT_EQ(rects[0], c.big) << "edge " << c.position;
        EXPECT_EQ(rects[1], c.rowFirst) << "edge " << c.position;
        EXPECT_EQ(rects[3], c.rowLast) << "edge " << c.position;
        EXPECT_EQ(rects[4], c.channel1) << "edge " << c.position;
        EXPECT_EQ(rects[6], c.channel3) << "edge " << c.position;
    }
}

// On a 1000 x 760 screen with the bar at the top (qW 250, qV 184, tV 246) a
// channel window got 250 x 246 and its controls overprinted each other: a
// window that cannot be used below a least size gets it, standing where its
// place starts, moved back onto the free area where it would leave it.
// Windows may then overlap; none is smaller than it can be used at.
TEST(WindowsBarGeometry, TilingGivesEachWindowAtLeastItsLeastSize)
{
    const QRect small(0, 0, 1000, 760);
    const QSize channel(420, 300);
    struct Case {
        const char* what;
        int position;
        std::array<QSize, ArrangedWindowCount> least;
        std::array<QRect, ArrangedWindowCount> rects;
    };
    const auto plain = TileRects(BarEdge::Top, small, T);
    const Case cases[] = {
        {"no least sizes", BarEdge::Top, {}, plain},
        {"least sizes within their places",
         BarEdge::Top,
         {QSize(700, 500), QSize(250, 184), {}, {}, QSize(100, 100), {}, {}},
         plain},
        {"channels wider and higher than their places",
         BarEdge::Top,
         {QSize(), QSize(), QSize(), QSize(), channel, channel, channel},
         {plain[0], plain[1], plain[2], plain[3], QRect(580, 22, 420, 300), QRect(580, 268, 420, 300),
          QRect(580, 460, 420, 300)}},
        {"a bottom row window higher than its place, the bar at the bottom",
         BarEdge::Bottom,
         {QSize(), QSize(), QSize(), QSize(300, 250)},
         [&] {
             auto rects = TileRects(BarEdge::Bottom, small, T);
             rects[3] = QRect(rects[3].left(), 739 - 250, 300, 250);
             return rects;
         }()},
        {"a window larger than the free area, the bar at the left",
         BarEdge::Left,
         {QSize(2000, 900)},
         [&] {
             auto rects = TileRects(BarEdge::Left, small, T);
             rects[0] = QRect(23, 1, 2000, 900);
             return rects;
         }()},
    };
    for (const Case& c : cases) {
        const auto rects = TileRects(c.position, small, T, c.least);
        for (int k = 0; k < ArrangedWindowCount; ++k)
            EXPECT_EQ(rects[size_t(k)], c.rects[size_t(k)]) << c.what << ", place " << k;
    }
}

TEST(WindowsBarGeometry, CascadeStepsByThreeBarThicknesses)
{
    for (const QSize bar : {QSize(1024, T), QSize(T, 768)}) {
        const auto rects = CascadeRects(Screen, bar);
        EXPECT_EQ(rects[0], QRect(10, 10, 512, 384));
        EXPECT_EQ(rects[1].topLeft(), QPoint(76, 76));
        EXPECT_EQ(rects[6], QRect(10 + 6 * 66, 10 + 6 * 66, 512, 384));
    }
}

// ---- The bar over real windows ---------------------------------------------------------------------------------

// Seven big windows (the settings window a plain one), registered as the
// settings store's placed windows, and a bar on a 1024 x 768 screen.
class WindowsBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Options = TOptions{};
        IniFileName = folder.FilePath("Zelmarprof.ini");
        settings = std::make_unique<TFMainZelmar>();
        settings->Settings().SetSoundLibraryStart({[] { return true; }, [] {}});
        program.Get().FMainZelmar = settings.get();
        for (PlacedWindow w :
             {PlacedWindow::Folders, PlacedWindow::Combinations, PlacedWindow::ProgramationMain, PlacedWindow::Channel1,
              PlacedWindow::Channel2, PlacedWindow::Channel3, PlacedWindow::Clock}) {
            windows[w] = std::make_unique<QWidget>();
            settings->Settings().SetPlacedWindow(w, windows[w].get());
        }
        bar = std::make_unique<TFWindowsBar>();
        bar->Bar().SetScreenSource([] { return Screen; });
        program.Get().FWindowsBar = bar.get();
    }

    QWidget* Window(PlacedWindow w) const
    {
        return w == PlacedWindow::MainZelmar ? settings.get() : windows.at(w).get();
    }

    void ExpectArranged(const std::array<QRect, ArrangedWindowCount>& rects)
    {
        ExpectArranged(rects, ArrangementOrder(Options.MainWindow));
    }
    // The settings window stays on top: it goes to the end of a cascade.
    void ExpectCascaded(const QSize& bar)
    {
        ExpectArranged(CascadeRects(Screen, bar),
                       CascadeOrder(Options.MainWindow, [](PlacedWindow w) { return w == PlacedWindow::MainZelmar; }));
    }
    void ExpectArranged(const std::array<QRect, ArrangedWindowCount>& rects, const ArrangedWindows& order)
    {
        for (int k = 0; k < ArrangedWindowCount; ++k) {
            QWidget* w = Window(order[size_t(k)]);
            EXPECT_EQ(w->frameGeometry(), rects[size_t(k)]) << "place " << k;
            EXPECT_TRUE(w->isVisible()) << "place " << k;
        }
    }

    // The settings window's first show loads the settings file.
    void StartSettings(const QByteArray& file)
    {
        folder.WriteFile("Zelmarprof.ini", file);
        settings->show();
    }

    void Click(const char* name) { bar->findChild<QAbstractButton*>(QString::fromLatin1(name))->click(); }

    TempProgramFolder folder;
    MessageBoxRecorder boxes;
    ScopedProgram program{Program{}};
    std::unique_ptr<TFMainZelmar> settings;
    std::map<PlacedWindow, std::unique_ptr<QWidget>> windows;
    std::unique_ptr<TFWindowsBar> bar;
};

TEST_F(WindowsBarTest, TilesAroundEachMainWindowAtEachEdge)
{
    StartSettings("[main]\r\nfirstinstall=0\r\n");
    for (int choice : {0, 1, 2, 3, 5}) {
        for (int edge : {BarEdge::Top, BarEdge::Bottom, BarEdge::Left, BarEdge::Right}) {
            Options.MainWindow = choice;
            bar->SetArrangement(BarArrangement::Tile);
            bar->SetBarPosition(edge);
            EXPECT_EQ(bar->geometry(), *BarRect(edge, Screen, T));
            ExpectArranged(TileRects(edge, Screen, T));
        }
    }
}

// A window whose layout keeps it at its least size (the channel windows')
// keeps it when "Tile" arranges a small screen, and stays on the screen.
TEST_F(WindowsBarTest, TileLeavesAWindowTheLeastSizeItsLayoutKeeps)
{
    const PlacedWindow channels[] = {PlacedWindow::Channel1, PlacedWindow::Channel2, PlacedWindow::Channel3};
    for (PlacedWindow w : channels) {
        auto* layout = new QVBoxLayout(Window(w));
        layout->setSizeConstraint(QLayout::SetMinimumSize);
        auto* controls = new QWidget;
        controls->setMinimumSize(420, 300);
        layout->addWidget(controls);
    }
    StartSettings("[main]\r\nfirstinstall=0\r\n");
    const QRect small(0, 0, 1000, 760);
    bar->Bar().SetScreenSource([small] { return small; });
    Click("BWindowsOrganizationTile");
    for (PlacedWindow w : channels) {
        const QWidget* window = Window(w);
        EXPECT_GE(window->width(), 420);
        EXPECT_GE(window->height(), 300);
        EXPECT_EQ(window->size().expandedTo(window->layout()->minimumSize()), window->size());
        EXPECT_TRUE(small.contains(window->frameGeometry())) << testing::PrintToString(window->frameGeometry());
    }
    // The other windows take their places whatever their controls would like.
    EXPECT_EQ(Window(PlacedWindow::Combinations)->frameGeometry(), TileRects(BarEdge::Top, small, T)[1]);
}

TEST_F(WindowsBarTest, AnEdgeChangeRepeatsTheArrangementLastChosenByButton)
{
    StartSettings("[main]\r\nfirstinstall=0\r\n");
    bar->SetBarPosition(BarEdge::Top); // arrangement none: nothing else moves
    Window(PlacedWindow::Channel1)->setGeometry(300, 300, 200, 100);
    bar->SetBarPosition(BarEdge::Left);
    EXPECT_EQ(Window(PlacedWindow::Channel1)->geometry(), QRect(300, 300, 200, 100));

    Click("BWindowsOrganizationCascade");
    ExpectCascaded(QSize(T, 768));
    bar->EdgeMenu()->actions().at(1)->trigger(); // "Bottom"
    EXPECT_EQ(bar->GetBarPosition(), BarEdge::Bottom);
    ExpectCascaded(QSize(1024, T));

    Click("BWindowsOrganizationTile");
    bar->EdgeMenu()->actions().at(3)->trigger(); // "Right"
    ExpectArranged(TileRects(BarEdge::Right, Screen, T));
}

TEST_F(WindowsBarTest, ButtonsBringClosedWindowsBackAndHideShownOnes)
{
    QWidget* channel2 = Window(PlacedWindow::Channel2);
    channel2->show();
    channel2->close(); // the close box
    ASSERT_FALSE(channel2->isVisible());
    Click("BChannel2");
    EXPECT_TRUE(channel2->isVisible());
    Click("BChannel2");
    EXPECT_FALSE(channel2->isVisible());

    // A window hidden while minimised comes back restored.
    QWidget* clock = Window(PlacedWindow::Clock);
    clock->showMinimized();
    clock->hide();
    Click("BClock");
    QApplication::processEvents();
    EXPECT_TRUE(clock->isVisible());
    EXPECT_FALSE(clock->isMinimized());
}

// "Minimise" sends the shown windows down as one, and bringing any one of
// them back (the operator's click on its taskbar entry) brings the others.
TEST_F(WindowsBarTest, MinimiseTakesTheProgramDownAsOneAndOneRestoreBringsItBack)
{
    const std::vector<QWidget*> shown = {bar.get(), Window(PlacedWindow::Folders), Window(PlacedWindow::Channel1),
                                         Window(PlacedWindow::Clock)};
    for (QWidget* window : shown)
        window->show();
    QWidget* hidden = Window(PlacedWindow::Combinations);
    for (QWidget* comesBack : {Window(PlacedWindow::Channel1), static_cast<QWidget*>(bar.get())}) {
        Click("BMinimize");
        for (QWidget* window : shown)
            EXPECT_TRUE(window->isMinimized());
        comesBack->setWindowState(comesBack->windowState() & ~Qt::WindowMinimized);
        for (QWidget* window : shown) {
            EXPECT_FALSE(window->isMinimized());
            EXPECT_TRUE(window->isVisible());
        }
        EXPECT_FALSE(hidden->isVisible()) << "a window that was not shown stays away";
    }
}

TEST_F(WindowsBarTest, AFirstInstallTilesAroundTheFoldersAndALaterStartKeepsThePlaces)
{
    StartSettings("[WindowsBar]\r\nposition=3\r\n");
    EXPECT_EQ(Options.MainWindow, 1);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->GetBarPosition(), BarEdge::Left);
    ExpectArranged(TileRects(BarEdge::Left, Screen, T));

    Window(PlacedWindow::Channel3)->setGeometry(400, 300, 220, 140);
    bar->SetBarPosition(BarEdge::Bottom); // tiles again: the first install's arrangement
    Window(PlacedWindow::Channel3)->setGeometry(400, 300, 220, 140);
    ASSERT_TRUE(settings->SaveSettings());
    EXPECT_EQ(IniFile(IniFileName).ReadString("WindowsBar", "position", ""), "2");

    // The next load restores the places instead of tiling; moving the bar
    // then moves nothing else.
    settings->LoadSettings(true);
    EXPECT_EQ(bar->GetBarPosition(), BarEdge::Bottom);
    EXPECT_EQ(Window(PlacedWindow::Channel3)->geometry(), QRect(400, 300, 220, 140));
    bar->SetBarPosition(BarEdge::Top);
    EXPECT_EQ(Window(PlacedWindow::Channel3)->geometry(), QRect(400, 300, 220, 140));
}

TEST_F(WindowsBarTest, SetAsMainWindowTilesAroundTheChosenWindow)
{
    StartSettings("[main]\r\nfirstinstall=0\r\n[WindowsBar]\r\nposition=2\r\n");
    boxes.QueueAnswer(MbNo);
    program.Get().SetAsMainWindow = [this](int index) { settings->SetAsMainWindow(index); };
    settings->SetAsMainWindow(2);
    EXPECT_EQ(Options.MainWindow, 0);

    boxes.QueueAnswer(MbYes);
    settings->SetAsMainWindow(2);
    EXPECT_EQ(Options.MainWindow, 2);
    ExpectArranged(TileRects(BarEdge::Bottom, Screen, T));
    EXPECT_EQ(Window(PlacedWindow::Combinations)->frameGeometry(), TileRects(BarEdge::Bottom, Screen, T)[0]);
}

// The bar's first button opens the program's page; without a browser, a box
// over the bar says what is missing.
TEST_F(WindowsBarTest, TheHomePageButtonOpensThePageOrSaysWhatIsMissing)
{
    QList<QUrl> opened;
    program.Get().OpenUrl = [&opened](const QUrl& address, const std::function<void(const QString&)>& failed) {
        opened << address;
        if (opened.size() > 1)
            failed(QStringLiteral("this machine has no x-www-browser"));
    };
    Click("BGoZelmar");
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://zelmar.example.org/"))});
    EXPECT_TRUE(boxes.Texts().isEmpty());
    Click("BGoZelmar");
    EXPECT_EQ(boxes.Texts(), QStringList{"Error launching the external application\n\nThe home page "
                                         "https://zelmar.example.org/ cannot be opened: this machine has no "
                                         "x-www-browser."});
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].parent, bar.get());
}

TEST_F(WindowsBarTest, ShowsTheUserBetweenBlanks)
{
    bar->ShowUserName();
    EXPECT_EQ(bar->UserNameShown(), "  ");
    program.Get().CurrentUserName = [] { return QStringLiteral("Marta"); };
    bar->ShowUserName();
    EXPECT_EQ(bar->UserNameShown(), " Marta ");
}

TEST_F(WindowsBarTest, AnAutoProgrammingCountMustBeAnInteger)
{
    QStringList calls;
    program.Get().AutoProgram = [&](int channel, int songs, int seconds, bool random, bool selected) {
        calls << QStringLiteral("%1 %2 %3 %4 %5").arg(channel).arg(songs).arg(seconds).arg(random).arg(selected);
    };
    auto* songs = bar->findChild<QLineEdit*>("PMInsertIndicativosEverySongs");
    ASSERT_NE(songs, nullptr);
    EXPECT_TRUE(bar->PMInsertIndicativosEverySongsAcceptText("-3"));
    bar->findChild<QSpinBox*>("TBXSEChannel")->setValue(3);
    bar->findChild<QAction*>("PMIndicativoRandom")->trigger();
    EXPECT_TRUE(bar->PMInsertIndicativosEverySecondsAcceptText("0"));
    EXPECT_EQ(calls, QStringList({"1 -3 -1 0 0", "3 -1 0 1 0"}));
    EXPECT_TRUE(boxes.Texts().isEmpty());
    songs->setText("ten");
    EXPECT_FALSE(bar->PMInsertIndicativosEverySongsAcceptText("ten"));
    EXPECT_EQ(boxes.Texts(), QStringList{"incorrect integer value"});
    EXPECT_EQ(songs->text(), "-3");
    EXPECT_EQ(calls.size(), 2) << "no auto-programming for a text that is no integer";
}

TEST_F(WindowsBarTest, TheLanguageFileKnowsEveryTranslatableText)
{
    folder.CopyProgramDataFile("english.lng");
    IniFile english(folder.FilePath("english.lng"));
    ASSERT_FALSE(bar->LangWindowsBar()->Properties().isEmpty());
    for (const QString& property : bar->LangWindowsBar()->Properties())
        EXPECT_TRUE(english.ValueExists("translations", property)) << qPrintable(property);
}

} // namespace
