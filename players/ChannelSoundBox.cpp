/*
 * Draws the channel's sound into an offscreen image, frame_, and paints that image on each
 * repaint. ShowScope picks one of three scope objects by mode, draws one frame into the image and
 * asks for a repaint. The scopes and the image are rebuilt at the widget's size whenever it is
 * resized, or when a frame is drawn after a resize while hidden.
 */
#include "players/ChannelSoundBox.h"

#include "players/SoundScopes.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr TColor Green = 0x8000;
constexpr TColor Red = 0xFF;
} // namespace

ChannelSoundBox::ChannelSoundBox(QWidget* parent) : QWidget(parent)
{
    // paintEvent covers the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(60, 40);
    CreateScopes();
}

ChannelSoundBox::~ChannelSoundBox() = default;

// The scopes are made at the box's size with the channels' settings; a new size makes them anew.
void ChannelSoundBox::CreateScopes()
{
    const int w = width();
    const int h = height();
    circle_ = std::make_unique<TCircleScope>(w, h);
    circle_->DrawType = 0;
    circle_->BaseRadius = 20;
    circle_->Step = 2;
    circle_->Amplitude = 50;
    circle_->PenColor = Green;
    oscilloscope_ = std::make_unique<TOcilloScope>(w, h);
    oscilloscope_->DrawType = 0;
    oscilloscope_->Step = 2;
    oscilloscope_->Amplitude = 50;
    oscilloscope_->PenColor = Green;
    spectrum_ = std::make_unique<TSpectrum>(w, h);
    spectrum_->DrawType = 1;
    spectrum_->Step = 2;
    spectrum_->BarWidth = 5;
    spectrum_->LevelLimit = 80;
    spectrum_->PenColor = Green;
    spectrum_->ShowPeaks = true;
    spectrum_->LineFall = 3;
    spectrum_->PeakFall = 1;
    spectrum_->PeakColor = Red;
    // A zero-sized widget still gets a 1x1 image. ShowScope compares against the same minimum, so
    // it does not rebuild on every frame.
    frame_ = QImage(qMax(w, 1), qMax(h, 1), QImage::Format_RGB32);
    frame_.fill(Qt::black);
}

void ChannelSoundBox::ShowScope(int scopeMode, const QByteArray& data)
{
    // A box resized while hidden hears of it only when shown: the scopes follow its size here as well.
    if (frame_.size() != size().expandedTo(QSize(1, 1)))
        CreateScopes();
    QPainter painter(&frame_);
    const int w = frame_.width();
    const int h = frame_.height();
    if (scopeMode == SpectrumMode) {
        // Too little spectrum data skips the frame: nothing is drawn and no frame is counted.
        if (data.size() < qsizetype(TSpectrum::Bins * sizeof(float)))
            return;
        spectrum_->Draw(painter, reinterpret_cast<const float*>(data.constData()), 0, 0);
    } else {
        // Four bytes per stereo frame of two 16-bit samples, so 2048 bytes give 512 frames.
        const ScopeFrames frames{reinterpret_cast<const std::int16_t*>(data.constData()),
                                 static_cast<int>(data.size() / 4)};
        // The oscilloscope starts at the left edge on the vertical middle; the circle is centred
        // in the box.
        if (scopeMode == OscilloscopeMode)
            oscilloscope_->Draw(painter, frames, 0, h / 2);
        else
            circle_->Draw(painter, frames, w / 2, h / 2);
    }
    ++framesDrawn_;
    update();
}

void ChannelSoundBox::Clear()
{
    frame_.fill(Qt::black);
    update();
}

void ChannelSoundBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Black first, so any area the image does not cover stays black.
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, frame_);
}

void ChannelSoundBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Clicked();
    QWidget::mousePressEvent(event);
}

void ChannelSoundBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    CreateScopes();
}
