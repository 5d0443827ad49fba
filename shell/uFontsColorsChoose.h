#pragma once

#include "shell/StyleEditor.h"

#include <QDialog>
#include <array>

class QLabel;
class QTabWidget;
class TLanguage;

// The fonts and colours dialog: a font and a background colour for each of
// the sixteen list styles, with an example label per style that shows the
// working copy. "Ok" and "Apply" hand the copy to the styles and the windows
// that draw with them; closing it otherwise leaves the styles as they were.
class TFFontsColorsChoose : public QDialog {
    Q_OBJECT
public:
    explicit TFFontsColorsChoose(QWidget* parent = nullptr);

    TLanguage* Lang() const { return lang_; }
    void BOkClick();
    void BApplyClick();
    // The font and colour buttons of a style slot.
    void ChooseFontOf(int slot);
    void ChooseColorOf(int slot);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildPage(int page);
    // The title in the window's language: at the first show and after "Set language".
    void ShowTitle();
    void LoadStylesIntoDialog();
    void ShowExample(int slot);

    StyleEditor editor_;
    bool firstShow_ = true;
    TLanguage* lang_ = nullptr;
    QTabWidget* PC = nullptr;
    std::array<QLabel*, StyleSlotCount + 1> examples_{};
};
