#pragma once

#include <QWidget>

class TFWeather : public QWidget {
    Q_OBJECT
public:
    explicit TFWeather(QWidget* parent = nullptr) : QWidget(parent) {}
};
