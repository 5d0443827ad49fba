#pragma once

#include <QWidget>

class QLabel;

// The borderless window centred on the screen while the program starts. The
// start-up (ProgramWindows) shows it and frees it at the first settings load.
class TFSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFSplash(QWidget* parent = nullptr);
    // Shows the window (not modally) and paints it at once.
    void ShowSplash();

private:
    QLabel* LTitle;
};
