#pragma once

#include "shell/WeatherReport.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class WordFitLabel;

// The weather window: the current weather and a five-day forecast for a
// location chosen from a list, for the presenter to read on air. The request
// and the answer live in WeatherReport; the window shows what it composes.
// The windows bar shows and hides it; the start-up makes the one instance and
// registers it as FWeather.
class TFWeather : public QWidget {
    Q_OBJECT
public:
    static constexpr int PictureSize = 64;

    explicit TFWeather(QWidget* parent = nullptr);

    WeatherReport& Report() { return report_; }
    void RefreshWeather();

protected:
    bool event(QEvent* event) override;
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowWeather(const WeatherDisplay& display);
    void FitHeightToTexts();
    void Busy(bool busy);

    WeatherReport report_;
    bool firstShow_ = true;
    bool busy_ = false;
    WordFitLabel* lbCurrentHead = nullptr;
    WordFitLabel* lbCurrent = nullptr;
    QLabel* imCurrentIcon = nullptr;
    QWidget* pnl5Day = nullptr;
    std::array<QLabel*, 5> dayPictures_{};
    std::array<WordFitLabel*, 5> dayLabels_{};
    QPushButton* BRefresh = nullptr;
    QComboBox* CBAccids = nullptr;
};
