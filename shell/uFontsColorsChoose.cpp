/*
 * Edits the list styles through a four-tab dialog built from the Rows table, where each row is an
 * example label with a font button and a colour button bound to one style slot. A StyleEditor
 * holds the working copy. Every show reloads that copy and repaints every example. A font or
 * colour choice changes only the copy and that row's example. Ok and Apply call editor_.Apply,
 * which was given the four functions that restyle the combinations, folders, channel and scheduler
 * windows.
 */
#include "shell/uFontsColorsChoose.h"

#include "core/CaptionProperties.h"
#include "core/Program.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/widgets/WindowControls.h"
#include "library/uCombinations.h"
#include "library/uFolders.h"
#include "players/ChannelWindow.h"
#include "scheduler/uProgramationMain.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString WindowName = QStringLiteral("FFontsColorsChoose");

// slot indexes examples_ and the editor. page is the index into Pages of the tab the row goes on.
// name is the stem of the three components' object names.
struct StyleRow {
    int slot;
    int page;
    const char* name; // the row's components: "L" + name, "BFont" + name, "BColor" + name
    const char* fontCaption;
};

// Slots run from 1 to StyleSlotCount, as LoadStylesIntoDialog loops. Each slot needs a row here,
// because ShowExample paints the label made for that row. Rows of one page keep their table order,
// top to bottom.
constexpr StyleRow Rows[StyleSlotCount] = {
    {SlotCombinations, 0, "Combinations", "Theme"},
    {SlotCombinationsCopied, 0, "CombinationsCopied", "Copied"},
    {SlotCombinationsCut, 0, "CombinationsCut", "Cut"},
    {SlotCombinationsSelected, 0, "CombinationsSelected", "Selected"},
    {SlotCombinationsInfo, 0, "CombinationsInfo", "Info"},
    {SlotChannels, 1, "Channels", "Theme"},
    {SlotChannelsPlaying, 1, "ChannelsPlaying", "Playing"},
    {SlotChannelsSelected, 1, "ChannelsSelected", "Selected"},
    {SlotChannelsInfo, 1, "ChannelsInfo", "Info"},
    {SlotFolders, 2, "Folders", "Theme"},
    {SlotFoldersCopied, 2, "FoldersCopied", "Copied"},
    {SlotFoldersCut, 2, "FoldersCut", "Cut"},
    {SlotFoldersSelected, 2, "FoldersSelected", "Selected"},
    {SlotFoldersInfo, 2, "FoldersInfo", "Info"},
    {SlotProgramation, 3, "Programation", "Theme"},
    {SlotProgramationSelected, 3, "ProgramationSelected", "Selected"},
};

// Entry i names the tab for page i in Rows, so the table order is the tab order.
struct PageName {
    const char* name;
    const char* caption;
};
constexpr PageName Pages[] = {{"TSCombinations", "Combinations"},
                              {"TSChannels", "Channels"},
                              {"TSFolders", "Folders"},
                              {"TSProgramation", "Programation"}};

// Null entries in the channel window list are passed over.
void ApplyChannelStyles()
{
    for (ChannelWindow* channel : TheProgram().ChannelWindows)
        if (channel)
            channel->ApplyStyle();
}

// Each of these helpers restyles its window only when the program has made it, so Apply works
// before those windows exist.
void ApplyCombinationsStyle()
{
    if (TFCombinations* combinations = TheProgram().FCombinations)
        combinations->ApplyStyle();
}

void ApplyFoldersStyle()
{
    if (TFFolders* folders = TheProgram().FFolders)
        folders->ApplyStyle();
}

void ApplySchedulerStyle()
{
    if (TFProgramationMain* scheduler = TheProgram().FProgramationMain)
        scheduler->ApplyStyle();
}

} // namespace

TFFontsColorsChoose::TFFontsColorsChoose(QWidget* parent)
    : QDialog(parent), editor_({ApplyCombinationsStyle, ApplyFoldersStyle, ApplyChannelStyles, ApplySchedulerStyle})
{
    setObjectName(WindowName);
    setWindowTitle(QStringLiteral("Fonts"));
    lang_ = Named<TLanguage>(QStringLiteral("LangFontsColorChoose"), this);
    lang_->SetSeparator(QStringLiteral(","));

    auto* layout = new QVBoxLayout(this);
    PC = Named<QTabWidget>(QStringLiteral("PC"));
    // Tabs are added in Pages order, so tab index and page number agree, and setCurrentIndex(0)
    // selects the combinations page.
    for (int page = 0; page < int(std::size(Pages)); ++page)
        PC->addTab(BuildPage(page), QString::fromLatin1(Pages[page].caption));
    layout->addWidget(PC);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* ok = Named<QPushButton>(QStringLiteral("BOk"), QStringLiteral("Ok"));
    auto* apply = Named<QPushButton>(QStringLiteral("BApply"), QStringLiteral("Apply"));
    bottom->addWidget(ok);
    bottom->addWidget(apply);
    layout->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, &TFFontsColorsChoose::BOkClick);
    connect(apply, &QPushButton::clicked, this, &TFFontsColorsChoose::BApplyClick);

    lang_->SetProperties(CaptionProperties(this, WindowName));
    // Registered under the FontsColors order with ShowTitle as its callback, so a language change
    // also renews the title that SetProperties does not cover.
    TheProgram().Languages.Add(TranslationOrder::FontsColors, lang_, [this] { ShowTitle(); });
}

QWidget* TFFontsColorsChoose::BuildPage(int page)
{
    auto* widget = Named<QWidget>(QString::fromLatin1(Pages[page].name));
    auto* grid = new QGridLayout(widget);
    int row = 0;
    // The whole table is scanned for each page. For page 1, the four channel rows land on grid
    // rows 0 to 3.
    for (const StyleRow& r : Rows) {
        if (r.page != page)
            continue;
        const QString name = QString::fromLatin1(r.name);
        auto* example = Named<QLabel>(QStringLiteral("L") + name, QStringLiteral("Example of font"));
        example->setAutoFillBackground(true);
        example->setMinimumWidth(220);
        auto* font = Named<QPushButton>(QStringLiteral("BFont") + name, QString::fromLatin1(r.fontCaption));
        auto* color = Named<QPushButton>(QStringLiteral("BColor") + name, QStringLiteral("Color"));
        // The slot is copied into each lambda, so every button keeps its own row's slot after the
        // loop moves on.
        const int slot = r.slot;
        connect(font, &QPushButton::clicked, this, [this, slot] { ChooseFontOf(slot); });
        connect(color, &QPushButton::clicked, this, [this, slot] { ChooseColorOf(slot); });
        examples_[size_t(slot)] = example;
        grid->addWidget(example, row, 0);
        grid->addWidget(font, row, 1);
        grid->addWidget(color, row, 2);
        ++row;
    }
    // The empty stretch row below the last style row keeps the rows packed at the top.
    grid->setRowStretch(row, 1);
    return widget;
}

void TFFontsColorsChoose::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (firstShow_) {
        firstShow_ = false;
        PC->setCurrentIndex(0);
        TranslateInConfiguredLanguage(*lang_);
        ShowTitle();
    }
    // This runs on every show, not just the first, so a copy left unapplied when the dialog was
    // last closed is replaced by the current styles.
    LoadStylesIntoDialog();
}

void TFFontsColorsChoose::ShowTitle()
{
    setWindowTitle(TitlePrefix + QStringLiteral(" - ") + lang_->MessageText(QStringLiteral("fonts")));
}

void TFFontsColorsChoose::LoadStylesIntoDialog()
{
    editor_.Load();
    for (int slot = 1; slot <= StyleSlotCount; ++slot)
        ShowExample(slot);
}

// The label's font comes from the slot's font, its text colour from that font's colour, and its
// background from the slot's own colour.
void TFFontsColorsChoose::ShowExample(int slot)
{
    QLabel* example = examples_[size_t(slot)];
    const TStyleFont& font = editor_.Font(slot);
    example->setFont(font.ToQFont());
    const QColor background = ColorToQColor(editor_.Color(slot));
    const QColor text = ColorToQColor(font.color);
    QPalette palette = example->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    example->setPalette(palette);
    // A sheet of the sample's own as well: a skin's sheet overrules a palette,
    // and the sample shows the operator's colours as chosen in every look.
    example->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; }")
                               .arg(text.name(QColor::HexArgb), background.name(QColor::HexArgb)));
}

void TFFontsColorsChoose::ChooseFontOf(int slot)
{
    // The chooser works on a copy. The editor changes only when the ChooseFont hook exists and
    // returns true, so a cancel leaves both the copy and the example as they were.
    TStyleFont font = editor_.Font(slot);
    if (!TheProgram().ChooseFont || !TheProgram().ChooseFont(this, font))
        return;
    editor_.SetFont(slot, font);
    ShowExample(slot);
}

void TFFontsColorsChoose::ChooseColorOf(int slot)
{
    // The colour goes to QColor for the chooser and back through QColorToColor, and is stored only
    // on a true return.
    QColor color = ColorToQColor(editor_.Color(slot));
    if (!TheProgram().ChooseColor || !TheProgram().ChooseColor(this, color))
        return;
    editor_.SetColor(slot, QColorToColor(color));
    ShowExample(slot);
}

void TFFontsColorsChoose::BOkClick()
{
    // Ok applies, then closes with accept; Apply below leaves the dialog open.
    editor_.Apply();
    accept();
}

void TFFontsColorsChoose::BApplyClick()
{
    editor_.Apply();
}
