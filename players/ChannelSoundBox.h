#pragma once

#include <QByteArray>
#include <QWidget>
#include <functional>

// The sound box of a channel window: a black box the scopes draw into. A
// click asks for the next kind of scope.
class ChannelSoundBox : public QWidget {
    Q_OBJECT
public:
    // Draws one kind of scope (0 circle, 1 oscilloscope, 2 spectrum) from the
    // data the sound engine gave for it, into the box's area.
    using ScopeDrawer =
        std::function<void(QPainter& painter, const QRect& area, int scopeMode, const QByteArray& data)>;

    explicit ChannelSoundBox(QWidget* parent = nullptr);

    // New data for the scope shown; the box repaints.
    void ShowScope(int scopeMode, const QByteArray& data);
    // Back to a black box.
    void Clear();
    static void SetScopeDrawer(ScopeDrawer drawer);

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int scopeMode_ = 0;
    QByteArray data_;
};
