#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

// The streaming plug-in's own small window: what the sender is doing now, and the way to its settings.
class StreamWindow : public QWidget {
    Q_OBJECT
public:
    StreamWindow(const QString& title, std::function<QString()> status, std::function<void()> configure,
                 QWidget* parent);

private:
    std::function<QString()> status_;
    QLabel* line_ = nullptr;
    QTimer* refresh_ = nullptr;
};
