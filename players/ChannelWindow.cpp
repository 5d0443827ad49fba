/*
 * Builds and runs one channel's window. It owns a channel player and lays out the button, times,
 * info, list, position and transport rows around a list view of that player. It wires the list
 * menu, the jingle menu and the player's signals to the controls. The player reports through
 * DisplayChanged, and ShowDisplay copies its display state into the widgets; the controls call
 * back into the player. Construction must build the controls before the menus, translations and
 * connections that refer to them. Tren blocks, translation, style and the player's own set-up wait
 * for the first show. Closing only hides the window.
 */
#include "players/ChannelWindow.h"

#include "core/FailedSaves.h"
#include "core/Program.h"
#include "core/audio/PluginApi.h"
#include "core/media/OFileData.h"
#include "core/uGeneralCommon.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/uStyleFonts.h"
#include "core/widgets/MenuEditItem.h"
#include "core/widgets/WindowControls.h"
#include "players/ChannelDrops.h"
#include "players/ChannelListBox.h"
#include "players/ChannelListDelegate.h"
#include "players/ChannelListModel.h"
#include "players/ChannelSoundBox.h"
#include "players/ChannelSpeedButton.h"
#include "players/Knob.h"
#include "players/TwoPartRow.h"
#include "players/uScrollLabel.h"
#include "players/uTren.h"
#include "players/uVisualSonique.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int VolumeKnobSide = 15;

constexpr int DrawSoundIntervalMs = 33;
constexpr int InfoScrollSpeedMs = 50;
constexpr int InfoScrollJump = 2;
constexpr int TrenBlockCount = LastTrenBlockTag;
constexpr int LowestPitchStep = -60;
constexpr int HighestPitchStep = 60;
constexpr int SpectrumScope = 2;

// The on-air lamp: red with white text when lit, white with silver text when not.
const QString OnAirLit = QStringLiteral("background-color: #ff0000; color: #ffffff; font-weight: bold;");
const QString OnAirDark = QStringLiteral("background-color: #ffffff; color: #c0c0c0; font-weight: bold;");
// The LED look is filled with a colour and a point size; for example, the remaining time LED uses
// #00ff00 at 18 points.
const QString LedStyle = QStringLiteral(
    "background-color: black; color: %1; font-family: monospace; "
    "font-weight: bold; font-size: %2pt; padding: 1px 4px;");

// A row of controls without margins of its own.
QHBoxLayout* RowLayout(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// A text-only button at least 44 pixels wide, checkable or not, for the transport grid.
QToolButton* SpeedButton(const QString& name, const QString& caption, bool checkable)
{
    auto* b = Named<QToolButton>(name);
    b->setText(caption);
    b->setCheckable(checkable);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(44);
    return b;
}

QLabel* Led(const QString& name, const QString& caption, const char* colour, int points)
{
    auto* l = Named<QLabel>(name, caption);
    l->setStyleSheet(LedStyle.arg(QLatin1String(colour)).arg(points));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

ChannelWindow::ChannelWindow(int channelNumber, const QString& formName, QWidget* parent)
    : QWidget(parent, Qt::Window), channelNumber_(channelNumber)
{
    setObjectName(formName);
    // The player exists before any control, since the list model and every connection refer to it.
    channel_ = std::make_unique<ChannelPlayer>(channelNumber_);

    langChannel_ = Named<TLanguage>(QStringLiteral("LangChannel"), this);
    langChannel_->SetSeparator(QStringLiteral(","));
    // Controls come before the list menu, whose context menu hooks onto the list box, and both
    // come before the translatable property list, which reads their object names.
    BuildControls();
    BuildListMenu();
    langChannel_->SetProperties(TranslatableProperties());
    // "Set language" translates the channels after the settings window, in their order.
    TheProgram().Languages.Add(
        static_cast<TranslationOrder>(static_cast<int>(TranslationOrder::Channel1) + channelNumber_ - 1), langChannel_,
        [this] { ShowCaption(); });
    // Player signals go to the sound box and the list viewport, so both must exist by now;
    // ShowDisplay then fills every control from the player's current state.
    ConnectChannel();
    ShowDisplay();
    // This first title is replaced by the translated one in ShowCaption.
    setWindowTitle(TitlePrefix + QStringLiteral(" - channel ") + QString::number(channelNumber_));
    setProperty(ZELMAR_PLAYER_NAME_PROPERTY, QStringLiteral("Channel %1").arg(channelNumber_));
    // The layout's minimum size constraint still wins over this initial size when the controls
    // need more.
    resize(560, 520);

    // The TDrawSound timer fires every 33 ms, roughly 30 times a second, from construction on.
    TDrawSound = Named<QTimer>(QStringLiteral("TDrawSound"), this);
    TDrawSound->setInterval(DrawSoundIntervalMs);
    connect(TDrawSound, &QTimer::timeout, this, &ChannelWindow::TDrawSoundTimer);
    TDrawSound->start();
}

ChannelWindow::~ChannelWindow()
{
    // The destructor body runs before channel_ and the child widgets are destroyed, so the player
    // stops while everything it signals still exists.
    channel_->CloseInputsAndStop();
}

// ---- Building -----------------------------------------------------------------------------

void ChannelWindow::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    // The window is never smaller than its controls need, whoever sizes it
    // (the windows bar's tiling on a small screen, a saved size): below that
    // its buttons and times overprinted each other.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(BuildButtonRow());
    layout->addWidget(BuildTimesRow());
    layout->addWidget(BuildInfoRow());

    model_ = new ChannelListModel(*channel_, this);
    LB = Named<ChannelListBox>(QStringLiteral("LB"), channelNumber_);
    LB->setModel(model_);
    LB->setItemDelegate(new ChannelListDelegate(LB));
    LB->setStyleSheet(QStringLiteral("QListView { background-color: black; }"));
    LB->setContextMenuPolicy(Qt::CustomContextMenu);
    // Stretch factor 1 gives the list all spare height; the other rows keep their size.
    layout->addWidget(LB, 1);
    connect(LB, &QAbstractItemView::doubleClicked, this, &ChannelWindow::LBDblClick);
    // Each kind of drop onto the list (entries, files, speed buttons, library items) has its own
    // handler.
    connect(LB, &ChannelListBox::EntriesDropped, this, &ChannelWindow::EntriesDropped);
    connect(LB, &ChannelListBox::FilesDropped, this, &ChannelWindow::FilesDropped);
    connect(LB, &ChannelListBox::SpeedButtonDropped, this, &ChannelWindow::SpeedButtonDropped);
    connect(LB, &ChannelListBox::LibraryItemsDropped, this, &ChannelWindow::LibraryItemsDropped);

    layout->addWidget(BuildPositionRow());
    layout->addWidget(BuildTransportRow());
}

// The tren block buttons and the add buttons, each draggable onto the list.
QWidget* ChannelWindow::BuildButtonRow()
{
    auto* row = new QWidget;
    auto* layout = RowLayout(row);
    layout->setSpacing(1);
    const int base = SpeedButtonTagBase(channelNumber_);
    for (int block = 0; block < TrenBlockCount; ++block) {
        const QChar letter(QLatin1Char('A').unicode() + block);
        // Example: block 2 of channel 3 gets letter C, caption "C3", object name "BC" and tag base
        // + FirstTrenBlockTag + 2.
        auto* b = new ChannelSpeedButton(base + FirstTrenBlockTag + block, letter + QString::number(channelNumber_));
        b->setObjectName(QStringLiteral("B") + letter);
        connect(b, &ChannelSpeedButton::DoubleClicked, this, &ChannelWindow::TrenButtonDoubleClicked);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    const struct {
        const char* name;
        const char* caption;
        int tag;
    } adds[] = {{"BFile", "File", AddFileTag},
                {"BLabel", "Label", AddLabelTag},
                {"BLine", "Line", AddLineInTag},
                {"BM3U", "M3U", AddPlaylistTag},
                {"BURL", "URL", AddURLTag}};
    for (const auto& add : adds) {
        auto* b = new ChannelSpeedButton(base + add.tag, QString::fromLatin1(add.caption));
        b->setObjectName(QString::fromLatin1(add.name));
        // Double-clicking an add button goes through the same handler, with the same tag, as
        // dropping it onto the list.
        connect(b, &ChannelSpeedButton::DoubleClicked, this, &ChannelWindow::SpeedButtonDropped);
        layout->addWidget(b);
    }
    return row;
}

// The lamp and the list's times, then the entry's own countdown: below them
// when the window is too narrow for both on one line (a long lamp caption,
// times of hours).
QWidget* ChannelWindow::BuildTimesRow()
{
    auto* row = new TwoPartRow;
    QHBoxLayout* layout = row->First();
    STOnAir = Named<QLabel>(QStringLiteral("STOnAir"), QStringLiteral(" ON AIR "));
    STOnAir->setAlignment(Qt::AlignCenter);
    STOnAir->setMinimumWidth(70);
    layout->addWidget(STOnAir);
    // Although named for the total, this large green LED shows the remaining list time. The small
    // yellow one shows the total and the green countdown LED shows the entry's time, as
    // ShowDisplay fills them.
    LEDTiempoTotal = Led(QStringLiteral("LEDTiempoTotal"), QStringLiteral("00:00:00"), "#00ff00", 18);
    layout->addWidget(LEDTiempoTotal);
    LTotal = Named<QLabel>(QStringLiteral("LTotal"), QStringLiteral("Total: "));
    layout->addWidget(LTotal);
    LEDTheTiempoTotal = Led(QStringLiteral("LEDTheTiempoTotal"), QStringLiteral("00:00"), "#ffff00", 10);
    layout->addWidget(LEDTheTiempoTotal);
    layout->addStretch(1);
    LParcial = Named<QLabel>(QStringLiteral("LParcial"), QStringLiteral("Partial:"));
    row->Second()->addWidget(LParcial);
    LEDTiempoCuentaAtras = Led(QStringLiteral("LEDTiempoCuentaAtras"), QStringLiteral("00:00"), "#00ff00", 14);
    row->Second()->addWidget(LEDTiempoCuentaAtras);
    return row;
}

QWidget* ChannelWindow::BuildInfoRow()
{
    auto* row = new QWidget;
    auto* layout = RowLayout(row);
    LInfo = Named<TNKScrollLabel>(QStringLiteral("LInfo"));
    // The info text scrolls right to left, by a jump of 2 every 50 ms.
    LInfo->SetDirection(sdRightToLeft);
    LInfo->SetSpeed(InfoScrollSpeedMs);
    LInfo->SetJump(InfoScrollJump);
    LInfo->SetBackGround(Qt::black);
    LInfo->SetFontColor(Qt::yellow);
    LInfo->SetFillStyle(bfFull);
    LInfo->SetText(QString());
    LInfo->setMinimumHeight(20);
    // Expanding horizontally and fixed vertically, the scroll label takes the row's spare width,
    // while the bit rate label keeps at least 130 pixels.
    LInfo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(LInfo, 1);
    LBitRate = Named<QLabel>(QStringLiteral("LBitRate"));
    LBitRate->setMinimumWidth(130);
    layout->addWidget(LBitRate);
    return row;
}

QWidget* ChannelWindow::BuildPositionRow()
{
    auto* row = new QWidget;
    auto* layout = RowLayout(row);
    TB = Named<QSlider>(QStringLiteral("TB"), Qt::Horizontal);
    // The bar runs in per cent of the stream, and each value change is passed to the player's Seek
    // as that percentage.
    TB->setRange(0, 100);
    TB->setTickInterval(5);
    TB->setTickPosition(QSlider::TicksBelow);
    connect(TB, &QSlider::valueChanged, this, [this](int percent) { channel_->Seek(percent); });
    layout->addWidget(TB, 1);
    BMenos = Named<QPushButton>(QStringLiteral("BMenos"), QStringLiteral("-"));
    BMas = Named<QPushButton>(QStringLiteral("BMas"), QStringLiteral("+"));
    LPitch = Named<QLabel>(QStringLiteral("LPitch"), QStringLiteral("1x"));
    LPitch->setMinimumWidth(30);
    LPitch->setAlignment(Qt::AlignCenter);
    // Presses on the label reach eventFilter, which resets the pitch.
    LPitch->installEventFilter(this);
    for (QPushButton* b : {BMenos, BMas})
        b->setFixedWidth(24);
    TBPitchShift = Named<QSlider>(QStringLiteral("TBPitchShift"), Qt::Horizontal);
    TBPitchShift->setRange(LowestPitchStep, HighestPitchStep);
    // The hidden slider spans -60 to 60 steps, and ShowDisplay keeps it at the player's pitch
    // step.
    TBPitchShift->setValue(1);
    TBPitchShift->setVisible(false);
    connect(BMas, &QPushButton::clicked, this, [this] { channel_->PitchUp(); });
    connect(BMenos, &QPushButton::clicked, this, [this] { channel_->PitchDown(); });
    layout->addWidget(BMenos);
    layout->addWidget(LPitch);
    layout->addWidget(BMas);
    layout->addWidget(TBPitchShift);
    return row;
}

QWidget* ChannelWindow::BuildTransportRow()
{
    auto* row = new QWidget;
    auto* layout = RowLayout(row);
    // Two rows of buttons beside the volume and the scope: one row of nine
    // would not leave their captions room in a channel window of the tiled
    // layout (a quarter of the screen's width).
    auto* buttons = new QWidget;
    auto* grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    BPlayPause = SpeedButton(QStringLiteral("BPlayPause"), QStringLiteral("Play"), true);
    BStop = SpeedButton(QStringLiteral("BStop"), QStringLiteral("Stop"), true);
    BFadeOut = SpeedButton(QStringLiteral("BFadeOut"), QStringLiteral("Fade"), true);
    BRepeat = SpeedButton(QStringLiteral("BRepeat"), QStringLiteral("Rep"), true);
    BRnd = SpeedButton(QStringLiteral("BRnd"), QStringLiteral("Rnd"), true);
    BLinein = SpeedButton(QStringLiteral("BLinein"), QStringLiteral("Line"), true);
    BMic = SpeedButton(QStringLiteral("BMic"), QStringLiteral("Mic"), true);
    BInsert = SpeedButton(QStringLiteral("BInsert"), QStringLiteral("Jingle"), false);
    BFx = Named<QPushButton>(QStringLiteral("BFx"), QStringLiteral("Fx"));
    BFx->setFixedWidth(34);
    // Nine widgets go five to a row: Play through Rnd fill the first row, and Line, Mic, Jingle
    // and Fx fill the second.
    constexpr int ButtonsInARow = 5;
    int place = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{BPlayPause, BStop, BFadeOut, BRepeat, BRnd, BLinein, BMic, BInsert, BFx}) {
        grid->addWidget(w, place / ButtonsInARow, place % ButtonsInARow);
        ++place;
    }
    connect(BPlayPause, &QToolButton::clicked, this, &ChannelWindow::BPlayPauseClick);
    connect(BStop, &QToolButton::clicked, this, &ChannelWindow::BStopClick);
    connect(BFadeOut, &QToolButton::clicked, this, &ChannelWindow::BFadeOutClick);
    // Repeat and random follow toggled, so every change of their checked state reaches the player,
    // not only clicks.
    connect(BRepeat, &QToolButton::toggled, this, [this](bool on) { channel_->SetRepeat(on); });
    connect(BRnd, &QToolButton::toggled, this, [this](bool on) { channel_->SetRandom(on); });
    connect(BLinein, &QToolButton::clicked, this, &ChannelWindow::BLineinClick);
    connect(BMic, &QToolButton::clicked, this, &ChannelWindow::BMicClick);
    // The jingle button acts on press, not on release.
    connect(BInsert, &QToolButton::pressed, this, &ChannelWindow::BInsertMouseDown);
    connect(BFx, &QPushButton::clicked, this, &ChannelWindow::BFxClick);
    layout->addWidget(buttons);
    layout->addStretch(1);

    auto* volume = new QVBoxLayout;
    LVol = Named<QLabel>(QStringLiteral("LVol"), QStringLiteral("Volume"));
    LVol->setAlignment(Qt::AlignCenter);
    VolumeCtrl = Named<TKnob>(QStringLiteral("VolumeCtrl"));
    VolumeCtrl->setFixedSize(VolumeKnobSide, VolumeKnobSide);
    VolumeCtrl->SetParams(100, 0, 100);
    VolumeCtrl->SetCaption(QStringLiteral("%"));
    // Page Up and Page Down go from silence to full volume at once; Tab passes the knob by.
    VolumeCtrl->SetPageSize(100);
    VolumeCtrl->SetTabStop(false);
    LVol2 = Named<QLabel>(QStringLiteral("LVol2"));
    LVol2->setAlignment(Qt::AlignCenter);
    VolumeCtrl->SetPositionLabel(LVol2);
    connect(VolumeCtrl, &TKnob::OnChange, this, &ChannelWindow::VolumeCtrlChange);
    volume->addWidget(LVol);
    volume->addWidget(VolumeCtrl, 0, Qt::AlignHCenter);
    volume->addWidget(LVol2);
    layout->addLayout(volume);

    PSound = Named<ChannelSoundBox>(QStringLiteral("PSound"));
    PSound->setFixedSize(120, 70);
    connect(PSound, &ChannelSoundBox::Clicked, this, &ChannelWindow::PSoundClick);
    layout->addWidget(PSound);
    return row;
}

QAction* ChannelWindow::AddMenuItem(QMenu* menu, const QString& name, const QString& caption,
                                    void (ChannelWindow::*handler)())
{
    // The action's object name is the key the language file uses for its caption; the returned
    // action lets callers keep it for enabling.
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void ChannelWindow::BuildListMenu()
{
    PMCanal = Named<QMenu>(QStringLiteral("PMCanal"), this);
    // Naming the submenu PMInsert gives it a translatable caption too.
    QMenu* insert = PMCanal->addMenu(QStringLiteral("Insert"));
    insert->setObjectName(QStringLiteral("PMInsert"));
    AddMenuItem(insert, QStringLiteral("PMInsertFile"), QStringLiteral("File"), &ChannelWindow::PMInsertFileClick);
    AddMenuItem(insert, QStringLiteral("PMInsertLabel"), QStringLiteral("Label"), &ChannelWindow::PMInsertLabelClick);
    QAction* lineIn = AddMenuItem(insert, QStringLiteral("PMInsertLinein"), QStringLiteral("Line-in"),
                                  &ChannelWindow::PMInsertLineinClick);
    AddMenuItem(insert, QStringLiteral("PMInsertPlayList"), QStringLiteral("Playlist"),
                &ChannelWindow::PMInsertPlayListClick);
    QAction* url =
        AddMenuItem(insert, QStringLiteral("PMInsertURL"), QStringLiteral("URL"), &ChannelWindow::PMInsertURLClick);
    PMCanal->addSeparator();
    AddMenuItem(PMCanal, QStringLiteral("PMDelThemes"), QStringLiteral("Delete selected themes"),
                &ChannelWindow::PMDelThemesClick);
    AddMenuItem(PMCanal, QStringLiteral("PMDelAllThemes"), QStringLiteral("Delete full list"),
                &ChannelWindow::PMDelAllThemesClick);
    PMCanal->addSeparator();
    AddMenuItem(PMCanal, QStringLiteral("PMSelectAll"), QStringLiteral("Select all"), &ChannelWindow::PMSelectAllClick);
    AddMenuItem(PMCanal, QStringLiteral("PMRemoveSelection"), QStringLiteral("Remove selection"),
                &ChannelWindow::PMRemoveSelectionClick);
    AddMenuItem(PMCanal, QStringLiteral("PMRandomizeSelection"), QStringLiteral("Randomize selection"),
                &ChannelWindow::PMRandomizeSelectionClick);
    QAction* combination =
        AddMenuItem(PMCanal, QStringLiteral("PMSaveListAsCombination"), QStringLiteral("Save list as combination"),
                    &ChannelWindow::PMSaveListAsCombinationClick);
    PMCanal->addSeparator();
    AddMenuItem(PMCanal, QStringLiteral("PMStopAll"), QStringLiteral("Stop full playing"),
                &ChannelWindow::PMStopAllClick);
    PMCanal->addSeparator();
    QAction* pfl =
        AddMenuItem(PMCanal, QStringLiteral("PMThemePFL"), QStringLiteral("PFL"), &ChannelWindow::PMThemePFLClick);
    AddMenuItem(PMCanal, QStringLiteral("PMThemeInformation"), QStringLiteral("Theme information"),
                &ChannelWindow::PMThemeInformationClick);
    QAction* search = AddMenuItem(PMCanal, QStringLiteral("PMThemeSearch"), QStringLiteral("Search"),
                                  &ChannelWindow::PMThemeSearchClick);
    AddMenuItem(PMCanal, QStringLiteral("PMLaunch"), QStringLiteral("Launch"), &ChannelWindow::PMLaunchClick);
    PMCanal->addSeparator();
    // Window managers offer no system menu to extend: the item lives here.
    QAction* mainWindow = AddMenuItem(PMCanal, QStringLiteral("PMSetAsMainWindow"),
                                      QStringLiteral("Set as main window"), &ChannelWindow::PMSetAsMainWindowClick);
    // This order must match the present flags in EnableLinkedItems, which are paired with these
    // actions by index.
    linkedItems_ = {lineIn, url, combination, pfl, search, mainWindow};

    BuildJingleMenu();

    // Linked items are refreshed just before each popup; the point arrives in the viewport's
    // coordinates, so it is mapped from the viewport.
    connect(LB, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        EnableLinkedItems();
        PMCanal->popup(LB->viewport()->mapToGlobal(point));
    });
}

void ChannelWindow::BuildJingleMenu()
{
    PMIndicativos = Named<QMenu>(QStringLiteral("PMIndicativos"), this);
    PMInsertIndicativosEverySongs =
        new MenuEditItem(QStringLiteral("PMInsertIndicativosEverySongs"),
                         QStringLiteral("Insert indicativos every # songs:"), PMIndicativos);
    // Whether the edit item accepts the typed text is whatever the window's handler returns.
    PMInsertIndicativosEverySongs->OnAcceptText = [this](const QString& text) {
        return PMInsertIndicativosEverySongsAcceptText(text);
    };
    PMInsertIndicativosEverySeconds =
        new MenuEditItem(QStringLiteral("PMInsertIndicativosEverySeconds"),
                         QStringLiteral("Insert indicativos every # seconds:"), PMIndicativos);
    PMInsertIndicativosEverySeconds->OnAcceptText = [this](const QString& text) {
        return PMInsertIndicativosEverySecondsAcceptText(text);
    };
    // Both edit items sit at the top of the jingle menu, above the two checkable choices.
    PMIndicativos->addAction(PMInsertIndicativosEverySongs);
    PMIndicativos->addAction(PMInsertIndicativosEverySeconds);
    PMIndicativos->addSeparator();
    // The two choices keep their state for the life of the window.
    PMIndicativoRandom = PMIndicativos->addAction(QStringLiteral("Choose the indicativo randomly"));
    PMIndicativoRandom->setObjectName(QStringLiteral("PMIndicativoRandom"));
    PMIndicativoRandom->setCheckable(true);
    PMIndicativoFromSelectedThemes =
        PMIndicativos->addAction(QStringLiteral("Choose the indicativo from selected themes"));
    PMIndicativoFromSelectedThemes->setObjectName(QStringLiteral("PMIndicativoFromSelectedThemes"));
    PMIndicativoFromSelectedThemes->setCheckable(true);
    // PMIndicativosPopup runs each time the jingle menu is about to show.
    connect(PMIndicativos, &QMenu::aboutToShow, this, &ChannelWindow::PMIndicativosPopup);
}

// Items whose window is not part of the program yet stay disabled.
void ChannelWindow::EnableLinkedItems()
{
    const Program& links = TheProgram();
    // Each flag says whether the program has supplied that link; the combination item also needs
    // CombinationExists.
    const bool present[] = {
        bool(links.AskLineInEvent), bool(links.AskURL),           links.CombinationExists && links.AddCombination,
        bool(links.PFLPlay),        bool(links.ShowSearchWindow), bool(links.SetAsMainWindow)};
    for (qsizetype i = 0; i < linkedItems_.size(); ++i)
        linkedItems_[i]->setEnabled(present[i]);
    // The effects button is enabled only on channel 1, and only when the program offers
    // ShowEffects.
    BFx->setEnabled(channelNumber_ == 1 && bool(links.ShowEffects));
}

// The captions a language file may change: the lamp, the time labels, the
// volume label and the items of the list menu.
QStringList ChannelWindow::TranslatableProperties() const
{
    QStringList lines;
    // Example: with object name F, the LTotal label yields the key "F.LTotal.Caption".
    const QString prefix = objectName() + QLatin1Char('.');
    for (const QWidget* w : std::initializer_list<const QWidget*>{STOnAir, LTotal, LParcial, LVol})
        lines << prefix + w->objectName() + QStringLiteral(".Caption");
    // findChildren searches recursively, so the Insert submenu and its items are included; actions
    // without an object name, such as separators, are skipped.
    for (const QMenu* menu : PMCanal->findChildren<QMenu*>())
        lines << prefix + menu->objectName() + QStringLiteral(".Caption");
    for (const QAction* action : PMCanal->findChildren<QAction*>())
        if (!action->objectName().isEmpty())
            lines << prefix + action->objectName() + QStringLiteral(".Caption");
    // PMIndicativos is a child of the window, not of PMCanal, so its actions are listed
    // separately.
    for (const QAction* action : PMIndicativos->actions())
        if (!action->objectName().isEmpty())
            lines << prefix + action->objectName() + QStringLiteral(".Caption");
    for (const MenuEditItem* item : {PMInsertIndicativosEverySongs, PMInsertIndicativosEverySeconds})
        lines << prefix + item->objectName() + QStringLiteral(".EditCaption");
    return lines;
}

void ChannelWindow::ConnectChannel()
{
    // The player fetches translated messages from this window's language object when it needs
    // them.
    channel_->SetMessageTextSource([this](const QString& id) { return langChannel_->MessageText(id); });
    connect(channel_.get(), &ChannelPlayer::ThemeStarting, this, [this](int index) {
        TFVisualSonique* visual = ShownVisualWindow();
        // Only a shown visual window and an index within the list get the text.
        if (!visual || index < 0 || index >= channel_->Count())
            return;
        const TTemaData& entry = channel_->Entries().at(index);
        // Entry durations are whole seconds, hence the factor 1000 before formatting.
        visual->SetInfoText(entry.Title + QStringLiteral(" (") + FormatDuration(MSecsToDateTime(entry.Duration * 1000))
                            + QStringLiteral(") Bitrate: ") + QString::number(entry.BitRate)
                            + QStringLiteral(" kbit/s"));
    });
    connect(channel_.get(), &ChannelPlayer::DisplayChanged, this, &ChannelWindow::ShowDisplay);
    connect(channel_.get(), &ChannelPlayer::SoundBoxCleared, PSound, &ChannelSoundBox::Clear);
    // A list change only repaints the viewport; the model is not reset here.
    connect(channel_.get(), &ChannelPlayer::ListChanged, LB->viewport(), qOverload<>(&QWidget::update));
    connect(channel_.get(), &ChannelPlayer::ScrollOneLineDown, this, [this] {
        QScrollBar* bar = LB->verticalScrollBar();
        // Moves down one line, as the scroll bar's single step defines it.
        bar->setValue(bar->value() + bar->singleStep());
    });
    connect(channel_.get(), &ChannelPlayer::SelectionCleared, this, [this] {
        // Both the selection and the current index are cleared, so no entry stays marked.
        LB->clearSelection();
        LB->setCurrentIndex(QModelIndex());
    });
}

// Everything the channel reports, as the controls show it.
void ChannelWindow::ShowDisplay()
{
    const TChannelDisplay& d = channel_->Display();
    if (LInfo->Text() != d.InfoText)
        LInfo->SetText(d.InfoText);
    // The scrolling info label's active state follows the on-air lamp.
    LInfo->SetActive(d.OnAirLamp);
    LBitRate->setText(d.BitRateText);
    LEDTiempoCuentaAtras->setText(d.CountdownText);
    LEDTiempoTotal->setText(d.RemainingText);
    LEDTheTiempoTotal->setText(d.TotalText);
    LPitch->setText(d.PitchText);
    // The pitch slider follows the player's PitchStep, not a field of the display struct.
    Quietly(TBPitchShift, [this](QSlider* s) { s->setValue(channel_->PitchStep()); });
    // The bar in the operator's hand is not pulled back by the position timer.
    if (!TB->isSliderDown())
        Quietly(TB, [&d](QSlider* s) { s->setValue(d.TrackBarPosition); });
    ShowOnAirLamp(d.OnAirLamp);
    Quietly(BPlayPause, [&d](QToolButton* b) { b->setChecked(d.PlayPauseDown); });
    // Stop shows pressed exactly when Play/Pause does not.
    Quietly(BStop, [&d](QToolButton* b) { b->setChecked(!d.PlayPauseDown); });
    Quietly(BLinein, [&d](QToolButton* b) { b->setChecked(d.LineInDown); });
    Quietly(BFadeOut, [&d](QToolButton* b) { b->setChecked(d.FadeOutDown); });
    if (VolumeCtrl->Position() != d.Volume)
        Quietly(VolumeCtrl, [&d](TKnob* k) { k->SetPosition(d.Volume); });
}

void ChannelWindow::ShowOnAirLamp(bool on)
{
    // The lamp changes only through its style sheet; its text stays as it is.
    STOnAir->setStyleSheet(on ? OnAirLit : OnAirDark);
}

void ChannelWindow::ShowCaption()
{
    // Unlike the constructor's fixed title, this one uses the "channel" message text, with
    // "Channel" passed alongside. It runs at first show and after each translation, through the
    // callback the constructor registers.
    setWindowTitle(TitlePrefix + QStringLiteral(" - ")
                   + MessageText(QStringLiteral("channel"), QStringLiteral("Channel")) + QLatin1Char(' ')
                   + QString::number(channelNumber_));
}

// ---- Life of the window -------------------------------------------------------------------

void ChannelWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Set-up waits for the first show rather than running at construction.
    EnsureSetUp();
}

void ChannelWindow::EnsureSetUp()
{
    if (!firstShow_)
        return;
    // The flag is cleared before the set-up runs, so a show during it does not start it again.
    firstShow_ = false;
    RunFirstShow();
}

void ChannelWindow::RunFirstShow()
{
    // Blocks open before translation and styling. ShowCaption follows the translation so the title
    // picks up the language, and EnableLinkedItems runs last, after the player's set-up.
    OpenTrenBlocks();
    TranslateWithProgramLanguage(*langChannel_);
    ShowCaption();
    ApplyStyle();
    channel_->SetUpAtFirstShow(this);
    EnableLinkedItems();
}

// The blocks "A1".."H1" of channel 1 ("A2".., "A3".. of the others), owned
// by this window: they go, and save themselves, with it.
void ChannelWindow::OpenTrenBlocks()
{
    for (int block = 0; block < TrenBlockCount; ++block) {
        auto* tren = new TFTren(this);
        // Example: block 2 of channel 3 is the window FTrenC3, which opens block C3.
        tren->setObjectName(QStringLiteral("FTren") + QChar(QLatin1Char('A').unicode() + block)
                            + QString::number(channelNumber_));
        // trens_ is indexed from 0, so Tren shifts block numbers down by FirstTrenBlockTag when
        // looking them up.
        trens_[size_t(block)] = tren;
        tren->OpenBlock(QChar(QLatin1Char('A').unicode() + block) + QString::number(channelNumber_));
    }
}

TFTren* ChannelWindow::Tren(int block) const
{
    // Only block numbers from FirstTrenBlockTag to TrenBlockCount are accepted; anything else
    // yields null.
    if (block < FirstTrenBlockTag || block > TrenBlockCount)
        return nullptr;
    return trens_[size_t(block - FirstTrenBlockTag)];
}

bool ChannelWindow::SaveTrenBlocks()
{
    bool saved = true;
    // Every block is tried even after a failure. Each failure is reported with its file name and
    // error, and the result is false if any block failed.
    for (TFTren* tren : trens_) {
        if (tren && !tren->SaveBlock()) {
            ReportFailedSave(tren->Block().BlockFileName(), tren->Block().LastError(), this);
            saved = false;
        }
    }
    return saved;
}

// A click on the pitch label plays at the normal pitch again.
bool ChannelWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LPitch && event->type() == QEvent::MouseButtonPress) {
        LPitchClick();
        // Returning true keeps the press from reaching the label itself.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ChannelWindow::LPitchClick()
{
    channel_->PitchReset();
}

void ChannelWindow::closeEvent(QCloseEvent* event)
{
    // The window lives as long as the program; closing it only hides it.
    event->ignore();
    hide();
}

void ChannelWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LB->viewport()->update();
}

void ChannelWindow::ApplyStyle()
{
    // The list box takes the style of the channels slot.
    ApplyStyleSlot(*LB, SlotChannels);
}

int ChannelWindow::VolumePosition() const
{
    return VolumeCtrl->Position();
}
