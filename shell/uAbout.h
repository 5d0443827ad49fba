#pragma once

#include <QDialog>

class QLabel;
class QTabWidget;

// The credits box: who made the program, on its "Author" page, and a second
// page of notes. Opened from the about box by Ctrl+Alt+A.
class TFMyAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFMyAbout(QWidget* parent = nullptr);
    QTabWidget* Pages() const { return PC; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* PC = nullptr;
};

// The about box: the product picture with its release, opened from the
// settings window's menu. The start-up makes the one instance and registers
// it as FAbout.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(QWidget* parent = nullptr);
    // The credits box the key combination opens.
    void SetCreditsBox(TFMyAbout* credits) { credits_ = credits; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* IAbout = nullptr;
    QLabel* LRelease = nullptr;
    TFMyAbout* credits_ = nullptr;
};
