#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

// The streaming plug-in's own small window: what the sender is doing now, and the way to its settings.
// It stays on top, so the big windows never hide it, and opens beside its owner (the player's window).
class StreamWindow : public QWidget {
    Q_OBJECT
public:
    StreamWindow(const QString& title, std::function<QString()> status, std::function<void()> configure,
                 QWidget* parent);

    // Shows the window; the first time beside its owner.
    void ShowBesideOwner();
    // Places a dialog of the window's own, before it shows: across the
    // window's middle and level with its top, where the player's windows
    // stand, so the windows bar over the screen's top edge never hides it.
    void PlaceDialog(QWidget* dialog) const;

private:
    void PlaceBesideOwner();

    std::function<QString()> status_;
    bool placed_ = false;
    QLabel* line_ = nullptr;
    QTimer* refresh_ = nullptr;
};
