#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <memory>

class TCircleScope;
class TOcilloScope;
class TSpectrum;

// The sound box of a channel window: a black box showing the channel's sound as a circle scope, an oscilloscope or
// a bar spectrum, with the settings the channels use. A click asks for the next kind of scope.
class ChannelSoundBox : public QWidget {
    Q_OBJECT
public:
    enum Mode {
        CircleMode = 0,
        OscilloscopeMode = 1,
        SpectrumMode = 2
    };

    explicit ChannelSoundBox(QWidget* parent = nullptr);
    ~ChannelSoundBox() override;

    // Draws one frame of a scope (0 circle, 1 oscilloscope, 2 spectrum) from the data the sound library gave for
    // it: 16-bit stereo frames for the scopes, 512 float magnitudes for the spectrum. The box repaints.
    void ShowScope(int scopeMode, const QByteArray& data);
    // Back to a black box.
    void Clear();
    // The picture the box shows now.
    const QImage& Frame() const { return frame_; }
    // Frames drawn since the box was made.
    int FramesDrawn() const { return framesDrawn_; }

    TCircleScope& Circle() { return *circle_; }
    TOcilloScope& Oscilloscope() { return *oscilloscope_; }
    TSpectrum& Spectrum() { return *spectrum_; }

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateScopes();

    QImage frame_;
    int framesDrawn_ = 0;
    std::unique_ptr<TCircleScope> circle_;
    std::unique_ptr<TOcilloScope> oscilloscope_;
    std::unique_ptr<TSpectrum> spectrum_;
};
