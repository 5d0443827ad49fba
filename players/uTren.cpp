/*
 * Runs a block window: a stay-on-top list view over the block_ model, whose place and items are
 * kept under the block's name. OpenBlock sets that name before anything is read, then places the
 * window from the settings and loads the items. Closing the window saves both again, and so does
 * destroying a window that has a name. Drops and the delete key on the list are passed to block_,
 * which moves, adds or deletes entries.
 */
#include "players/uTren.h"

#include "core/ColorValues.h"
#include "core/FailedSaves.h"
#include "core/IniFile.h"
#include "core/uOptions.h"
#include "players/TrenListBox.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr TColor WindowColor = 4227327;
constexpr TColor ListColor = 4346278;
constexpr int DefaultLeft = 300;
constexpr int DefaultTop = 200;
constexpr int DefaultHeight = 300;
constexpr int DefaultWidth = 300;
// The smallest width and height that a window read from the settings is given.
constexpr int SmallestSide = 50;

// A place from the settings brought onto the screen, no larger than it.
QRect OnScreen(QRect wanted)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    const QRect area = screen->availableGeometry();
    // Sizes are set first, within SmallestSide and the screen's free area, so the moves below work
    // with a width and height that fit.
    wanted.setWidth(qBound(SmallestSide, wanted.width(), area.width()));
    wanted.setHeight(qBound(SmallestSide, wanted.height(), area.height()));
    // QRect's right is left plus width minus one, hence the +1: on a free area from 0 to 1919, a
    // window 300 wide asked for at left 1800 is moved to 1620.
    wanted.moveLeft(qBound(area.left(), wanted.left(), area.right() + 1 - wanted.width()));
    wanted.moveTop(qBound(area.top(), wanted.top(), area.bottom() + 1 - wanted.height()));
    return wanted;
}

} // namespace

TFTren::TFTren(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FTren"));
    setStyleSheet(QStringLiteral("TFTren { background-color: %1; }").arg(ColorToQColor(WindowColor).name()));
    // Without this attribute a plain QWidget subclass does not paint the background that its style
    // sheet gives.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    LB = new TrenListBox(this);
    LB->setObjectName(QStringLiteral("LB"));
    LB->setModel(&block_);
    LB->setStyleSheet(QStringLiteral("QListView { background-color: %1; }").arg(ColorToQColor(ListColor).name()));
    layout->addWidget(LB);
    block_.SetDialogParent(this);
    // The selection follows the moved entries.
    connect(LB, &TrenListBox::RowsDropped, this,
            [this](const QList<int>& rows, int position) { LB->SelectRows(block_.MoveEntries(rows, position)); });
    connect(LB, &TrenListBox::LibraryItemsDropped, this, &TFTren::LibraryItemsDropped);
    connect(LB, &TrenListBox::DeletePressed, this, [this] { block_.DeleteEntries(LB->SelectedRows()); });
}

TFTren::~TFTren()
{
    // A window whose block was never opened has nothing to save.
    if (!block_.BlockName().isEmpty())
        SaveBlock();
}

void TFTren::OpenBlock(const QString& name)
{
    // The name comes first because LoadPosition and LoadItems both read under it.
    block_.SetBlockName(name);
    setWindowTitle(name);
    LoadPosition();
    block_.LoadItems();
}

void TFTren::LoadPosition()
{
    if (!SettingsIni)
        return;
    const QString& section = block_.BlockName();
    const IniFile& ini = *SettingsIni;
    setGeometry(OnScreen(QRect(ini.ReadInteger(section, QStringLiteral("left"), DefaultLeft),
                               ini.ReadInteger(section, QStringLiteral("top"), DefaultTop),
                               ini.ReadInteger(section, QStringLiteral("width"), DefaultWidth),
                               ini.ReadInteger(section, QStringLiteral("height"), DefaultHeight))));
}

void TFTren::SavePosition()
{
    if (!SettingsIni)
        return;
    const QString& section = block_.BlockName();
    const QRect place = geometry();
    SettingsIni->WriteInteger(section, QStringLiteral("left"), place.left());
    SettingsIni->WriteInteger(section, QStringLiteral("top"), place.top());
    SettingsIni->WriteInteger(section, QStringLiteral("height"), place.height());
    SettingsIni->WriteInteger(section, QStringLiteral("width"), place.width());
}

bool TFTren::SaveBlock()
{
    SavePosition();
    // The result is that of saving the items; the position writes are not part of it.
    return block_.SaveItems();
}

void TFTren::ToggleShown()
{
    setVisible(!isVisible());
}

void TFTren::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window; the block is saved each time, and a failed save is reported
    // with the block's file and error.
    event->ignore();
    hide();
    if (!SaveBlock())
        ReportFailedSave(block_.BlockFileName(), block_.LastError(), this);
}

// Files of the search and the folders come with their information; the
// combinations tree sends item strings, each a file or refused.
void TFTren::LibraryItemsDropped(const LibraryDrag& drag)
{
    // Items from the combinations tree go to AddItem one by one; items from any other source go to
    // DropFiles together.
    if (drag.Source == LibraryDragSource::CombinationsTree) {
        for (const QString& item : drag.Items)
            block_.AddItem(item, true);
        return;
    }
    block_.DropFiles(drag.Items);
}
