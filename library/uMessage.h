#pragma once

#include <QWidget>

class QLabel;

// The small stay-on-top window that shows what a folder scan is doing while
// the folders load. It has no logic beyond showing its text.
class TFMessage : public QWidget {
    Q_OBJECT
public:
    explicit TFMessage(QWidget* parent = nullptr);
    ~TFMessage() override;

    void SetMessage(const QString& text);
    QString Message() const;

private:
    QLabel* PMensaje;
};
