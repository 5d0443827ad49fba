/*
 * Edits a copy of a list style's font. The constructor fills a face box, a size box and four style
 * check boxes from the copy, and every change to them redraws the sample through ShowSample.
 * Font() lays the controls' state over the kept copy, and the colour button changes only the
 * copy's colour, through AskColour. AskColour also serves any other colour question on its own.
 */
#include "core/widgets/StyleFontDialog.h"

#include "core/widgets/DialogOwner.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

constexpr int SmallestSize = 4;
constexpr int LargestSize = 72;

} // namespace

StyleFontDialog::StyleFontDialog(const TStyleFont& font, QWidget* parent) : QDialog(parent), font_(font)
{
    setWindowTitle(tr("Font"));
    face_ = new QFontComboBox;
    face_->setCurrentFont(QFont(font.name));
    size_ = new QSpinBox;
    // setValue below clamps to this range, so a stored size under 4 or over 72 comes back from
    // Font() clamped.
    size_->setRange(SmallestSize, LargestSize);
    size_->setValue(font.size);
    bold_ = new QCheckBox(tr("Bold"));
    bold_->setChecked(font.style & fsBold);
    italic_ = new QCheckBox(tr("Italic"));
    italic_->setChecked(font.style & fsItalic);
    underline_ = new QCheckBox(tr("Underline"));
    underline_->setChecked(font.style & fsUnderline);
    strikeOut_ = new QCheckBox(tr("Strike out"));
    strikeOut_->setChecked(font.style & fsStrikeOut);
    color_ = new QPushButton(tr("Color"));
    sample_ = new QLabel(tr("AaBbYyZz"));
    sample_->setMinimumHeight(48);

    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Font"), face_);
    layout->addRow(tr("Size"), size_);
    layout->addRow(bold_);
    layout->addRow(italic_);
    layout->addRow(underline_);
    layout->addRow(strikeOut_);
    layout->addRow(color_);
    layout->addRow(sample_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addRow(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(color_, &QPushButton::clicked, this, &StyleFontDialog::ChooseTextColor);
    connect(face_, &QFontComboBox::currentFontChanged, this, &StyleFontDialog::ShowSample);
    connect(size_, &QSpinBox::valueChanged, this, &StyleFontDialog::ShowSample);
    // Each of the four style boxes redraws the sample.
    for (QCheckBox* box : {bold_, italic_, underline_, strikeOut_})
        connect(box, &QCheckBox::toggled, this, &StyleFontDialog::ShowSample);
    // The sample shows the starting font before any control changes.
    ShowSample();
}

TStyleFont StyleFontDialog::Font() const
{
    // Starting from the kept copy keeps its colour and any field the controls do not set.
    TStyleFont font = font_;
    font.name = face_->currentFont().family();
    font.size = size_->value();
    // Built from the four boxes alone: any other bit in the incoming style is cleared.
    font.style = (bold_->isChecked() ? fsBold : 0) | (italic_->isChecked() ? fsItalic : 0)
                 | (underline_->isChecked() ? fsUnderline : 0) | (strikeOut_->isChecked() ? fsStrikeOut : 0);
    return font;
}

void StyleFontDialog::ShowSample()
{
    // Read through Font(), so the sample shows the controls as they stand together with the kept
    // colour.
    const TStyleFont font = Font();
    sample_->setFont(font.ToQFont());
    QPalette palette = sample_->palette();
    // A label draws its text in WindowText, so this colours the sample's text.
    palette.setColor(QPalette::WindowText, ColorToQColor(font.color));
    sample_->setPalette(palette);
}

void StyleFontDialog::ChooseTextColor()
{
    QColor chosen = ColorToQColor(font_.color);
    // On cancel, neither the kept colour nor the sample changes.
    if (!AskColour(chosen, this))
        return;
    font_.color = QColorToColor(chosen);
    ShowSample();
}

bool AskColour(QColor& colour, QWidget* requester)
{
    QColorDialog dialog(colour, DialogOwner(requester));
    // An accepted dialog with no valid colour counts as cancelled and leaves the colour as it was.
    if (ExecOver(&dialog, requester) != QDialog::Accepted || !dialog.selectedColor().isValid())
        return false;
    colour = dialog.selectedColor();
    return true;
}
