#pragma once

#include "players/VisualisationControl.h"

#include <QImage>
#include <QRect>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QListWidget;
class QPushButton;
class QSlider;
class TNKScrollLabel;

// The paint box the chosen channel draws its visualisation into: it shows the last frame and passes clicks on.
class VisPaintBox : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QImage& Image() { return image_; }

signals:
    void Pressed(int x, int y);
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage image_;
};

// The visualisation window: one channel's sound through a visualisation plug-in, in the window or over the whole
// work area, with a scrolling line about what plays. The chosen channel's drawing timer renders into PaintHandle.
// Fixed texts.
class TFVisualSonique : public QWidget {
    Q_OBJECT
public:
    explicit TFVisualSonique(QWidget* parent = nullptr);
    ~TFVisualSonique() override;

    int CurrentChannel() const { return control_.CurrentChannel(); }
    // Where the channel renders; call Rendered() after a frame went in.
    QImage* PaintHandle() { return &PB->Image(); }
    void Rendered();
    void SetInfoText(const QString& text) { control_.SetInfoText(text); }
    QString GetInfoText() const { return control_.GetInfoText(); }
    VisualisationControl& Control() { return control_; }

    void StartVis();
    void StopVis();
    void ToggleFullScreen();
    bool FullScreen() const { return fullScreen_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int SelectedPlugin() const;
    void SelectPlugin(int index);
    void ApplyInfoStyle(int pointSize, int height, int jump);

    VisualisationControl control_;
    bool firstShow_ = true;
    bool fullScreen_ = false;
    QRect normalRect_;
    QSize paintBoxSize_;
    QWidget* PLeft = nullptr;
    QListWidget* LBPlugins = nullptr;
    QButtonGroup* RGChannels = nullptr;
    QPushButton* BStart = nullptr;
    QPushButton* BStop = nullptr;
    QPushButton* BFullScreen = nullptr;
    QPushButton* BClose = nullptr;
    QSlider* TBFFTSpecSensitivity = nullptr;
    QSlider* FFTZoom = nullptr;
    QSlider* FFTWaveZoom = nullptr;
    QCheckBox* CBDisplayInfo = nullptr;
    VisPaintBox* PB = nullptr;
    TNKScrollLabel* LInfo = nullptr;
};
