#include "players/ChannelWindow.h"

#include "core/IniFile.h"
#include "core/LibraryDrag.h"
#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/Visualisation.h"
#include "core/media/OFileData.h"
#include "core/media/PlaylistItems.h"
#include "core/uGeneralCommon.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/uZelmarGeneral.h"
#include "core/widgets/LabelQuestion.h"
#include "core/widgets/MenuEditItem.h"
#include "players/ChannelDrops.h"
#include "players/ChannelListBox.h"
#include "players/ChannelSoundBox.h"
#include "players/FileInformation.h"
#include "players/JinglePositions.h"
#include "players/Knob.h"
#include "players/uScrollLabel.h"
#include "players/uTren.h"
#include "players/uVisualSonique.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

// The operator's commands: transport, inputs, device, the list menu and drops.

namespace {

constexpr int ScopeModeCount = 3;
const QString PlaylistFilter = QStringLiteral("All playlist files (*.m3u)");
const QString NoInfoForURLs = QStringLiteral("No info for URLs. Sorry.");

} // namespace

// A message the language file does not carry comes back as its id; the
// English text stands in for it then.
QString ChannelWindow::MessageText(const QString& id, const QString& english) const
{
    const QString text = langChannel_->MessageText(id);
    return text == id ? english : text;
}

// ---- Transport ----------------------------------------------------------------------------

void ChannelWindow::BPlayPauseClick()
{
    channel_->PlayPause();
}

void ChannelWindow::BStopClick()
{
    channel_->StopAndPlayNext();
}

// The button shows the channel's fade, not its own clicks: a press while it is down starts no second fade and
// leaves it down, a press with nothing to fade leaves it up.
void ChannelWindow::BFadeOutClick()
{
    channel_->FadeOut();
    ShowDisplay();
}

void ChannelWindow::PMStopAllClick()
{
    channel_->StopAll();
}

void ChannelWindow::LBDblClick()
{
    const int row = LB->FocusedRow();
    if (row < 0)
        return;
    channel_->PlayItemNow(row);
}

// ---- Inputs, volume and device ------------------------------------------------------------

void ChannelWindow::BLineinClick()
{
    channel_->SetLineInButton(BLinein->isChecked());
}

void ChannelWindow::BMicClick()
{
    if (BMic->isChecked())
        MicOn();
    else
        MicOff(true);
}

void ChannelWindow::VolumeCtrlChange()
{
    channel_->SetVolume(VolumeCtrl->Position());
}

void ChannelWindow::SetMuted(bool mute)
{
    channel_->SetMuted(mute);
}

// ---- Sound box ----------------------------------------------------------------------------

void ChannelWindow::PSoundClick()
{
    scopeMode_ = (scopeMode_ + 1) % ScopeModeCount;
}

TFVisualSonique* ChannelWindow::ShownVisualWindow() const
{
    TFVisualSonique* visual = TheProgram().VisualWindow;
    return visual && visual->isVisible() && visual->CurrentChannel() == channelNumber_ ? visual : nullptr;
}

void ChannelWindow::TDrawSoundTimer()
{
    TFVisualSonique* visual = ShownVisualWindow();
    if (visual && channel_->Count() > 0 && ChannelIsPlaying(channelNumber_)) {
        if (visual->GetInfoText().isEmpty())
            visual->SetInfoText(LInfo->Text());
        if (ChannelRenderVis(channelNumber_, *visual->PaintHandle()))
            visual->Rendered();
    }
    QByteArray data;
    if (channel_->ReadScopeData(scopeMode_, data))
        PSound->ShowScope(scopeMode_, data);
}

// ---- The list menu ------------------------------------------------------------------------

const TTemaData* ChannelWindow::FocusedEntry() const
{
    const int row = LB->FocusedRow();
    if (row < 0 || row >= channel_->Count())
        return nullptr;
    return &channel_->Entries().at(row);
}

void ChannelWindow::PMDelThemesClick()
{
    channel_->DeleteEntries(LB->SelectedRows());
}

void ChannelWindow::PMDelAllThemesClick()
{
    MessageBoxRequest request;
    request.kind = MessageBoxKind::Question;
    request.title = windowTitle();
    request.text = MessageText(QStringLiteral("remove_list"), QStringLiteral("Delete the whole list?"));
    request.buttons = MbYes | MbNo;
    request.defaultButton = MbNo;
    request.parent = this;
    if (ShowMessageBox(request) == MbNo)
        return;
    channel_->DeleteAllEntries();
}

void ChannelWindow::PMSelectAllClick()
{
    LB->selectAll();
}

void ChannelWindow::PMRemoveSelectionClick()
{
    LB->clearSelection();
}

void ChannelWindow::PMRandomizeSelectionClick()
{
    channel_->ShuffleEntries(false, LB->SelectedRows());
}

void ChannelWindow::PMSaveListAsCombinationClick()
{
    const Program& links = TheProgram();
    if (!links.CombinationExists || !links.AddCombination || !links.InputText)
        return;
    const std::optional<QString> name =
        links.InputText(this, QStringLiteral("Combination"), QStringLiteral("Name for new combination"));
    if (!name || name->isEmpty())
        return;
    if (links.CombinationExists(*name)
        && !AskYesNo(QStringLiteral("That combination already exists. Ok to create other with the same name?"), this))
        return;
    links.AddCombination(*name, channel_->Entries());
}

void ChannelWindow::PMInsertFileClick()
{
    if (!TheProgram().OpenFiles)
        return;
    const QStringList files = TheProgram().OpenFiles(this, AudioFileFilter);
    for (qsizetype i = files.size() - 1; i >= 0; --i)
        channel_->AddFileByType(files[i], true);
}

void ChannelWindow::PMInsertLabelClick()
{
    if (const std::optional<QString> text = AskNewLabel(this))
        channel_->AddLabel(MakeLabelLine(*text), true);
}

void ChannelWindow::PMInsertLineinClick()
{
    const Program& links = TheProgram();
    if (!links.AskLineInEvent)
        return;
    if (const std::optional<QString> item = links.AskLineInEvent(this))
        channel_->AddLineIn(*item, true);
}

void ChannelWindow::PMInsertPlayListClick()
{
    if (!TheProgram().OpenFile)
        return;
    const QString file = TheProgram().OpenFile(this, PlaylistFilter, QString());
    if (file.isEmpty())
        return;
    channel_->AddPlaylist(file, true);
}

// A stream added by hand is not kept: the next repeat pass drops it.
void ChannelWindow::PMInsertURLClick()
{
    const Program& links = TheProgram();
    if (!links.AskURL)
        return;
    if (const auto url = links.AskURL(this))
        channel_->AddURL(url->first, url->second, false);
}

void ChannelWindow::PMThemePFLClick()
{
    const TTemaData* entry = FocusedEntry();
    if (!entry || !TheProgram().PFLPlay)
        return;
    TheProgram().PFLPlay(entry->FileName, entry->Kind);
}

// The focused entry when it names a file; a stream entry gets the operator
// told that it has none.
const TTemaData* ChannelWindow::FocusedFileEntry()
{
    const TTemaData* entry = FocusedEntry();
    if (entry && entry->Kind == lkMusicURL) {
        ShowMessage(NoInfoForURLs, this);
        return nullptr;
    }
    return entry;
}

void ChannelWindow::PMThemeInformationClick()
{
    const TTemaData* entry = FocusedFileEntry();
    if (!entry)
        return;
    ShowFileInformation(entry->FileName, this);
}

void ChannelWindow::PMThemeSearchClick()
{
    if (TheProgram().ShowSearchWindow)
        TheProgram().ShowSearchWindow();
}

void ChannelWindow::PMLaunchClick()
{
    if (const TTemaData* entry = FocusedFileEntry())
        ShellOpenFile(entry->FileName);
}

void ChannelWindow::BFxClick()
{
    if (channelNumber_ == 1 && TheProgram().ShowEffects)
        TheProgram().ShowEffects(channelNumber_);
}

// ---- The jingle menu ----------------------------------------------------------------------

void ChannelWindow::BInsertMouseDown()
{
    PMIndicativos->popup(BInsert->mapToGlobal(QPoint(0, BInsert->height())));
    // The button does not stay down while its menu is open.
    BInsert->setDown(false);
}

void ChannelWindow::PMIndicativosPopup()
{
    PMInsertIndicativosEverySongs->SetText(QString());
    PMInsertIndicativosEverySeconds->SetText(QString());
}

bool ChannelWindow::PMInsertIndicativosEverySongsAcceptText(const QString& text)
{
    return InsertJinglesBy(text, MinJingleEverySongs, MaxJingleEverySongs, &ChannelPlayer::InsertIndicativosEverySongs);
}

bool ChannelWindow::PMInsertIndicativosEverySecondsAcceptText(const QString& text)
{
    return InsertJinglesBy(text, MinJingleEverySeconds, MaxJingleEverySeconds,
                           &ChannelPlayer::InsertIndicativosEverySeconds);
}

// An integer as the settings take one, in the item's range, inserts the
// jingles with the menu's two choices; anything else is refused with the message.
bool ChannelWindow::InsertJinglesBy(const QString& text, int lowest, int highest,
                                    void (ChannelPlayer::*insert)(int, bool, bool))
{
    qint64 value = 0;
    if (!ParseIniInteger(text, value) || value < lowest || value > highest) {
        const QString id = QStringLiteral("incorrect integer value");
        ShowMessage(MessageText(id, id), this);
        return false;
    }
    (channel_.get()->*insert)(int(value), PMIndicativoRandom->isChecked(), PMIndicativoFromSelectedThemes->isChecked());
    return true;
}

// ---- Drops --------------------------------------------------------------------------------

// The selection goes with the moved entries: left on the old rows, a
// "delete selected" would delete other entries, perhaps the one playing.
void ChannelWindow::EntriesDropped(const QList<int>& rows, int position)
{
    LB->SelectRows(channel_->MoveEntries(rows, position));
}

// Files from the desktop are appended in the order dropped; the list keeps
// only what a channel plays (the list box filtered the rest out).
void ChannelWindow::FilesDropped(const QStringList& files)
{
    for (const QString& file : files)
        channel_->AddItem(file, true);
}

// Files of the media library: a folder page's and the search's are appended
// as entries made from their information (the times count each as dropped
// from its source); the combinations tree's items go through AddItem.
void ChannelWindow::LibraryItemsDropped(int source, const QStringList& items)
{
    if (source == int(LibraryDragSource::CombinationsTree)) {
        for (const QString& item : items)
            channel_->AddItem(item, true);
        return;
    }
    const TTimesOperation operation =
        source == int(LibraryDragSource::FolderPage) ? toDroppedFromFolder : toDroppedFromSearch;
    for (const QString& path : items) {
        const std::unique_ptr<TOFileData> file = TOFileData::CreateFromPath(path, true);
        channel_->AddFileEntry(*file, operation);
    }
}

void ChannelWindow::SpeedButtonDropped(int tag)
{
    if (!SpeedButtonTagAccepted(channelNumber_, tag))
        return;
    SpeedButtonAction(tag - SpeedButtonTagBase(channelNumber_));
}

void ChannelWindow::SpeedButtonAction(int tag)
{
    switch (tag) {
    case AddFileTag:
        PMInsertFileClick();
        return;
    case AddLabelTag:
        PMInsertLabelClick();
        return;
    case AddLineInTag:
        PMInsertLineinClick();
        return;
    case AddPlaylistTag:
        PMInsertPlayListClick();
        return;
    case AddURLTag:
        PMInsertURLClick();
        return;
    default:
        break;
    }
    if (tag >= FirstTrenBlockTag && tag <= LastTrenBlockTag)
        channel_->AddTrenBlock(tag);
}

void ChannelWindow::TrenButtonDoubleClicked(int tag)
{
    if (!SpeedButtonTagAccepted(channelNumber_, tag))
        return;
    if (TFTren* tren = Tren(tag - SpeedButtonTagBase(channelNumber_)))
        tren->ToggleShown();
}

void ChannelWindow::PMSetAsMainWindowClick()
{
    // The layout numbers the channels after the settings, folders,
    // combinations and scheduler windows.
    if (TheProgram().SetAsMainWindow)
        TheProgram().SetAsMainWindow(3 + channelNumber_);
}
