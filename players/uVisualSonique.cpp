/*
 * Builds the visualisation window and sends its controls to control_, which starts and stops
 * plug-ins and picks the channel. The window has a black picture column, holding a scrolling info
 * line above the paint box, and a fixed-width control column to its right. The chosen channel
 * renders frames into the paint box's image through PaintHandle(), and Rendered() repaints the
 * box. Start and channel choices pass the selected plug-in row and the paint box's size to
 * control_, and the row it returns becomes the list's selection. Full screen saves the window
 * geometry and paint box size and restores them on the way back.
 */
#include "players/uVisualSonique.h"

#include "core/audio/PlayerSlots.h"
#include "core/audio/Visualisation.h"
#include "core/uGeneralCommon.h"
#include "core/widgets/WindowControls.h"
#include "players/uScrollLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

namespace {
QSlider* SettingBar(const QString& name, int low, int high, int start)
{
    auto* bar = Named<QSlider>(name, Qt::Horizontal);
    bar->setRange(low, high);
    bar->setValue(start);
    return bar;
}
} // namespace

void VisPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With WA_OpaquePaintEvent set on the box, Qt does not clear it first, so this fill covers
    // whatever the unscaled frame drawn at the top-left does not reach.
    painter.fillRect(rect(), Qt::black);
    if (!image_.isNull())
        painter.drawImage(0, 0, image_);
}

void VisPaintBox::mousePressEvent(QMouseEvent* event)
{
    // The float position is rounded to whole pixels before it goes to the plug-in.
    emit Pressed(qRound(event->position().x()), qRound(event->position().y()));
}

void VisPaintBox::mouseDoubleClickEvent(QMouseEvent*)
{
    emit DoubleClicked();
}

// Top-most from the start: made so only when shown, the window would be
// re-created inside its own show, which the window manager may never map.
TFVisualSonique::TFVisualSonique(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FVisualSonique"));
    setWindowTitle(QStringLiteral("Visualization"));
    PLeft = Named<QWidget>(QStringLiteral("PLeft"));
    LBPlugins = Named<QListWidget>(QStringLiteral("LBPlugins"));
    LBPlugins->setStyleSheet(QStringLiteral("QListWidget { background-color: black; color: white; }"));
    auto* channels = Named<QGroupBox>(QStringLiteral("RGChannels"), QStringLiteral("Channel"));
    RGChannels = new QButtonGroup(this);
    auto* channelRow = new QHBoxLayout(channels);
    // Button ids equal the channel numbers 1 to 3, so idClicked hands ChooseChannel the channel
    // number itself.
    for (int channel = 1; channel <= 3; ++channel) {
        auto* item = new QRadioButton(QString::number(channel));
        RGChannels->addButton(item, channel);
        channelRow->addWidget(item);
    }
    RGChannels->button(1)->setChecked(true);
    BStart = Named<QPushButton>(QStringLiteral("BStart"), QStringLiteral("Start"));
    BStop = Named<QPushButton>(QStringLiteral("BStop"), QStringLiteral("Stop"));
    BFullScreen = Named<QPushButton>(QStringLiteral("BFullScreen"), QStringLiteral("Full screen"));
    BClose = Named<QPushButton>(QStringLiteral("BClose"), QStringLiteral("Close"));
    TBFFTSpecSensitivity = SettingBar(QStringLiteral("TBFFTSpecSensitivity"), 1, 10, 1);
    FFTZoom = SettingBar(QStringLiteral("FFTZoom"), 0, 3, 0);
    FFTWaveZoom = SettingBar(QStringLiteral("FFTWaveZoom"), 0, 4, 0);
    CBDisplayInfo = Named<QCheckBox>(QStringLiteral("CBDisplayInfo"), QStringLiteral("Display info "));
    CBDisplayInfo->setChecked(true);

    auto* side = new QVBoxLayout(PLeft);
    side->addWidget(LBPlugins);
    side->addWidget(channels);
    for (QWidget* w : std::initializer_list<QWidget*>{BStart, BStop, BFullScreen, BClose})
        side->addWidget(w);
    side->addWidget(new QLabel(QStringLiteral("FFT sensitivity")));
    side->addWidget(TBFFTSpecSensitivity);
    side->addWidget(new QLabel(QStringLiteral("FFT Zoom")));
    side->addWidget(FFTZoom);
    side->addWidget(new QLabel(QStringLiteral("WAVE Zoom")));
    side->addWidget(FFTWaveZoom);
    side->addWidget(CBDisplayInfo);
    PLeft->setFixedWidth(170);

    auto* blackPanel = new QWidget;
    blackPanel->setStyleSheet(QStringLiteral("background-color: black;"));
    LInfo = Named<TNKScrollLabel>(QStringLiteral("LInfo"));
    LInfo->SetText(QStringLiteral("Idle"));
    LInfo->SetSpeed(50);
    LInfo->SetBackGround(Qt::black);
    LInfo->SetFontColor(Qt::yellow);
    LInfo->SetDirection(sdRightToLeft);
    PB = Named<VisPaintBox>(QStringLiteral("PB"));
    PB->setAttribute(Qt::WA_OpaquePaintEvent);
    auto* picture = new QVBoxLayout(blackPanel);
    picture->setContentsMargins(0, 0, 0, 0);
    picture->addWidget(LInfo);
    picture->addWidget(PB, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(blackPanel, 1);
    layout->addWidget(PLeft);
    // The windowed style is 8 pt text, a 16-pixel line and a jump of 2; ToggleFullScreen switches
    // to 20, 40 and 8 and back.
    ApplyInfoStyle(8, 16, 2);
    LInfo->SetActive(true);
    resize(640, 400);
    // Centring comes after resize so that it uses the 640x400 size.
    CentreOnScreen(this);

    connect(BStart, &QPushButton::clicked, this, &TFVisualSonique::StartVis);
    connect(BStop, &QPushButton::clicked, this, &TFVisualSonique::StopVis);
    connect(BClose, &QPushButton::clicked, this, &QWidget::close);
    connect(BFullScreen, &QPushButton::clicked, this, &TFVisualSonique::ToggleFullScreen);
    connect(PB, &VisPaintBox::DoubleClicked, this, &TFVisualSonique::ToggleFullScreen);
    connect(PB, &VisPaintBox::Pressed, this,
            [this](int x, int y) { VisClicked(Channels[control_.CurrentChannel()].VisHandle, x, y); });
    connect(RGChannels, &QButtonGroup::idClicked, this, [this](int channel) {
        SelectPlugin(control_.ChooseChannel(channel, SelectedPlugin(), PB->width(), PB->height()));
    });
    // The sliders are connected after their start values are set, so these lambdas do not send the
    // starting values.
    connect(TBFFTSpecSensitivity, &QSlider::valueChanged, this, [](int value) { SetVisFFTSensitivity(value); });
    connect(FFTZoom, &QSlider::valueChanged, this, [](int value) { SetVisFFTZoom(value); });
    connect(FFTWaveZoom, &QSlider::valueChanged, this, [](int value) { SetVisWaveZoom(value); });
    // Hiding the info line gives its height to the paint box, which has stretch 1 in the picture
    // column.
    connect(CBDisplayInfo, &QCheckBox::toggled, this, [this](bool on) {
        LInfo->setVisible(on);
        update();
    });
    connect(&control_, &VisualisationControl::InfoTextChanged, LInfo, &TNKScrollLabel::SetText);
}

TFVisualSonique::~TFVisualSonique()
{
    control_.StopVis();
}

void TFVisualSonique::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The plug-in list is filled only on the first show; later shows keep the operator's
    // selection.
    if (firstShow_) {
        firstShow_ = false;
        fullScreen_ = false;
        control_.FirstShow();
        LBPlugins->clear();
        LBPlugins->addItems(control_.PluginNames());
    }
    // This runs on every show, including the show() calls in ToggleFullScreen, so the window is
    // made top-most again each time.
    SetWindowTopMost(this);
}

int TFVisualSonique::SelectedPlugin() const
{
    // -1 when no row is selected.
    return LBPlugins->currentRow();
}

void TFVisualSonique::SelectPlugin(int index)
{
    // A negative index from control_ leaves the current selection unchanged.
    if (index >= 0)
        LBPlugins->setCurrentRow(index);
}

void TFVisualSonique::StartVis()
{
    SelectPlugin(control_.StartVis(SelectedPlugin(), PB->width(), PB->height()));
}

void TFVisualSonique::StopVis()
{
    control_.StopVis();
}

void TFVisualSonique::Rendered()
{
    PB->update();
}

void TFVisualSonique::ApplyInfoStyle(int pointSize, int height, int jump)
{
    QFont font = LInfo->font();
    font.setPointSize(pointSize);
    LInfo->setFont(font);
    LInfo->setFixedHeight(height);
    LInfo->SetJump(jump);
}

void TFVisualSonique::ToggleFullScreen()
{
    // The handle is taken once, so both branches resize the current channel's plug-in.
    const VisHandle handle = Channels[control_.CurrentChannel()].VisHandle;
    if (!fullScreen_) {
        fullScreen_ = true;
        // The paint box size and the window geometry are saved before the side column is hidden
        // and the flags change, so the restore returns to the windowed values.
        paintBoxSize_ = PB->size();
        PLeft->hide();
        ApplyInfoStyle(20, 40, 8);
        normalRect_ = geometry();
        // Changing a window flag hides a visible window, which is why show() follows in both
        // branches.
        setWindowFlag(Qt::FramelessWindowHint, true);
        // If no screen is found, the area falls back to the saved windowed rectangle, so the
        // window keeps its size.
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : normalRect_;
        setGeometry(area);
        show();
        VisResize(handle, area.width(), area.height());
        return;
    }
    fullScreen_ = false;
    PLeft->show();
    ApplyInfoStyle(8, 16, 2);
    setWindowFlag(Qt::FramelessWindowHint, false);
    setGeometry(normalRect_);
    show();
    VisResize(handle, paintBoxSize_.width(), paintBoxSize_.height());
}

void TFVisualSonique::keyPressEvent(QKeyEvent* event)
{
    // Escape toggles in both directions, so it also enters full screen from the window.
    if (event->key() == Qt::Key_Escape) {
        ToggleFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFVisualSonique::mouseDoubleClickEvent(QMouseEvent*)
{
    // A double-click on the window outside the paint box toggles full screen as well.
    ToggleFullScreen();
}
