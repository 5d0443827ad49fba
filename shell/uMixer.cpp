/*
 * Builds the small mixer window and wires it to a MixerLineControl, which does the work on the
 * cards' mixers. The three lists pick a device, a destination and a source line. The slider and
 * check box write that line's volume and mute through the control. The control's LinesChanged and
 * LevelChanged signals come back into ShowLines and ShowLevel, which redraw the window without
 * writing anything back. With no mixer, nothing is connected, the controls are disabled and an
 * error is shown once the event loop runs.
 */
#include "shell/uMixer.h"

#include "core/CaptionProperties.h"
#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/audio/AudioMixer.h"
#include "core/uLanguage.h"
#include "core/widgets/WindowControls.h"
#include "shell/MixerLineControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QTimer>

namespace {

const QString WindowName = QStringLiteral("FMixer");
const QString NoMixer = QStringLiteral("No mixer present in the system !");

// Shows the lines of a list without it looking like the operator's choice.
void ShowItems(QComboBox* box, const QStringList& items, int current)
{
    // Clearing and refilling would otherwise move the current index through -1 and 0 before it
    // reaches current; done quietly, none of those steps is sent to the line as a selection.
    Quietly(box, [&items, current](QComboBox* b) {
        b->clear();
        b->addItems(items);
        b->setCurrentIndex(current);
    });
}

} // namespace

TFMixer::TFMixer(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(WindowName);
    setWindowTitle(QStringLiteral("Mixer"));
    lang_ = Named<TLanguage>(QStringLiteral("LangMixer"), this);
    lang_->SetSeparator(QStringLiteral(","));

    CBDevices = Named<QComboBox>(QStringLiteral("CBDevices"));
    CBDestination = Named<QComboBox>(QStringLiteral("CBDestination"));
    CBSources = Named<QComboBox>(QStringLiteral("CBSources"));
    TB = Named<QSlider>(QStringLiteral("TB"), Qt::Horizontal);
    // The slider uses the mixer's own scale, so ShowLevel can put level.Left on it with no
    // conversion.
    TB->setRange(0, MixerFullScale);
    TB->setTickPosition(QSlider::NoTicks);
    LVolume = Named<QLabel>(QStringLiteral("LVolume"), QStringLiteral("Volume:"));
    LCannotsetvolume = Named<QLabel>(QStringLiteral("LCannotsetvolume"), QStringLiteral("Cannot set volume"));
    CB = Named<QCheckBox>(QStringLiteral("CB"));
    LMuteSelect = Named<QLabel>(QStringLiteral("LMuteSelect"), QStringLiteral("Mute/Select"));
    LCannotsetMuteSelect =
        Named<QLabel>(QStringLiteral("LCannotsetMuteSelect"), QStringLiteral("Cannot set mute/select"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(CBDevices, 0, 0, 1, 2);
    layout->addWidget(CBDestination, 1, 0, 1, 2);
    layout->addWidget(CBSources, 2, 0, 1, 2);
    layout->addWidget(LVolume, 3, 0);
    // This label shares row 3 with LVolume and the slider; ShowLevel makes only one side of each
    // pair visible, so the overlapping cells never show together.
    layout->addWidget(LCannotsetvolume, 3, 0, 1, 2);
    layout->addWidget(TB, 3, 1);
    layout->addWidget(CB, 4, 0);
    layout->addWidget(LMuteSelect, 4, 1);
    // Same overlap as the volume row: either the mute box and its label show, or this notice does.
    layout->addWidget(LCannotsetMuteSelect, 4, 0, 1, 2);

    // The window is the control's parent and owns it. The first fill below happens before any
    // connection, so it cannot write to the mixer.
    line_ = new MixerLineControl(TheProgram().Mixers, this);
    ShowItems(CBDevices, line_->DeviceNames(), line_->Device());
    ShowLines();
    ShowLevel();
    lang_->SetProperties(CaptionProperties(this, WindowName));
    if (!line_->HasMixer()) {
        // The controls stay inert (the window itself still closes on Esc); the
        // operator hears of it once the program runs.
        for (QWidget* control : std::initializer_list<QWidget*>{CBDevices, CBDestination, CBSources, TB, CB})
            control->setEnabled(false);
        // The zero-delay timer lets the constructor finish before the message box opens.
        QTimer::singleShot(0, this, [this] { ShowError(NoMixer, this); });
    } else {
        connect(CBDevices, &QComboBox::currentIndexChanged, line_, &MixerLineControl::SelectDevice);
        connect(CBDestination, &QComboBox::currentIndexChanged, line_, &MixerLineControl::SelectDestination);
        connect(CBSources, &QComboBox::currentIndexChanged, line_, &MixerLineControl::SelectSource);
        connect(TB, &QSlider::valueChanged, line_, &MixerLineControl::SetVolume);
        connect(CB, &QCheckBox::clicked, line_, &MixerLineControl::SetMute);
        // Lines and level are redrawn whenever the control reports a change, including changes
        // made by other programs.
        connect(line_, &MixerLineControl::LinesChanged, this, &TFMixer::ShowLines);
        connect(line_, &MixerLineControl::LevelChanged, this, &TFMixer::ShowLevel);
    }
}

void TFMixer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The translation is applied once, on the first show, not in the constructor.
    if (!firstShow_)
        return;
    firstShow_ = false;
    TranslateInConfiguredLanguage(*lang_);
}

void TFMixer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFMixer::ShowLines()
{
    // Destinations come before sources because the source list belongs to the chosen destination.
    ShowItems(CBDestination, line_->DestinationNames(), line_->Destination());
    ShowItems(CBSources, line_->SourceEntries(), line_->Source());
}

// Showing a line writes nothing to the mixer: the controls are set quietly.
void TFMixer::ShowLevel()
{
    const MixerLineLevel& level = line_->Level();
    TB->setVisible(level.CanSetVolume);
    LVolume->setVisible(level.CanSetVolume);
    LCannotsetvolume->setVisible(!level.CanSetVolume);
    CB->setVisible(level.CanSetMute);
    LMuteSelect->setVisible(level.CanSetMute);
    LCannotsetMuteSelect->setVisible(!level.CanSetMute);
    // Only the left level is shown; the slider has no separate balance.
    Quietly(TB, [&level](QSlider* bar) { bar->setValue(level.Left); });
    Quietly(CB, [&level](QCheckBox* box) { box->setChecked(level.Mute); });
}
