#pragma once

#include <QWidget>

// The windows bar's LED-style user label: lime text on black, drawn along the
// bar, turned by 90 degrees when the bar stands at the left or right edge.
class BarUserLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
public:
    explicit BarUserLabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    void SetVertical(bool vertical);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    bool vertical_ = false;
};
