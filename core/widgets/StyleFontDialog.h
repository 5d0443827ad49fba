#pragma once

#include "core/uStyleFonts.h"

#include <QDialog>

class QCheckBox;
class QColor;
class QFontComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The font dialog of the list styles: face, size, bold, italic, underline,
// strike-out and the text colour, with a sample. The desktop's own font
// dialog has no text colour, which every list style carries.
class StyleFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit StyleFontDialog(const TStyleFont& font, QWidget* parent = nullptr);

    TStyleFont Font() const;

private:
    void ShowSample();
    void ChooseTextColor();

    TStyleFont font_;
    QFontComboBox* face_ = nullptr;
    QSpinBox* size_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QCheckBox* italic_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QCheckBox* strikeOut_ = nullptr;
    QPushButton* color_ = nullptr;
    QLabel* sample_ = nullptr;
};

// The desktop's colour dialog over the window that asks (DialogOwner): true
// with the colour chosen, false when cancelled.
bool AskColour(QColor& colour, QWidget* requester);
