/*
 * Builds the pre-listen window around its PFLPlayer and ties the two together. The buttons and
 * bars drive the player through direct connections. The player's signals come back to update the
 * status bar and the position bar, to bring the window forward, and to ask the program for its
 * stream status window. The stored volume and the output device are set up at the first show, and
 * closing only stops the player and hides the window.
 */
#include "players/uPFLPlayer.h"

#include "core/Program.h"
#include "core/audio/PluginApi.h"
#include "core/uGeneralCommon.h"
#include "core/uOptions.h"
#include "core/widgets/CloseBoxOnly.h"
#include "core/widgets/WindowControls.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A horizontal bar that stands at start within low to high, with a tick below it every ticks
// steps.
QSlider* Bar(const QString& name, int low, int high, int start, int ticks)
{
    auto* bar = Named<QSlider>(name, Qt::Horizontal);
    bar->setRange(low, high);
    bar->setValue(start);
    bar->setTickInterval(ticks);
    bar->setTickPosition(QSlider::TicksBelow);
    return bar;
}

QToolButton* SpeedButton(const QString& name, const QString& hint, QStyle::StandardPixmap icon, QWidget* owner)
{
    auto* button = Named<QToolButton>(name);
    button->setToolTip(hint);
    // The icons come from the window's style, so they follow the look in use.
    button->setIcon(owner->style()->standardIcon(icon));
    return button;
}
} // namespace

TFPFLPlayer::TFPFLPlayer(TimerSource* timers, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), player_(timers)
{
    setObjectName(QStringLiteral("FPFLPlayer"));
    setWindowTitle(QStringLiteral("PFL Player"));
    setProperty(ZELMAR_PLAYER_NAME_PROPERTY, QStringLiteral("Pre-listen"));
    // A close box only: the player is never put away where a later item would play unseen.
    OfferCloseBoxOnly(this);
    SBStop = SpeedButton(QStringLiteral("SBStop"), QStringLiteral("Stop"), QStyle::SP_MediaStop, this);
    SBReload = SpeedButton(QStringLiteral("SBReload"), QStringLiteral("Restart"), QStyle::SP_BrowserReload, this);
    VolumeCtrl = Bar(QStringLiteral("VolumeCtrl"), 0, 100, 50, 10);
    TB = Bar(QStringLiteral("TB"), PFLPlayer::FirstBarPosition, 100, PFLPlayer::FirstBarPosition, 5);
    Label2 = Named<QLabel>(QStringLiteral("Label2"), QStringLiteral("Vol"));
    SB = Named<QStatusBar>(QStringLiteral("SB"));
    SB->setSizeGripEnabled(false);
    SB->showMessage(QStringLiteral("PFL Player"));

    auto* controls = new QGridLayout;
    controls->addWidget(SBStop, 0, 0);
    controls->addWidget(SBReload, 0, 1);
    controls->addWidget(TB, 0, 2);
    controls->addWidget(Label2, 1, 0, 1, 2);
    controls->addWidget(VolumeCtrl, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(SB);
    // The player keeps its size: nothing in it gains from more room.
    setFixedSize(360, sizeHint().height());

    connect(SBStop, &QToolButton::clicked, &player_, &PFLPlayer::StopPlayer);
    connect(SBReload, &QToolButton::clicked, &player_, &PFLPlayer::Reload);
    connect(VolumeCtrl, &QSlider::valueChanged, &player_, &PFLPlayer::SetVolume);
    connect(TB, &QSlider::valueChanged, &player_, &PFLPlayer::TrackBarMoved);
    connect(&player_, &PFLPlayer::StatusTextChanged, SB, [this](const QString& text) { SB->showMessage(text); });
    // The player's position is set through Quietly rather than a plain setValue, which would emit
    // valueChanged and hand the position back to TrackBarMoved.
    connect(&player_, &PFLPlayer::TrackBarChanged, TB,
            [this](int position) { Quietly(TB, [position](QSlider* s) { s->setValue(position); }); });
    // Every item shows the player in front of every window, whatever became of
    // it meanwhile: closed, minimised with the program, or covered.
    connect(&player_, &PFLPlayer::ShowRequested, this, [this] {
        // Only a hidden window is centred; one already on screen keeps the place the operator gave
        // it.
        if (!isVisible())
            CentreOnScreen(this);
        // Clearing the minimised bit restores a minimised window before it is raised.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
    });
    connect(&player_, &PFLPlayer::StreamStatusRequested, this, [] {
        if (TheProgram().ShowStreamStatus)
            TheProgram().ShowStreamStatus();
    });
}

void TFPFLPlayer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!firstShow_)
        return;
    firstShow_ = false;
    VolumeCtrl->setValue(Options.Volume[PFLPlayer::Slot]);
    // Called directly because setValue emits valueChanged only on a change: with a stored volume
    // of 50, which is the bar's start value, no signal would reach the player.
    player_.SetVolume(VolumeCtrl->value());
    InitOutputDevice();
}

int TFPFLPlayer::VolumePosition() const
{
    return firstShow_ ? Options.Volume[PFLPlayer::Slot] : VolumeCtrl->value();
}

void TFPFLPlayer::closeEvent(QCloseEvent* event)
{
    player_.StopPlayer();
    // The close is ignored and the window hidden, so the widget and its player live on for the
    // next ShowRequested.
    event->ignore();
    hide();
}
