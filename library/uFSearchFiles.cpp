/*
 * A stay-on-top window that searches a folder for files matching masks, lists them, and lets the
 * operator drag them out or send a selection to a channel. A FileSearch object does the searching:
 * the window starts and stops it, shows its status text in the status bar, and follows its busy
 * state by swapping which of Search and Stop is enabled. The list view shows the search's result
 * model directly. Translation and the starting folder wait for the first show; closing stops a
 * running search and only hides the window.
 */
#include "library/uFSearchFiles.h"

#include "core/Program.h"
#include "core/ProgramFolder.h"
#include "core/uGeneralCommon.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/widgets/WindowControls.h"
#include "library/FileSearch.h"
#include "players/ChannelPlayer.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>

namespace {

const QString WindowName = QStringLiteral("FSearchFiles");
// The mask field's starting text, handed to the search as typed.
const QString DefaultMasks = QStringLiteral("*.mp3;*.wav;*.ogg;*.wma");
// The size set at construction; the first show centres a window of this size on the primary
// screen.
constexpr int DesignWidth = 487;
constexpr int DesignHeight = 331;

} // namespace

// Stays above other windows; besides Qt::Window the flags ask for a title bar, system menu and
// close button.
TFSearchFiles::TFSearchFiles(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(WindowName);
    setWindowTitle(QStringLiteral("Search files"));
    lang_ = Named<TLanguage>(QStringLiteral("LangSearchFiles"), this);
    lang_->SetSeparator(QStringLiteral(","));
    search_ = new FileSearch(this);
    // The search's messages come in this window's language.
    search_->SetMessageTextSource([this](const QString& id) { return lang_->MessageText(id); });
    BuildControls();
    // The list menu needs LBSearchFiles, so it is built after the controls, and SetProperties
    // follows both because the translation list includes the menu's actions.
    BuildListMenu();
    lang_->SetProperties(TranslatableProperties());
    TheProgram().Languages.Add(TranslationOrder::SearchFiles, lang_, [this] { ShowTitle(); });
    resize(DesignWidth, DesignHeight);
}

void TFSearchFiles::BuildControls()
{
    // Black with white captions in every look: the captions draw no background
    // of their own, so a skin's cannot come between them and the black, and
    // the tick box is a light frame, filled when ticked. Named one by one, so
    // the dialogs the window opens keep their own look.
    setStyleSheet(
        QStringLiteral("TFSearchFiles { background-color: black; }"
                       " QLabel#LFileMask, QCheckBox#CBSearchSubfolders"
                       " { color: white; background: transparent; }"
                       " QCheckBox#CBSearchSubfolders::indicator"
                       " { width: 11px; height: 11px; border: 1px solid #c0c0c0; background-color: black; }"
                       " QCheckBox#CBSearchSubfolders::indicator:checked { background-color: white; }"));
    BInitialPath = Named<QPushButton>(QStringLiteral("BInitialPath"), QStringLiteral("Initial path"));
    EInitialPath = Named<QLineEdit>(QStringLiteral("EInitialPath"));
    auto* maskLabel = Named<QLabel>(QStringLiteral("LFileMask"), QStringLiteral("File mask"));
    EFileMask = Named<QLineEdit>(QStringLiteral("EFileMask"), DefaultMasks);
    CBSearchSubfolders = Named<QCheckBox>(QStringLiteral("CBSearchSubfolders"), QStringLiteral("Search in subfolders"));
    CBSearchSubfolders->setChecked(true);
    BSearch = Named<QPushButton>(QStringLiteral("BSearch"));
    // Search and Stop show standard icons with no caption.
    BSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BSearch->setDefault(true);
    BStop = Named<QPushButton>(QStringLiteral("BStop"));
    BStop->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    // Stop stays disabled until the search reports itself busy through ShowBusy.
    BStop->setEnabled(false);
    LBSearchFiles = Named<QListView>(QStringLiteral("LBSearchFiles"));
    // The list shows the search's results model itself, so row n is result n, which
    // SendSelectedToChannel relies on when it reads Paths().
    LBSearchFiles->setModel(&search_->Results());
    LBSearchFiles->setFrameShape(QFrame::NoFrame);
    LBSearchFiles->setStyleSheet(QStringLiteral("QListView { background-color: black; color: lime; }"));
    LBSearchFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LBSearchFiles->setDragEnabled(true);
    // Drag only, as a copy: results can be dropped elsewhere without leaving the list.
    LBSearchFiles->setDragDropMode(QAbstractItemView::DragOnly);
    LBSearchFiles->setDefaultDropAction(Qt::CopyAction);
    LBSearchFiles->setUniformItemSizes(true);
    SB = Named<QStatusBar>(QStringLiteral("SB"));
    SB->setSizeGripEnabled(false);
    SB->setStyleSheet(QStringLiteral("QStatusBar { background-color: white; color: black; }"));

    auto* layout = new QGridLayout(this);
    // Row 0 holds the path button and field, row 1 the mask with Search and Stop, row 2 the tick
    // box, row 3 the list, which alone takes spare height, and row 4 the status bar.
    layout->addWidget(BInitialPath, 0, 0);
    layout->addWidget(EInitialPath, 0, 1, 1, 3);
    layout->addWidget(maskLabel, 1, 0);
    layout->addWidget(EFileMask, 1, 1);
    layout->addWidget(BSearch, 1, 2);
    layout->addWidget(BStop, 1, 3);
    layout->addWidget(CBSearchSubfolders, 2, 0, 1, 4);
    layout->addWidget(LBSearchFiles, 3, 0, 1, 4);
    layout->addWidget(SB, 4, 0, 1, 4);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);

    connect(BInitialPath, &QPushButton::clicked, this, &TFSearchFiles::BInitialPathClick);
    connect(BSearch, &QPushButton::clicked, this, &TFSearchFiles::BSearchClick);
    connect(BStop, &QPushButton::clicked, this, &TFSearchFiles::BStopClick);
    // The search button is the window's default: Enter in either field starts it.
    for (QLineEdit* edit : {EInitialPath, EFileMask})
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            // While a search runs, Search is disabled and Enter does nothing.
            if (BSearch->isEnabled())
                BSearchClick();
        });
    connect(search_, &FileSearch::StatusChanged, SB, [this](const QString& text) { SB->showMessage(text); });
    connect(search_, &FileSearch::BusyChanged, this, &TFSearchFiles::ShowBusy);
}

void TFSearchFiles::BuildListMenu()
{
    PMSearchFiles = Named<QMenu>(QStringLiteral("PMSearchFiles"), this);
    // One item per channel, so the menu holds only these, in channel order.
    for (int channel = 1; channel <= ChannelCount; ++channel) {
        auto* send = Named<QAction>(QStringLiteral("PMSendToChannel%1").arg(channel),
                                    QStringLiteral("Send to channel %1").arg(channel), PMSearchFiles);
        PMSearchFiles->addAction(send);
        connect(send, &QAction::triggered, this, [this, channel] { SendSelectedToChannel(channel); });
    }
    LBSearchFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LBSearchFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        const QList<QAction*> items = PMSearchFiles->actions();
        // Item channel-1 belongs to channel; it is enabled only when the program has a player for
        // that channel.
        for (int channel = 1; channel <= items.size(); ++channel)
            items[channel - 1]->setEnabled(TheProgram().Channel(channel) != nullptr);
        PMSearchFiles->popup(LBSearchFiles->viewport()->mapToGlobal(point));
    });
}

// The captions a language file may change; the search and stop buttons show pictures only.
QStringList TFSearchFiles::TranslatableProperties() const
{
    QStringList lines;
    // Only these three controls and the menu items have captions a language file may set, e.g.
    // "FSearchFiles.PMSendToChannel2.Caption".
    for (const char* name : {"BInitialPath", "LFileMask", "CBSearchSubfolders"})
        lines << WindowName + QLatin1Char('.') + QLatin1String(name) + QStringLiteral(".Caption");
    for (const QAction* item : PMSearchFiles->actions())
        lines << WindowName + QLatin1Char('.') + item->objectName() + QStringLiteral(".Caption");
    return lines;
}

void TFSearchFiles::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!firstShow_)
        return;
    firstShow_ = false;
    TranslateInConfiguredLanguage(*lang_);
    ShowTitle();
    // Starts from the last searched folder, or the program's folder when none is recorded; done on
    // the first show only, so a path typed later survives hiding the window.
    EInitialPath->setText(Options.LastSearchDir.isEmpty() ? AppFolder() : Options.LastSearchDir);
    // Puts the window's centre on the screen's free area's centre: with 1920x1040 free at 0,0 the
    // centre is (959,519), and a 487x331 window's is (243,165), so it moves to (716,354).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFSearchFiles::ShowTitle()
{
    setWindowTitle(TitlePrefix + QStringLiteral(" - ") + lang_->MessageText(QStringLiteral("searching files")));
}

// Closing the window while it searches stops the search; the window is only hidden.
void TFSearchFiles::closeEvent(QCloseEvent* event)
{
    if (search_->Busy())
        BStopClick();
    event->ignore();
    hide();
}

QString TFSearchFiles::GetInitialPath() const
{
    // Before the first show the field has not been filled yet, so the stored folder is returned
    // instead.
    return firstShow_ ? Options.LastSearchDir : EInitialPath->text();
}

void TFSearchFiles::ToggleVisible()
{
    // Hides a window that is visible and not minimized; a hidden or minimized one is brought to
    // the front.
    if (isVisible() && !isMinimized())
        hide();
    else
        ShowInFront();
}

void TFSearchFiles::ShowInFront()
{
    show();
    RestoreIfMinimized(this);
    raise();
    activateWindow();
}

void TFSearchFiles::BInitialPathClick()
{
    // With no folder-picker hook the button does nothing; an empty answer leaves the field
    // unchanged.
    if (!TheProgram().SelectFolder)
        return;
    const QString folder = TheProgram().SelectFolder(this, lang_->MessageText(QStringLiteral("choose one directory")),
                                                     EInitialPath->text());
    if (!folder.isEmpty())
        EInitialPath->setText(folder);
}

void TFSearchFiles::BSearchClick()
{
    // Reads the path, masks and tick box as they stand at the click.
    search_->Start(EInitialPath->text(), EFileMask->text(), CBSearchSubfolders->isChecked());
}

void TFSearchFiles::BStopClick()
{
    search_->Stop();
}

void TFSearchFiles::ShowBusy(bool busy)
{
    BStop->setEnabled(busy);
    BSearch->setEnabled(!busy);
}

void TFSearchFiles::SendSelectedToChannel(int channel)
{
    ChannelPlayer* player = TheProgram().Channel(channel);
    if (!player)
        return;
    // selectedRows keeps the order of selecting; sorting by row sends files in list order, so
    // choosing rows 5 then 2 sends row 2 first.
    QModelIndexList selected = LBSearchFiles->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList paths;
    for (const QModelIndex& index : selected)
        paths << search_->Results().Paths().at(index.row());
    SendFoundFilesToChannel(*player, paths);
}
