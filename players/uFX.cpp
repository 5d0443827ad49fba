/*
 * Builds the FX tool window: three equalizer bars, a reverb bar with its value label, three effect
 * boxes and two buttons, laid out as a grid of bars beside a column of controls. Each widget's
 * change goes straight to control_, which does the effect work; the window only keeps its widgets
 * and that object in step. Showing and hiding report the shown state to control_, and Defaults
 * resets the widgets so that their own signals carry the defaults on.
 */
#include "players/uFX.h"

#include "core/uGeneralCommon.h"
#include "core/widgets/WindowControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {
constexpr int BandBarMax = 30;
constexpr int ReverbBarMax = 20;

QLabel* WhiteLabel(const QString& name, const QString& text)
{
    auto* label = Named<QLabel>(name, text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

TFFX::TFFX(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FFX"));
    setWindowTitle(QStringLiteral("FX"));
    setAutoFillBackground(true);
    // The sheet colours labels only; the check box captions get white through SetCaptionColour
    // below.
    setStyleSheet(QStringLiteral("TFFX, QLabel { background-color: black; color: white; }"));

    TB125 = MakeBandBar(QStringLiteral("TB125"));
    TB1000 = MakeBandBar(QStringLiteral("TB1000"));
    TB8000 = MakeBandBar(QStringLiteral("TB8000"));
    TBReverb = Named<QSlider>(QStringLiteral("TBReverb"), Qt::Vertical);
    TBReverb->setRange(0, ReverbBarMax);
    TBReverb->setValue(EffectsControl::ReverbNone);
    TBReverb->setInvertedAppearance(true);
    // Label5 shows the reverb text and changes only when ReverbChanged returns one.
    Label5 = WhiteLabel(QStringLiteral("Label5"), QStringLiteral("0"));
    CBRotate = Named<QCheckBox>(QStringLiteral("CBRotate"), QStringLiteral("Rotate"));
    CBEcho = Named<QCheckBox>(QStringLiteral("CBEcho"), QStringLiteral("Echo"));
    CBFlanger = Named<QCheckBox>(QStringLiteral("CBFlanger"), QStringLiteral("Flanger"));
    for (QCheckBox* box : {CBRotate, CBEcho, CBFlanger})
        SetCaptionColour(box, Qt::white);
    BDefaults = Named<QPushButton>(QStringLiteral("BDefaults"), QStringLiteral("Defaults"));
    BClose = Named<QPushButton>(QStringLiteral("BClose"), QStringLiteral("Close"));
    LChannel = WhiteLabel(QStringLiteral("LChannel"), QString());

    auto* bars = new QGridLayout;
    bars->addWidget(WhiteLabel(QString(), QStringLiteral("Equalizer")), 0, 0, 1, 3);
    bars->addWidget(WhiteLabel(QString(), QStringLiteral("Reverb")), 0, 3);
    int column = 0;
    // Row 1 holds the four bars in columns 0 to 3, under their captions in row 0 and above the
    // frequency labels and Label5 in row 2.
    for (QSlider* bar : {TB125, TB1000, TB8000, TBReverb})
        bars->addWidget(bar, 1, column++, Qt::AlignHCenter);
    bars->addWidget(WhiteLabel(QString(), QStringLiteral("125")), 2, 0);
    bars->addWidget(WhiteLabel(QString(), QStringLiteral("1000")), 2, 1);
    bars->addWidget(WhiteLabel(QString(), QStringLiteral("8000")), 2, 2);
    bars->addWidget(Label5, 2, 3);
    auto* boxes = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{LChannel, CBRotate, CBEcho, CBFlanger, BDefaults, BClose})
        boxes->addWidget(w);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(bars);
    layout->addLayout(boxes);

    const std::pair<QSlider*, int> bands[] = {{TB125, 0}, {TB1000, 1}, {TB8000, 2}};
    // The band is copied in by an init-capture because, before C++20, a lambda cannot capture a
    // structured binding.
    for (const auto& [bar, band] : bands)
        connect(bar, &QSlider::valueChanged, this,
                [this, band = band](int position) { control_.BandChanged(band, position); });
    connect(TBReverb, &QSlider::valueChanged, this, [this](int position) {
        if (const auto text = control_.ReverbChanged(position))
            Label5->setText(*text);
    });
    connect(CBRotate, &QCheckBox::toggled, this, [this](bool on) { control_.RotateChanged(on); });
    connect(CBEcho, &QCheckBox::toggled, this, [this](bool on) { control_.EchoChanged(on); });
    connect(CBFlanger, &QCheckBox::toggled, this, [this](bool on) { control_.FlangerChanged(on); });
    connect(BDefaults, &QPushButton::clicked, this, &TFFX::BDefaultsClick);
    connect(BClose, &QPushButton::clicked, this, &QWidget::close);
    adjustSize();
}

QSlider* TFFX::MakeBandBar(const QString& name)
{
    auto* bar = Named<QSlider>(name, Qt::Vertical);
    bar->setRange(0, BandBarMax);
    bar->setValue(EffectsControl::BandNeutral);
    // The top end is position 0: +15 dB.
    bar->setInvertedAppearance(true);
    return bar;
}

void TFFX::ShowForChannel(int channel)
{
    control_.SetChannel(channel);
    LChannel->setText(QStringLiteral("Channel ") + QString::number(channel));
    // A window that is already open keeps its place; only a hidden one is centred.
    if (!isVisible())
        CentreOnScreen(this);
    show();
    // show() sends no show event to a window that is already visible, so the shown state is set
    // here as well.
    control_.SetShown(true);
    control_.OpenOnPlayingChannel();
}

void TFFX::ApplyEffects()
{
    control_.ApplyEffects();
}

void TFFX::BDefaultsClick()
{
    for (QSlider* bar : {TB125, TB1000, TB8000})
        bar->setValue(EffectsControl::BandNeutral);
    TBReverb->setValue(EffectsControl::ReverbNone);
    for (QCheckBox* box : {CBRotate, CBEcho, CBFlanger})
        box->setChecked(false);
}

void TFFX::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    control_.SetShown(true);
}

void TFFX::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Close and every other hide end up here, so control_ learns that the window went away.
    control_.SetShown(false);
}
