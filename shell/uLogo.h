#pragma once

#include <QWidget>

class QLabel;

// The station logo: a borderless, stay-on-top window that shows the logo
// picture at its natural size and is dragged anywhere by the picture. The
// windows bar shows and hides it; the settings window chooses the picture.
// The start-up makes the one instance and registers it as FLogo.
class TFLogo : public QWidget {
    Q_OBJECT
public:
    explicit TFLogo(QWidget* parent = nullptr);

    // Loads LogoFileName (the program folder's "logo.bmp" when that file is
    // gone) and takes the picture's size. A file that is no picture leaves
    // the window's picture and size as they were.
    void LoadLogo();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool firstShow_ = true;
    QLabel* Image1 = nullptr;
};
