/*
 * Builds the settings window: a menu bar and eleven tabs, each page a PageArea scroll area. The
 * construction order matters. The pages come first, then the language registration, then the
 * master volume controller, then the Bind steps that connect the widgets just built. Edits reach
 * the settings store through lambdas that hold a pointer to store_. The Show methods write stored
 * values back through Quietly. The master bars and TssVolumeController follow each other both
 * ways. The first show loads the settings and opens any command line file, and the close box
 * becomes a request to exit the program.
 */
#include "shell/uMainZelmar.h"

#include "core/CaptionProperties.h"
#include "core/IniFile.h"
#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/WindowFrames.h"
#include "core/audio/SSVolumeController.h"
#include "core/uGeneralCommon.h"
#include "core/uLanguage.h"
#include "core/uLog.h"
#include "core/uOptions.h"
#include "core/uStyleFonts.h"
#include "core/uZelmarGeneral.h"
#include "core/widgets/DialogOwner.h"
#include "core/widgets/WindowControls.h"
#include "library/uCombinations.h"
#include "library/uFSearchFiles.h"
#include "library/uFolders.h"
#include "players/uChannel1.h"
#include "scheduler/uProgramationMain.h"
#include "shell/ProductHomePage.h"
#include "shell/ProgramExit.h"
#include "shell/RadioGroup.h"
#include "shell/WindowsBarGeometry.h"
#include "shell/uAbout.h"
#include "shell/uClock.h"
#include "shell/uDDE.h"
#include "shell/uDevicesInfo.h"
#include "shell/uFontsColorsChoose.h"
#include "shell/uLogo.h"
#include "shell/uMixer.h"
#include "shell/uSelectDevice.h"
#include "shell/uVoiceSetup.h"
#include "shell/uWindowsBar.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString PictureFilter = QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.gif *.ico *.svg);;All files (*)");
const QString WindowName = QStringLiteral("FMainZelmar");
const QString LaunchFailedMessage = QStringLiteral("Error launching the external application");
// The skins list's way back to the program's own look.
const QString NoSkinMessage = QStringLiteral("(no skin)");
// The program dialog of a launcher whose program cannot be started.
const QString ProgramFilter = QStringLiteral("Programs (*)");

// A page keeps the room its controls need and scrolls in a smaller window
// (a quarter of the screen in the tiled layout) rather than squeezing their
// captions. It asks for all the room its controls want, so that a window
// sized to what its pages ask shows each of them whole.
class PageArea : public QScrollArea {
public:
    // The hint is the larger of the content's hint and its minimum hint in each direction, plus
    // the frame on both sides. Content asking 300x200 with minimum 320x180 gives 320x200. With the
    // NoFrame shape that Page sets, the frame adds nothing.
    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(frame, frame);
    }
};

// The scroll area is the page its tab shows; what it holds has no name of its own.
QWidget* Page(const QString& name, QLayout* layout)
{
    auto* content = new QWidget;
    content->setLayout(layout);
    auto* page = Named<PageArea>(name);
    page->setFrameShape(QFrame::NoFrame);
    // A resizable scroll widget grows with the area and gets scroll bars only when the area is
    // smaller than its minimum.
    page->setWidgetResizable(true);
    page->setWidget(content);
    return page;
}

QSpinBox* SpinEdit(const QString& name, int min, int max, int designValue)
{
    auto* s = Named<QSpinBox>(name);
    s->setRange(min, max);
    // The range is set first, so the design value is kept within it.
    s->setValue(designValue);
    return s;
}

QSlider* TrackBar(const QString& name, int min, int max)
{
    auto* t = Named<QSlider>(name, Qt::Horizontal);
    t->setRange(min, max);
    return t;
}

QCheckBox* MuteBox(const QString& name, const QString& caption, int tag)
{
    auto* b = Named<QCheckBox>(name, caption);
    // CBSilenciarCanalesClick reads the tag. It is -1 for the master, 0 for the hour signals and 1
    // to ChannelCount for a channel.
    b->setProperty("tag", tag);
    return b;
}

// A window the operator asked for comes to the front; a window that does not exist leaves the command out.
void ShowAndRaise(QWidget* window)
{
    if (!window)
        return;
    window->show();
    window->raise();
}

// Tabs are matched by the page's object name, not by their caption, so translated captions do not
// break the lookup.
void SetTabVisible(QTabWidget* tabs, const QString& pageName, bool visible)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->objectName() == pageName)
            tabs->setTabVisible(i, visible);
}

} // namespace

TFMainZelmar::TFMainZelmar(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), store_(this)
{
    setObjectName(WindowName);
    store_.SetDialogParent(this);
    langMain_ = Named<TLanguage>(QStringLiteral("LangMain"), this);
    langMain_->SetSeparator(QStringLiteral(","));

    auto* layout = new QVBoxLayout(this);
    BuildMenu(layout);
    // The tab order is fixed here. ShowFirstPages relies on index 0 being the Main page.
    PCMain = Named<QTabWidget>(QStringLiteral("PCMain"));
    PCMain->addTab(BuildMainPage(), QStringLiteral("Main"));
    PCMain->addTab(BuildSoundPage(), QStringLiteral("Sound"));
    PCMain->addTab(BuildLanguagesPage(), QStringLiteral("Languages"));
    PCMain->addTab(BuildLogPage(), QStringLiteral("Log"));
    PCMain->addTab(BuildSkinsPage(), QStringLiteral("Skins"));
    PCMain->addTab(BuildLaunchersPage(), QStringLiteral("Launchers"));
    PCMain->addTab(BuildUtilsPage(), QStringLiteral("Utils"));
    PCMain->addTab(BuildDevicesPage(), QStringLiteral("Devices"));
    PCMain->addTab(BuildFadePage(), QStringLiteral("Fade"));
    PCMain->addTab(BuildAutoProgPage(), QStringLiteral("AutoProg"));
    PCMain->addTab(BuildVoicePage(), QStringLiteral("Voice"));
    layout->addWidget(PCMain);

    langMain_->SetProperties(CaptionProperties(this, WindowName));
    // The launchers' captions come from the settings, not the language file.
    TheProgram().Languages.Add(TranslationOrder::Settings, langMain_, [this] {
        ShowLaunchers(store_.Launchers());
        ShowSkins(store_.SkinNames());
    });
    // The controller must exist before BindMasterVolume connects its ChangedOutside signal and
    // before a mute box reaches SetMute.
    ssMainVolumeController1 = new TssVolumeController(TheProgram().Mixers, this);
    ssMainVolumeController1->setObjectName(QStringLiteral("ssMainVolumeController1"));
    BindToOptions();
    BindCommands();
    BindDeviceButtons();
    BindMasterVolume();
    store_.SetPlacedWindow(PlacedWindow::MainZelmar, this);
}

// FreeStyleFonts is called when the settings window is destroyed.
TFMainZelmar::~TFMainZelmar()
{
    FreeStyleFonts();
}

void TFMainZelmar::BuildMenu(QVBoxLayout* layout)
{
    auto* bar = Named<QMenuBar>(QStringLiteral("MainMenu"), this);
    auto addMenu = [&](const QString& name, const QString& title) {
        auto* m = Named<QMenu>(name, title, bar);
        bar->addMenu(m);
        return m;
    };
    auto addItem = [](QMenu* menu, const QString& name, const QString& text) {
        auto* a = Named<QAction>(name, text, menu);
        menu->addAction(a);
        return a;
    };
    QMenu* main = addMenu(QStringLiteral("MIMain"), QStringLiteral("Main"));
    // Window managers offer no system menu to extend, so the item that makes
    // this window the main one of the layout lives in the window's own menu.
    connect(addItem(main, QStringLiteral("MISetAsMainWindow"), QStringLiteral("Set as main window")),
            &QAction::triggered, this, [this] { SetAsMainWindow(0); });
    connect(addItem(main, QStringLiteral("MIExit"), QStringLiteral("E&xit")), &QAction::triggered, this,
            [this] { RequestProgramExit(this); });
    QMenu* utils = addMenu(QStringLiteral("MIUtils"), QStringLiteral("Utils"));
    MISearchFiles = addItem(utils, QStringLiteral("MISearchFiles"), QStringLiteral("Search files"));
    QMenu* help = addMenu(QStringLiteral("MIHelp"), QStringLiteral("Help"));
    connect(addItem(help, QStringLiteral("MIHomePage"), QStringLiteral("Home Page")), &QAction::triggered, this,
            &TFMainZelmar::HomePageClick);
    connect(addItem(help, QStringLiteral("MIAbout"), QStringLiteral("About")), &QAction::triggered, this, [this] {
        if (TFAbout* about = TheProgram().FAbout)
            ExecOver(about, this);
    });
    layout->setMenuBar(bar);
}

QWidget* TFMainZelmar::BuildMainPage()
{
    auto* l = new QVBoxLayout;
    CBPlayAtStartup = Named<QCheckBox>(QStringLiteral("CBPlayAtStartup"), QStringLiteral("Play at startup"));
    l->addWidget(CBPlayAtStartup);
    l->addStretch();
    return Page(QStringLiteral("TSMain"), l);
}

QWidget* TFMainZelmar::BuildSoundPage()
{
    PCSound = Named<QTabWidget>(QStringLiteral("PCSound"));
    PCSound->addTab(BuildSoundGlobalPage(), QStringLiteral("Global"));
    PCSound->addTab(BuildMixerPage(), QStringLiteral("Mixer"));
    for (int c = 1; c <= ChannelCount; ++c)
        PCSound->addTab(BuildSoundChannelPage(c), QStringLiteral("Channel %1").arg(c));
    // The tabs for channels 2 and 3 stay hidden until ShowTitleAndPlayers makes every tab visible.
    SetTabVisible(PCSound, QStringLiteral("TSSoundChannel2"), false);
    SetTabVisible(PCSound, QStringLiteral("TSSoundChannel3"), false);
    auto* l = new QVBoxLayout;
    l->addWidget(PCSound);
    return Page(QStringLiteral("TSSound"), l);
}

QWidget* TFMainZelmar::BuildSoundGlobalPage()
{
    auto* l = new QVBoxLayout;
    CBMainFixVolume =
        Named<QCheckBox>(QStringLiteral("CBMainFixVolume"), QStringLiteral("Enable fix volume characteristic"));
    l->addWidget(CBMainFixVolume);
    auto* mute = Named<QGroupBox>(QStringLiteral("GBSilenciarCanales"), QStringLiteral("Silenciar canales:"));
    auto* ml = new QHBoxLayout(mute);
    CBAll = MuteBox(QStringLiteral("CBAll"), QStringLiteral("All"), -1);
    CB1 = MuteBox(QStringLiteral("CB1"), QStringLiteral("1"), 1);
    CB2 = MuteBox(QStringLiteral("CB2"), QStringLiteral("2"), 2);
    CB3 = MuteBox(QStringLiteral("CB3"), QStringLiteral("3"), 3);
    // The tags select the targets: -1 for the master, 1 to 3 for the channels, 0 for the hour
    // signals.
    CBHourSignals = MuteBox(QStringLiteral("CBHourSignals"), QStringLiteral("Hour signals"), 0);
    for (QCheckBox* box : {CBAll, CB1, CB2, CB3, CBHourSignals})
        ml->addWidget(box);
    // Hidden until ShowTitleAndPlayers, like the channel tabs.
    CB2->setVisible(false);
    CB3->setVisible(false);
    l->addWidget(mute);
    l->addStretch();
    return Page(QStringLiteral("TSGlobal"), l);
}

QWidget* TFMainZelmar::BuildMixerPage()
{
    auto* l = new QGridLayout;
    TBMainVolumen = TrackBar(QStringLiteral("TBMainVolumen"), 0, 100);
    TBMainBalance = TrackBar(QStringLiteral("TBMainBalance"), -100, 100);
    // The balance is the negated position: drawn from right to left, the bar
    // moved to the right sends the sound to the right.
    TBMainBalance->setInvertedAppearance(true);
    LVolume = Named<QLabel>(QStringLiteral("LVolume"), QStringLiteral("Volume"));
    LBalance = Named<QLabel>(QStringLiteral("LBalance"), QStringLiteral("Balance"));
    // eventFilter turns a press on either label into centring its bar.
    LVolume->installEventFilter(this);
    LBalance->installEventFilter(this);
    l->addWidget(LVolume, 0, 0);
    l->addWidget(TBMainVolumen, 0, 1);
    l->addWidget(LBalance, 1, 0);
    l->addWidget(TBMainBalance, 1, 1);
    l->setRowStretch(2, 1);
    return Page(QStringLiteral("TSMixer"), l);
}

QWidget* TFMainZelmar::BuildSoundChannelPage(int channel)
{
    // channels_ is indexed by channel number, starting at 1.
    ChannelControls& c = channels_[channel];
    auto* l = new QVBoxLayout;
    c.fixedVolume =
        Named<QCheckBox>(QStringLiteral("CBFixedVolumeChannel%1").arg(channel), QStringLiteral("Fixed volume"));
    c.fixedVolumeLevel = TrackBar(QStringLiteral("LMDTBFixedVolumeChannel%1").arg(channel), 0, 100);
    l->addWidget(c.fixedVolume);
    l->addWidget(c.fixedVolumeLevel);
    l->addStretch();
    return Page(QStringLiteral("TSSoundChannel%1").arg(channel), l);
}

QWidget* TFMainZelmar::BuildLanguagesPage()
{
    auto* l = new QVBoxLayout;
    LBLanguages = Named<QListWidget>(QStringLiteral("LBLanguages"));
    // The list is filled at construction; ApplyLanguage refills it later.
    ListInstalledLanguages();
    l->addWidget(LBLanguages);
    BLanguageSet = Named<QPushButton>(QStringLiteral("BLanguageSet"), QStringLiteral("Set language"));
    // Nothing to apply until a language is chosen.
    BLanguageSet->setEnabled(false);
    l->addWidget(BLanguageSet);
    return Page(QStringLiteral("TSLanguages"), l);
}

QWidget* TFMainZelmar::BuildLogPage()
{
    auto* l = new QVBoxLayout;
    MemoLog = Named<QPlainTextEdit>(QStringLiteral("MemoLog"));
    MemoLog->setReadOnly(true);
    l->addWidget(MemoLog);
    auto* row = new QHBoxLayout;
    row->addWidget(Named<QPushButton>(QStringLiteral("BViewLog"), QStringLiteral("View log")));
    row->addWidget(Named<QPushButton>(QStringLiteral("BClearLog"), QStringLiteral("Clear log")));
    RGLogLevel = new RadioGroup(QStringLiteral("Log level"),
                                {QStringLiteral("None"), QStringLiteral("Simple"), QStringLiteral("Complex")});
    RGLogLevel->setObjectName(QStringLiteral("RGLogLevel"));
    row->addWidget(RGLogLevel);
    l->addLayout(row);
    return Page(QStringLiteral("TSLog"), l);
}

QWidget* TFMainZelmar::BuildSkinsPage()
{
    auto* l = new QVBoxLayout;
    LBSkin = Named<QListWidget>(QStringLiteral("LBSkin"));
    l->addWidget(LBSkin);
    auto* load = Named<QPushButton>(QStringLiteral("BSkinLoad"), QStringLiteral("Load skin"));
    // Nothing to load until a skin is chosen.
    load->setEnabled(false);
    // A current item of null, as after clear, disables the button again.
    connect(LBSkin, &QListWidget::currentItemChanged, load,
            [load](QListWidgetItem* current) { load->setEnabled(current != nullptr); });
    l->addWidget(load);
    return Page(QStringLiteral("TSSkins"), l);
}

QWidget* TFMainZelmar::BuildLaunchersPage()
{
    auto* l = new QGridLayout;
    for (int n = 1; n <= LauncherCount; ++n) {
        // The caption starts as the object name. The button stays hidden until ShowLaunchers sets
        // its text and visibility.
        auto* b = Named<QPushButton>(QStringLiteral("BCmd%1").arg(n), QStringLiteral("BCmd%1").arg(n));
        b->setProperty("tag", n);
        b->setVisible(false);
        // Three per row: launcher 4 goes to row 1, column 0, and launcher 7 to row 2, column 0.
        l->addWidget(b, (n - 1) / 3, (n - 1) % 3);
    }
    return Page(QStringLiteral("TSLaunchers"), l);
}

QWidget* TFMainZelmar::BuildUtilsPage()
{
    auto* l = new QVBoxLayout;
    auto* logo = Named<QPushButton>(QStringLiteral("LMDBSetLogo"), QStringLiteral("Logo"));
    connect(logo, &QPushButton::clicked, this, &TFMainZelmar::LMDBSetLogoClick);
    l->addWidget(logo);
    LMDBSetFonts = Named<QPushButton>(QStringLiteral("LMDBSetFonts"), QStringLiteral("Colors / fonts"));
    l->addWidget(LMDBSetFonts);
    CBSetPCDatetimeAtStartup =
        Named<QCheckBox>(QStringLiteral("CBSetPCDatetimeAtStartup"), QStringLiteral("Set PC date time at startup"));
    l->addWidget(CBSetPCDatetimeAtStartup);
    l->addStretch();
    return Page(QStringLiteral("TSUtils"), l);
}

QWidget* TFMainZelmar::BuildDevicesPage()
{
    auto* l = new QGridLayout;
    for (int c = 1; c <= ChannelCount; ++c) {
        channels_[c].device =
            Named<QPushButton>(QStringLiteral("BChannel%1Device").arg(c), QStringLiteral("Channel %1").arg(c));
        channels_[c].device->setVisible(false);
        l->addWidget(channels_[c].device, 0, c - 1);
    }
    BPFLDevice = Named<QPushButton>(QStringLiteral("BPFLDevice"), QStringLiteral("PFL"));
    BPFLDevice->setVisible(false);
    l->addWidget(BPFLDevice, 0, ChannelCount);
    LMDBWindowsMixer = Named<QPushButton>(QStringLiteral("LMDBWindowsMixer"), QStringLiteral("Volume control"));
    LMDBMixer = Named<QPushButton>(QStringLiteral("LMDBMixer"), QStringLiteral("Mixer"));
    LMDBDevInfo = Named<QPushButton>(QStringLiteral("LMDBDevInfo"), QStringLiteral("Device information"));
    l->addWidget(LMDBWindowsMixer, 1, 0);
    l->addWidget(LMDBMixer, 1, 1);
    l->addWidget(LMDBDevInfo, 1, 2);
    l->setRowStretch(2, 1);
    return Page(QStringLiteral("TSDevices"), l);
}

QWidget* TFMainZelmar::BuildFadePage()
{
    PCFade = Named<QTabWidget>(QStringLiteral("PCFade"));
    for (int c = 1; c <= ChannelCount; ++c)
        PCFade->addTab(BuildFadeChannelPage(c), QStringLiteral("Channel %1").arg(c));
    SetTabVisible(PCFade, QStringLiteral("TSFadeChannel2"), false);
    SetTabVisible(PCFade, QStringLiteral("TSFadeChannel3"), false);
    auto* l = new QVBoxLayout;
    l->addWidget(PCFade);
    return Page(QStringLiteral("TSFade"), l);
}

QWidget* TFMainZelmar::BuildFadeChannelPage(int channel)
{
    ChannelControls& c = channels_[channel];
    // The fade out is 1 to 10 seconds with a design value of 5. Below, the crossfade is 1 to 20
    // seconds and the minimum song length 1 to 300 seconds, defaulting to 5 and 60.
    c.fadeInterval = SpinEdit(QStringLiteral("SEFadeInterval%1").arg(channel), 1, 10, 5);
    c.crossfadeEnabled =
        Named<QCheckBox>(QStringLiteral("CBCrossfadeEnabled%1").arg(channel), QStringLiteral("Enabled"));
    c.crossfadeInterval = SpinEdit(QStringLiteral("SECrossfadeinterval%1").arg(channel), 1, 20, 5);
    c.crossfadeMin = SpinEdit(QStringLiteral("SECrossfademin%1").arg(channel), 1, 300, 60);
    auto* l = new QFormLayout;
    l->addRow(Named<QLabel>(QStringLiteral("LFadeInterval%1").arg(channel), QStringLiteral("Fade out (sec.)")),
              c.fadeInterval);
    auto* cross = Named<QGroupBox>(QStringLiteral("GBCrossfade%1").arg(channel), QStringLiteral("Crossfade"));
    auto* cl = new QFormLayout(cross);
    cl->addRow(c.crossfadeEnabled);
    cl->addRow(Named<QLabel>(QStringLiteral("LCrossfadeInterval%1").arg(channel), QStringLiteral("Crossfade (sec.)")),
               c.crossfadeInterval);
    cl->addRow(
        Named<QLabel>(QStringLiteral("LCrossfadeMin%1").arg(channel), QStringLiteral("Min. song length (in sec.)")),
        c.crossfadeMin);
    l->addRow(cross);
    return Page(QStringLiteral("TSFadeChannel%1").arg(channel), l);
}

QWidget* TFMainZelmar::BuildAutoProgPage()
{
    static const char* const captions[AutoProgTabCount] = {"1 (Red)",   "2 (Green)", "3 (Blue)",
                                                           "4 (Black)", "5 (White)", "6 (Yellow)"};
    // These are the initial spin values, in tab order. SEAutoProg is indexed from 1, so tab t
    // takes designValues[t - 1].
    static const int designValues[AutoProgTabCount] = {100, 50, 25, 10, 5, 1};
    auto* l = new QFormLayout;
    l->addRow(Named<QLabel>(QStringLiteral("LAutoProg"), QStringLiteral("Probability  of choose themes of folders:")));
    for (int t = 1; t <= AutoProgTabCount; ++t) {
        SEAutoProg[t] = SpinEdit(QStringLiteral("SE_autoprog%1").arg(t), 0, 100, designValues[t - 1]);
        l->addRow(Named<QLabel>(QStringLiteral("LAutoProg%1").arg(t), QString::fromLatin1(captions[t - 1])),
                  SEAutoProg[t]);
    }
    return Page(QStringLiteral("TSAutoProg"), l);
}

QWidget* TFMainZelmar::BuildVoicePage()
{
    auto* l = new QFormLayout;
    CBReadHoursOClock = Named<QCheckBox>(QStringLiteral("CBReadHoursOClock"), QStringLiteral("Enabled"));
    l->addRow(Named<QLabel>(QStringLiteral("LReadHoursOClock"), QStringLiteral("Read hours o'clock")),
              CBReadHoursOClock);
    auto* setup = Named<QPushButton>(QStringLiteral("BVoiceSetup"), QStringLiteral("Setup"));
    connect(setup, &QPushButton::clicked, this, &TFMainZelmar::BVoiceSetupClick);
    l->addRow(setup);
    return Page(QStringLiteral("TSVoice"), l);
}

// The controls pass the operator's edits to the settings store as they happen.
void TFMainZelmar::BindToOptions()
{
    // The lambdas capture the store, not the window. Each connection has this as its context, so
    // the lambdas go with the window.
    SettingsStore* store = &store_;
    connect(CBPlayAtStartup, &QCheckBox::toggled, this, [store](bool on) { store->SetPlayAtStartup(on); });
    connect(CBMainFixVolume, &QCheckBox::toggled, this, [store](bool on) { store->SetMainFixVolume(on); });
    connect(CBSetPCDatetimeAtStartup, &QCheckBox::toggled, this,
            [store](bool on) { store->SetPCDatetimeAtStartup(on); });
    connect(CBReadHoursOClock, &QCheckBox::toggled, this, [store](bool on) { store->SetReadHoursOClock(on); });
    connect(RGLogLevel, &RadioGroup::ItemIndexChanged, this, [store](int index) { store->SetLogLevel(index); });
    for (int t = 1; t <= AutoProgTabCount; ++t)
        connect(SEAutoProg[t], &QSpinBox::valueChanged, this,
                [store, t](int v) { store->SetShownValue(SettingsRows::FirstAutoProgWeight + t - 1, v); });
    for (int c = 1; c <= ChannelCount; ++c)
        BindChannel(c);
}

void TFMainZelmar::BindChannel(int channel)
{
    const ChannelControls& c = channels_[channel];
    SettingsStore* store = &store_;
    connect(c.fixedVolume, &QCheckBox::toggled, this,
            [store, channel](bool on) { store->SetFixedVolume(channel, on); });
    connect(c.fixedVolumeLevel, &QSlider::valueChanged, this,
            [store, channel](int v) { store->SetFixedVolumeLevel(channel, v); });
    connect(c.fadeInterval, &QSpinBox::valueChanged, this,
            [store, channel](int v) { store->SetFadeInterval(channel, v); });
    connect(c.crossfadeEnabled, &QCheckBox::toggled, this,
            [store, channel](bool on) { store->SetCrossfadeEnabled(channel, on); });
    connect(c.crossfadeInterval, &QSpinBox::valueChanged, this,
            [store, channel](int v) { store->SetCrossfadeInterval(channel, v); });
    connect(c.crossfadeMin, &QSpinBox::valueChanged, this,
            [store, channel](int v) { store->SetCrossfadeMin(channel, v); });
}

void TFMainZelmar::BindCommands()
{
    connect(LBLanguages, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { BLanguageSet->setEnabled(current != nullptr); });
    connect(BLanguageSet, &QPushButton::clicked, this, &TFMainZelmar::BLanguageSetClick);
    for (QCheckBox* box : {CBAll, CB1, CB2, CB3, CBHourSignals})
        connect(box, &QCheckBox::toggled, this,
                [this, box](bool on) { CBSilenciarCanalesClick(box->property("tag").toInt(), on); });
    // These lookups use the object names given in the Build methods. A renamed button there must
    // be renamed here too.
    connect(findChild<QPushButton*>(QStringLiteral("BViewLog")), &QPushButton::clicked, this,
            &TFMainZelmar::BViewLogClick);
    connect(findChild<QPushButton*>(QStringLiteral("BClearLog")), &QPushButton::clicked, this,
            &TFMainZelmar::BClearLogClick);
    connect(findChild<QPushButton*>(QStringLiteral("BSkinLoad")), &QPushButton::clicked, this,
            &TFMainZelmar::BSkinLoadClick);
    for (int n = 1; n <= LauncherCount; ++n)
        connect(findChild<QPushButton*>(QStringLiteral("BCmd%1").arg(n)), &QPushButton::clicked, this,
                [this, n] { BCommandClick(n); });
    connect(findChild<QPushButton*>(QStringLiteral("LMDBWindowsMixer")), &QPushButton::clicked, this,
            &TFMainZelmar::LMDBWindowsMixerClick);
}

// The chosen language becomes the program's, and the windows that show it at
// once take it; a language whose file is not there changes nothing.
void TFMainZelmar::BLanguageSetClick()
{
    const QListWidgetItem* chosen = LBLanguages->currentItem();
    if (!chosen)
        return;
    const QString language = chosen->text();
    const QFileInfo file(LanguageFilePath(language));
    // A missing or unreadable file stops before Options, the store or any window is changed.
    if (!file.isFile() || !file.isReadable()) {
        ShowError(QStringLiteral("Error opening ") + file.filePath(), this);
        return;
    }
    // The order is Options, then the store, then the translation of every registered window from
    // the checked path.
    Options.Language = language;
    store_.SetLanguageInUse(language);
    TheProgram().Languages.TranslateAll(file.filePath());
}

void TFMainZelmar::CBSilenciarCanalesClick(int tag, bool mute)
{
    // The hour signals need the program's SetHourSignalsMuted hook. A channel needs its window to
    // exist. Any other tag except -1 is ignored.
    if (tag == 0) {
        if (TheProgram().SetHourSignalsMuted)
            TheProgram().SetHourSignalsMuted(mute);
        return;
    }
    if (tag >= 1 && tag <= ChannelCount) {
        if (ChannelWindow* channel = TheProgram().ChannelWindows[size_t(tag)])
            channel->SetMuted(mute);
        return;
    }
    if (tag == -1)
        ssMainVolumeController1->SetMute(mute);
}

void TFMainZelmar::BViewLogClick()
{
    ViewLogFile(this);
}

void TFMainZelmar::BClearLogClick()
{
    // The memo is cleared even when clearing the log file fails, and the error is shown
    // afterwards.
    MemoLog->clear();
    QString error;
    if (!ClearLogFile(&error))
        ShowError(error, this);
}

void TFMainZelmar::BSkinLoadClick()
{
    // The item's UserRole data is the skin's file name. The "no skin" item carries an empty
    // string.
    if (const QListWidgetItem* skin = LBSkin->currentItem())
        store_.LoadSkin(skin->data(Qt::UserRole).toString());
}

void TFMainZelmar::BCommandClick(int n)
{
    if (n < 1 || n > LauncherCount)
        return;
    // RunLauncher gets three callbacks: one shows the launch error, one asks for a program through
    // the OpenFile hook (an empty name without the hook), and one stores the chosen command for
    // launcher n.
    LauncherFallback fallback;
    fallback.reportFailure = [this] { ShowLauncherFailure(); };
    fallback.chooseProgram = [this] {
        return TheProgram().OpenFile ? TheProgram().OpenFile(this, ProgramFilter, QString()) : QString();
    };
    fallback.storeCommand = [this, n](const QString& command) { store_.SetLauncherCommand(n, command); };
    RunLauncher(store_.Launchers()[size_t(n)].command, fallback);
}

void TFMainZelmar::ShowLauncherFailure()
{
    ShowError(langMain_->MessageText(LaunchFailedMessage), this);
}

void TFMainZelmar::LMDBWindowsMixerClick()
{
    // A mixer that cannot be opened gets the same message as a failed launcher.
    if (!OpenWindowsMixer(QString()))
        ShowLauncherFailure();
}

void TFMainZelmar::HomePageClick()
{
    OpenProductHomePage(this, langMain_);
}

// The device, mixer, device report and style windows and the file search, opened from their buttons.
void TFMainZelmar::BindDeviceButtons()
{
    // The device window opens only if it exists, after it is told which player to show.
    auto showDevice = [](int player) {
        if (TFSelectDevice* devices = TheProgram().FSelectDevice) {
            devices->SetPlayer(player);
            ShowAndRaise(devices);
        }
    };
    for (int c = 1; c <= ChannelCount; ++c)
        connect(channels_[c].device, &QPushButton::clicked, this, [showDevice, c] { showDevice(c); });
    // The PFL button asks for player number PlayerCount.
    connect(BPFLDevice, &QPushButton::clicked, this, [showDevice] { showDevice(PlayerCount); });
    connect(LMDBMixer, &QPushButton::clicked, this, [] { ShowAndRaise(TheProgram().FMixer); });
    // Both the device report and the style dialog open through ExecOver, and only when the program
    // has made them.
    connect(LMDBDevInfo, &QPushButton::clicked, this, [this] {
        if (TFDeviceInformation* report = TheProgram().FDeviceInformation)
            ExecOver(report, this);
    });
    connect(LMDBSetFonts, &QPushButton::clicked, this, [this] {
        if (TFFontsColorsChoose* styles = TheProgram().FFontsColorsChoose)
            ExecOver(styles, this);
    });
    connect(MISearchFiles, &QAction::triggered, this, [] { ShowAndRaise(TheProgram().FSearchFiles); });
}

void TFMainZelmar::BindMasterVolume()
{
    connect(TBMainVolumen, &QSlider::valueChanged, this, &TFMainZelmar::TBMainVolumenChange);
    connect(TBMainBalance, &QSlider::valueChanged, this, &TFMainZelmar::TBMainBalanceChange);
    connect(ssMainVolumeController1, &TssVolumeController::ChangedOutside, this,
            &TFMainZelmar::ShowMasterVolumeChangedOutside);
}

void TFMainZelmar::TBMainVolumenChange(int position)
{
    store_.SetShownValue(SettingsRows::MasterVolume, position);
    ssMainVolumeController1->SetVolume(position);
}

void TFMainZelmar::TBMainBalanceChange(int position)
{
    store_.SetShownValue(SettingsRows::MasterBalance, position);
    // Balance is the negated position: a bar at 30 sets the controller's balance to -30.
    ssMainVolumeController1->SetBalance(-position);
}

// Another program moved the master volume: the bars and the mute box follow,
// and the save keeps what they show, without writing anything back.
void TFMainZelmar::ShowMasterVolumeChangedOutside()
{
    const int volume = ssMainVolumeController1->Volume();
    // The balance is negated back into a bar position. The store is then given the bars' values as
    // they read after setValue.
    const int position = -ssMainVolumeController1->Balance();
    Quietly(TBMainVolumen, [volume](QSlider* s) { s->setValue(volume); });
    Quietly(TBMainBalance, [position](QSlider* s) { s->setValue(position); });
    Quietly(CBAll, [this](QCheckBox* b) { b->setChecked(ssMainVolumeController1->Mute()); });
    store_.SetShownValue(SettingsRows::MasterVolume, TBMainVolumen->value());
    store_.SetShownValue(SettingsRows::MasterBalance, TBMainBalance->value());
}

// A click on the label "Volume" puts the volume bar in the middle; one on
// "Balance" centres the balance.
bool TFMainZelmar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == LVolume || watched == LBalance)) {
        QSlider* bar = watched == LVolume ? TBMainVolumen : TBMainBalance;
        // The midpoint of the bar's range: 50 for the volume bar (0 to 100) and 0 for the balance
        // bar (-100 to 100). Returning true consumes the press.
        bar->setValue((bar->maximum() + bar->minimum()) / 2);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFMainZelmar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!firstShow_)
        return;
    // Everything below runs once, at the first show.
    firstShow_ = false;
    LoadSettings(false);
    OpenCommandLineFile(ArgumentsWithFileToOpen(QCoreApplication::arguments()));
    // The folders feed the channels' jingles and the emergency key even when
    // the settings keep their window hidden.
    if (TFFolders* folders = TheProgram().FFolders)
        folders->EnsureSetUp();
}

// The settings window is never really closed: its close box is the
// program's exit, which asks first and saves.
void TFMainZelmar::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open. Whether the program ends is left to
    // RequestProgramExit.
    event->ignore();
    RequestProgramExit(this);
}

void TFMainZelmar::LMDBSetLogoClick()
{
    // With no OpenFile hook, or when the dialog returns an empty name, the logo stays as it was.
    if (!TheProgram().OpenFile)
        return;
    const QString picture = TheProgram().OpenFile(this, PictureFilter, QString());
    if (picture.isEmpty())
        return;
    // LogoFileName is set even when the logo window does not exist, so a later LoadLogo reads the
    // new picture.
    LogoFileName = picture;
    if (TFLogo* logo = TheProgram().FLogo)
        logo->LoadLogo();
}

void TFMainZelmar::BVoiceSetupClick()
{
    TFVoiceSetup* voice = TheProgram().FVoiceSetup;
    if (!voice)
        return;
    // The entries are loaded before the dialog is shown, on every click.
    voice->LoadVoiceEntries();
    ExecOver(voice, this);
}

void TFMainZelmar::ShowLogLevel(int level)
{
    Quietly(RGLogLevel, [level](RadioGroup* g) { g->SetItemIndex(level); });
}

void TFMainZelmar::AttachLogMemo()
{
    // UniqueConnection makes a second call harmless: each log line is still appended only once.
    connect(LogLines(), &LogLineSignal::LineWritten, this, &TFMainZelmar::AppendLogLine, Qt::UniqueConnection);
}

void TFMainZelmar::AppendLogLine(const QString& line)
{
    MemoLog->appendPlainText(line);
}

void TFMainZelmar::ShowFirstPages()
{
    PCMain->setCurrentIndex(0);
    // Both the main tabs and the fade tabs return to their first page.
    PCFade->setCurrentIndex(0);
}

// The skins of the skins folder after the way back to the program's own look.
// Each item carries its file name (none for no skin).
void TFMainZelmar::ShowSkins(const QStringList& skinNames)
{
    // The list is rebuilt from nothing. The "no skin" item always comes first and carries an empty
    // file name.
    LBSkin->clear();
    auto* none = new QListWidgetItem(langMain_->MessageText(NoSkinMessage), LBSkin);
    none->setData(Qt::UserRole, QString());
    for (const QString& name : skinNames)
        (new QListWidgetItem(name, LBSkin))->setData(Qt::UserRole, name);
}

void TFMainZelmar::ShowOptions()
{
    // Options keeps the per-channel values in arrays indexed by channel number, the same numbering
    // as channels_.
    Quietly(CBPlayAtStartup, [](QCheckBox* b) { b->setChecked(Options.PlayAtStartup); });
    Quietly(CBMainFixVolume, [](QCheckBox* b) { b->setChecked(Options.MainFixVolume); });
    Quietly(CBSetPCDatetimeAtStartup, [](QCheckBox* b) { b->setChecked(Options.SetPCDatetimeAtStartup); });
    for (int c = 1; c <= ChannelCount; ++c) {
        const ChannelControls& w = channels_[c];
        Quietly(w.fadeInterval, [c](QSpinBox* s) { s->setValue(Options.FadeInterval[c]); });
        Quietly(w.crossfadeEnabled, [c](QCheckBox* b) { b->setChecked(Options.CrossfadeEnabled[c]); });
        Quietly(w.crossfadeInterval, [c](QSpinBox* s) { s->setValue(Options.CrossfadeInterval[c]); });
        Quietly(w.crossfadeMin, [c](QSpinBox* s) { s->setValue(Options.CrossfadeMin[c]); });
        Quietly(w.fixedVolume, [c](QCheckBox* b) { b->setChecked(Options.FixVolume[c]); });
        Quietly(w.fixedVolumeLevel, [c](QSlider* s) { s->setValue(Options.FixDefVolume[c]); });
    }
    for (int t = 1; t <= AutoProgTabCount; ++t) {
        // The AutoProg weights come from the store's shown rows rather than from Options, using
        // the same row numbers that BindToOptions writes.
        const int v = store_.ShownValue(SettingsRows::FirstAutoProgWeight + t - 1);
        Quietly(SEAutoProg[t], [v](QSpinBox* s) { s->setValue(v); });
    }
}

void TFMainZelmar::ShowTitleAndPlayers(const QString& title)
{
    // Reveals every control that the Build methods hid: the device buttons, the PFL button, mute
    // boxes 2 and 3, and every fade and sound tab.
    for (int c = 1; c <= ChannelCount; ++c)
        channels_[c].device->setVisible(true);
    BPFLDevice->setVisible(true);
    CB2->setVisible(true);
    CB3->setVisible(true);
    for (QTabWidget* tabs : {PCFade, PCSound})
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabVisible(i, true);
    setWindowTitle(title);
}

// The master volume takes the saved volume and balance, and the bars show
// them as read back. The balance bar's position is the negated balance, as its
// change handler applies it; the balance is set to that directly, so a load
// that finds the bar already at the saved position (a second user's login)
// does not leave the sides swapped. Without a speakers line the bars show the
// saved values, so the next save keeps them.
void TFMainZelmar::ShowMasterVolume(int volume, int balance)
{
    TssVolumeController& master = *ssMainVolumeController1;
    // A saved balance of 20 sets the controller to -20. Reading back -20 gives 20, which both the
    // bar and the store then take.
    if (master.HasSpeakers()) {
        master.SetVolume(volume);
        master.SetBalance(-balance);
        volume = master.Volume();
        balance = -master.Balance();
    }
    Quietly(TBMainVolumen, [volume](QSlider* s) { s->setValue(volume); });
    Quietly(TBMainBalance, [balance](QSlider* s) { s->setValue(balance); });
    store_.SetShownValue(SettingsRows::MasterVolume, volume);
    store_.SetShownValue(SettingsRows::MasterBalance, balance);
}

void TFMainZelmar::ShowReadHoursOClock(bool read)
{
    Quietly(CBReadHoursOClock, [read](QCheckBox* b) { b->setChecked(read); });
}

void TFMainZelmar::ShowLaunchers(const LauncherList& launchers)
{
    for (int n = 1; n <= LauncherCount; ++n) {
        // The buttons are found by object name. Launcher n takes entry n of the list, which is
        // indexed from 1.
        auto* button = findChild<QPushButton*>(QStringLiteral("BCmd%1").arg(n));
        button->setText(launchers[size_t(n)].caption);
        button->setVisible(launchers[size_t(n)].visible);
    }
}

// Only the languages whose file is there are offered.
void TFMainZelmar::ListInstalledLanguages()
{
    LBLanguages->clear();
    LBLanguages->addItems(InstalledLanguages());
}

bool TFMainZelmar::ApplyLanguage(const QString& language)
{
    ListInstalledLanguages();
    // MatchFixedString without MatchCaseSensitive compares without regard to case. The translation
    // then uses the list's own spelling of the name.
    const QList<QListWidgetItem*> found = LBLanguages->findItems(language, Qt::MatchFixedString);
    // An uninstalled language returns false with no window translated. This path never sets
    // Options.Language.
    if (found.isEmpty())
        return false;
    LBLanguages->setCurrentItem(found.first());
    TheProgram().Languages.TranslateAll(LanguageFilePath(found.first()->text()));
    return true;
}

// The window grows to what its pages ask (a tab widget asks for its largest
// page) and stays on its screen.
void TFMainZelmar::ShowPagesWhole()
{
    const QScreen* shownOn = screen();
    if (!shownOn)
        return;
    // The frame is the outer size minus the client size. PlaceOnScreen gets the larger of the hint
    // and the current size, plus that frame. A hint of 600x500 with a current size of 500x550 asks
    // for 600x550 plus the frame.
    const QSize frame = FrameSize(this) - size();
    const QRect place =
        PlaceOnScreen(FrameTopLeft(this), sizeHint().expandedTo(size()) + frame, {shownOn->availableGeometry()});
    // The frame is taken off again, so the client area gets what the placement allowed.
    resize(place.size() - frame);
    MoveFrameTo(this, place.topLeft());
}

void TFMainZelmar::SetAsMainWindow(int index)
{
    const MessageBoxRequest question{MessageBoxKind::Question,
                                     langMain_->MessageText(QStringLiteral("you_will_lost_win_positions")),
                                     langMain_->MessageText(QStringLiteral("are_you_ok")),
                                     MbYes | MbNo,
                                     MbNo,
                                     this};
    // No is the default button, so Enter keeps the current layout.
    if (ShowMessageBox(question) != MbYes)
        return;
    // The main window index is stored before the bar check, so it changes even with no windows bar
    // or settings file.
    Options.MainWindow = index;
    TFWindowsBar* bar = TheProgram().FWindowsBar;
    if (!bar || !SettingsIni)
        return;
    bar->SetArrangement(BarArrangement::Tile);
    // The bar is tiled and returned to the position saved under WindowsBar, key position, with the
    // top edge as the default.
    bar->SetBarPosition(
        SettingsIni->ReadInteger(QStringLiteral("WindowsBar"), QStringLiteral("position"), BarEdge::Top));
}
