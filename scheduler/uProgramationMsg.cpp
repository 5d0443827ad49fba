/*
 * Builds the warning box: a warning picture over four centred text lines and an "Ok" button that
 * only hides the box. Callers set the lines through SetWarningTexts, which resizes the box to fit
 * them. The first show translates the window with the program's language and sets its title, and
 * every show centres the box on the screen. The language registration in the constructor sets the
 * title again whenever the language changes.
 */
#include "scheduler/uProgramationMsg.h"

#include "core/Program.h"
#include "core/uGeneralCommon.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/widgets/TitleBarRoom.h"
#include "core/widgets/WindowControls.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString FormName = QStringLiteral("FProgramationMsg");
constexpr int PictureSide = 32;

} // namespace

// With CustomizeWindowHint and only WindowTitleHint, the tool window has a title bar but none of
// the system's title buttons, so "Ok" is the box's way out.
TFProgramationMsg::TFProgramationMsg(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(FormName);
    KeepTitleWhole(this);
    lang_ = Named<TLanguage>(QStringLiteral("LangProgramationMsg"), this);
    // The title is the only translated text the box refreshes; the four lines keep whatever
    // SetWarningTexts last gave them.
    TheProgram().Languages.Add(TranslationOrder::ProgramWarning, lang_, [this] { ShowTitle(); });

    auto* layout = new QVBoxLayout(this);
    auto* image = Named<QLabel>(QStringLiteral("Image1"));
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(PictureSide, PictureSide));
    image->setAlignment(Qt::AlignCenter);
    layout->addWidget(image);
    // LInfo[0] to LInfo[3] are named "LInfo1" to "LInfo4", top to bottom.
    for (int i = 0; i < 4; ++i) {
        LInfo[i] = Named<QLabel>(QStringLiteral("LInfo%1").arg(i + 1));
        LInfo[i]->setAlignment(Qt::AlignCenter);
        layout->addWidget(LInfo[i]);
    }
    // A copy of the labels' font: the fourth line is bold, and the first is bold and underlined
    // too.
    QFont bold = LInfo[0]->font();
    bold.setBold(true);
    LInfo[3]->setFont(bold);
    bold.setUnderline(true);
    LInfo[0]->setFont(bold);
    BOk = Named<QPushButton>(QStringLiteral("BOk"), QStringLiteral("Ok"));
    BOk->setDefault(true);
    layout->addWidget(BOk, 0, Qt::AlignCenter);
    connect(BOk, &QPushButton::clicked, this, &TFProgramationMsg::BOkClick);
}

void TFProgramationMsg::SetWarningTexts(const QString& line1, const QString& line2, const QString& line3,
                                        const QString& line4)
{
    const QString lines[] = {line1, line2, line3, line4};
    for (int i = 0; i < 4; ++i)
        LInfo[i]->setText(lines[i]);
    // The box grows or shrinks to its longest line, so a warning that replaces a longer one leaves
    // no blank margin.
    adjustSize();
}

QString TFProgramationMsg::WarningText(int line) const
{
    // Lines are numbered 1 to 4, as in SetWarningTexts; any other number gives an empty string.
    return line >= 1 && line <= 4 ? LInfo[line - 1]->text() : QString();
}

void TFProgramationMsg::showEvent(QShowEvent* event)
{
    // The translation runs once; later language changes reach the title through the callback
    // registered in the constructor.
    if (firstShow_) {
        firstShow_ = false;
        TranslateWithProgramLanguage(*lang_);
        ShowTitle();
    }
    // Centred on every show, so a box the operator moved comes back to the centre with the next
    // warning.
    CentreOnScreen(this);
    QWidget::showEvent(event);
}

void TFProgramationMsg::ShowTitle()
{
    setWindowTitle(TitlePrefix + QStringLiteral(" - ") + lang_->MessageText(QStringLiteral("Warning")));
}

void TFProgramationMsg::BOkClick()
{
    // Only hidden: the same object is shown again, with new texts, for the next warning.
    hide();
}
