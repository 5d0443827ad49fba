/*
 * Builds a modal password box and runs it through DialogOwner and ExecOver, so it stands over the
 * window that asks. The edit masks input with "*" through a proxy style and takes at most 255
 * characters. The width is set in dialog units measured from the font. PasswordInputQuery copies
 * the text out only on OK; PasswordInputBox builds on it.
 */
#include "core/widgets/PasswordInputDialog.h"

#include "core/widgets/DialogOwner.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kMaxPasswordLength = 255;

// The edit masks every character with "*" whatever the desktop style would use.
class StarMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Dialog units as the standard input box measures them: a quarter of the
// average letter width across, an eighth of the text height down.
int HorizontalUnits(const QFontMetrics& metrics, int units)
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The advance of the 52 letters divided by 26 is twice the average letter width; adding one
    // and halving rounds it. Example: 364 pixels gives 364/26 = 14, then (14+1)/2 = 7, so 180
    // units are 180*7/4 = 315 pixels.
    const int average = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    return units * average / 4;
}

} // namespace

TPasswordInputDialog::TPasswordInputDialog(const QString& caption, const QString& prompt, const QString& value,
                                           QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PasswordInputDialog"));
    setWindowTitle(caption);
    setModal(true);

    prompt_ = new QLabel(prompt, this);
    prompt_->setWordWrap(true);

    edit_ = new QLineEdit(this);
    auto* style = new StarMaskStyle;
    // setStyle does not take ownership of the style, so it is parented to the edit and deleted
    // with it.
    style->setParent(edit_);
    edit_->setStyle(style);
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setMaxLength(kMaxPasswordLength);
    // The text is set before selectAll, so a starting value is fully selected and the first
    // keystroke replaces it.
    edit_->setText(value);
    edit_->selectAll();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addSpacing(5);
    layout->addWidget(edit_);
    layout->addSpacing(15);
    layout->addWidget(buttons);

    const QFontMetrics metrics(font());
    setMinimumWidth(HorizontalUnits(metrics, 180));
    // adjustSize first gives the dialog its real size, so the centring on the primary screen's
    // free area is exact. Without a screen the dialog keeps its default place.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}

QString TPasswordInputDialog::Value() const
{
    return edit_->text();
}

bool PasswordInputQuery(const QString& caption, const QString& prompt, QString& value, QWidget* parent)
{
    TPasswordInputDialog dialog(caption, prompt, value, DialogOwner(parent));
    if (ExecOver(&dialog, parent) != QDialog::Accepted)
        return false;
    value = dialog.Value();
    return true;
}

QString PasswordInputBox(const QString& caption, const QString& prompt, const QString& defaultValue)
{
    QString value = defaultValue;
    // A cancel leaves value as defaultValue, so the result of the query is not needed.
    PasswordInputQuery(caption, prompt, value);
    return value;
}
