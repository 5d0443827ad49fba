#pragma once

#include <QWidget>

class QLabel;

// The borderless window centred on the screen while the program starts. The
// first settings load hides and frees it.
class TFSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFSplash(QWidget* parent = nullptr);
    // Shows the window (not modally) and paints it at once.
    void ShowSplash();

private:
    QLabel* LTitle;
};

// The one splash window; created directly by the program start (never the main
// window) and freed by the first settings load.
extern TFSplash* FSplash;
