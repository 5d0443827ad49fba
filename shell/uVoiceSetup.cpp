/*
 * Builds the hourly voice dialog and moves its entries between the edits and Options.VoiceHours.
 * The constructor lays out one row per hour: a label, an edit, a browse button and a try button,
 * in two blocks of twelve hours side by side. LoadVoiceEntries fills every edit before the dialog
 * shows. The browse and try buttons act on their own hour's edit, and OK copies every edit back
 * into the options. All of these reach the edits through edits_, indexed by hour.
 */
#include "shell/uVoiceSetup.h"

#include "core/Program.h"
#include "core/ProgramFolder.h"
#include "core/uOptions.h"
#include "core/widgets/WindowControls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString MusicFilter = QStringLiteral("All music files (*.mp3 *.wav *.ogg *.wma *.cda)");
// Hours 0 to 11 fill the first block of four grid columns, and hours 12 to 23 fill the next block.
constexpr int RowsPerColumn = 12;

} // namespace

TFVoiceSetup::TFVoiceSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVoiceSetup"));
    setWindowTitle(QStringLiteral("Voice setup"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* page = Named<QGroupBox>(QStringLiteral("TSVoiceSetup"), QStringLiteral("Voice setup"));
    auto* grid = new QGridLayout(page);
    for (int hour = 0; hour < Hours; ++hour) {
        // Each hour takes four grid columns. Hour 13, for example, gives column (13 / 12) * 4 = 4
        // and row 13 % 12 = 1.
        const int column = (hour / RowsPerColumn) * 4;
        const int row = hour % RowsPerColumn;
        auto* edit = Named<QLineEdit>(QStringLiteral("E%1").arg(hour));
        edit->setMinimumWidth(220);
        auto* browse = Named<QToolButton>(QStringLiteral("B%1").arg(hour));
        browse->setText(QStringLiteral("..."));
        browse->setProperty("tag", hour);
        auto* test = Named<QToolButton>(QStringLiteral("BP%1").arg(hour));
        test->setText(QStringLiteral(">"));
        test->setProperty("tag", hour);
        grid->addWidget(new QLabel(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'))), row, column);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(browse, row, column + 2);
        grid->addWidget(test, row, column + 3);
        edits_[size_t(hour)] = edit;
        // The connections pass the hour captured in the lambda, which is the same number as the
        // button's tag.
        connect(browse, &QToolButton::clicked, this, [this, hour] { BNClick(hour); });
        connect(test, &QToolButton::clicked, this, [this, hour] { BPClick(hour); });
    }
    auto* ok = Named<QPushButton>(QStringLiteral("BOk"), QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFVoiceSetup::BOkClick);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page);
    layout->addLayout(bottom);
}

int TFVoiceSetup::HourOfTag(int tag)
{
    // Any tag outside 1..23, such as 24 or -1, gives 0, so the index always stays within the 24
    // edits.
    return tag >= 1 && tag < Hours ? tag : 0;
}

void TFVoiceSetup::LoadVoiceEntries()
{
    for (int hour = 0; hour < Hours; ++hour)
        edits_[size_t(hour)]->setText(Options.VoiceHours[hour]);
}

void TFVoiceSetup::BNClick(int tag)
{
    // When no file dialog is registered, the browse does nothing.
    if (!TheProgram().OpenFile)
        return;
    // The sound files of the hours are looked for from the program folder.
    const QString file = TheProgram().OpenFile(this, MusicFilter, AppFolder());
    // An empty name, as from a cancelled dialog, leaves the edit's text as it was.
    if (!file.isEmpty())
        edits_[size_t(HourOfTag(tag))]->setText(file);
}

void TFVoiceSetup::BPClick(int tag)
{
    trial_.Try(edits_[size_t(HourOfTag(tag))]->text());
}

// There is no cancel: leaving through OK always keeps what the edits hold.
void TFVoiceSetup::BOkClick()
{
    for (int hour = 0; hour < Hours; ++hour)
        Options.VoiceHours[hour] = edits_[size_t(hour)]->text();
    accept();
}
