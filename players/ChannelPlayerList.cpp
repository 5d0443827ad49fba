#include "players/ChannelPlayer.h"

#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/ChannelSyncs.h"
#include "core/audio/PlayerSlots.h"
#include "core/media/M3UPlaylist.h"
#include "core/media/MediaFileTypes.h"
#include "core/media/OFileData.h"
#include "core/media/PlaylistItems.h"
#include "core/uGeneralCommon.h"
#include "core/uLog.h"
#include "players/TemaEntries.h"

#include <QRandomGenerator>
#include <algorithm>
#include <utility>

namespace {

bool IsVideoFile(quint8 code)
{
    return code >= ftAVI && code <= ftMOV;
}

TTemaData LineInEntry(const QString& item, bool keep)
{
    TTemaData entry;
    entry.Title = item;
    entry.Duration = GetPlaylistLineDuration(item);
    entry.Keep = keep;
    entry.Kind = lkLineIn;
    return entry;
}

TTemaData LabelEntry(const QString& text, bool keep)
{
    TTemaData entry;
    entry.Title = text;
    entry.Keep = keep;
    entry.Kind = lkLabel;
    return entry;
}

TTemaData URLEntry(const QString& url, qint64 seconds, bool keep)
{
    TTemaData entry;
    entry.Title = url;
    entry.FileName = url;
    entry.Duration = seconds;
    entry.Keep = keep;
    entry.Kind = lkMusicURL;
    return entry;
}

} // namespace

// ---- Batches of changes -------------------------------------------------------------------

ChannelPlayer::ListBatch::ListBatch(ChannelPlayer& channel) : channel_(channel)
{
    ++channel_.batchDepth_;
}

ChannelPlayer::ListBatch::~ListBatch()
{
    if (--channel_.batchDepth_ > 0)
        return;
    channel_.filesReadInBatch_.clear();
    if (std::exchange(channel_.recalcPending_, false))
        channel_.UpdateTimes(toRecalcFromPosition);
    if (std::exchange(channel_.listChangePending_, false))
        channel_.EntriesChanged();
    if (std::exchange(channel_.displayPending_, false))
        channel_.ShowDisplay();
}

void ChannelPlayer::RecalcTimesAfterAppend()
{
    if (batchDepth_ > 0)
        recalcPending_ = true;
    else
        UpdateTimes(toRecalcFromPosition);
}

// ---- Appending and inserting --------------------------------------------------------------

int ChannelPlayer::AddItem(const QString& item, bool keep)
{
    const ListBatch batch(*this);
    Placement at;
    QSet<QString> playlistsRead;
    return PutItem(at, item, keep, playlistsRead);
}

void ChannelPlayer::InsertItem(int index, const QString& item, bool keep)
{
    const ListBatch batch(*this);
    Placement at;
    at.Append = false;
    at.Index = qBound(0, index, Count());
    QSet<QString> playlistsRead;
    PutItem(at, item, keep, playlistsRead);
}

int ChannelPlayer::AddFile(const QString& path, bool keep)
{
    Placement at;
    return PutFile(at, path, keep);
}

int ChannelPlayer::AddFileByType(const QString& path, bool keep)
{
    const ListBatch batch(*this);
    Placement at;
    QSet<QString> playlistsRead;
    return PutFileByType(at, path, keep, playlistsRead);
}

int ChannelPlayer::AddPlaylist(const QString& path, bool keep)
{
    const ListBatch batch(*this);
    Placement at;
    QSet<QString> playlistsRead;
    return PutPlaylist(at, path, keep, playlistsRead);
}

int ChannelPlayer::AddLineIn(const QString& item, bool keep)
{
    Placement at;
    return PutEntry(at, LineInEntry(item, keep));
}

int ChannelPlayer::AddLabel(const QString& text, bool keep)
{
    Placement at;
    return PutEntry(at, LabelEntry(text, keep));
}

int ChannelPlayer::AddURL(const QString& url, int seconds, bool keep)
{
    Placement at;
    return PutEntry(at, URLEntry(url, seconds, keep));
}

int ChannelPlayer::AddFileEntry(const TOFileData& file, TTimesOperation operation)
{
    Placement at;
    const TTemaData entry = DroppedFileEntry(file);
    const int index = PutEntry(at, entry);
    UpdateTimes(operation, std::chrono::seconds(entry.Duration));
    return index;
}

void ChannelPlayer::AddTrenBlock(int block)
{
    const Program& program = TheProgram();
    if (!program.TrenBlock)
        return;
    QString caption;
    QStringList files;
    if (!program.TrenBlock(channelNumber_, block, caption, files) || files.isEmpty())
        return;
    AddLabel(MakeLabelLine(QStringLiteral("BEGIN ") + caption), true);
    for (const QString& path : std::as_const(files)) {
        const std::unique_ptr<TOFileData> file = TOFileData::CreateFromPath(path, true);
        AddFileEntry(*file, toDroppedFromSearch);
    }
    AddLabel(MakeLabelLine(QStringLiteral("END ") + caption), true);
}

int ChannelPlayer::PutItem(Placement& at, const QString& item, bool keep, QSet<QString>& playlistsRead)
{
    switch (GetPlaylistLineKind(item)) {
    case lkAudioFile:
        return PutFile(at, item, keep);
    case lkLineIn:
        return PutEntry(at, LineInEntry(item, keep));
    case lkLabel:
        return PutEntry(at, LabelEntry(item, keep));
    case lkEmpty:
        return 0;
    case lkCombination:
        return PutCombinationFiles(at, item, keep, playlistsRead);
    case lkVideo:
        return -1;
    case lkPlaylist:
        return PutPlaylist(at, item, keep, playlistsRead);
    case lkMusicURL:
        return PutEntry(at, URLEntry(GetPlaylistLineField(item, 2), GetPlaylistLineDuration(item), keep));
    }
    return 0;
}

// One line per file, naming it once: the reason, then the file.
void ChannelPlayer::LogUnreadableFile(const QString& reason, const QString& path) const
{
    WriteLogLine(LogEvents::FileUnreadable(channelNumber_), reason + QStringLiteral(": ") + Quoted(path));
}

// Within one batch a file named again (a long playlist repeats its songs) is
// read once: it cannot have changed between two lines of one playlist.
bool ChannelPlayer::ReadFileEntry(const QString& path, TTemaData& entry)
{
    if (const auto known = filesReadInBatch_.constFind(path); known != filesReadInBatch_.cend()) {
        entry = known.value();
        return true;
    }
    const std::unique_ptr<TOFileData> file = TOFileData::CreateFromPath(path, true);
    QString errorText;
    const qint32 status = file->GetError(errorText);
    if (status > 0) {
        // The file's information names the file in its texts of a format error and of an extension not supported;
        // "File empty", said of a missing file too, does not.
        if (status == TOFileData::StatusFileEmpty)
            LogUnreadableFile(errorText, path);
        else
            WriteLogLine(LogEvents::FileUnreadable(channelNumber_), errorText);
        return false;
    }
    entry = FileEntry(*file, entry.Keep);
    if (batchDepth_ > 0)
        filesReadInBatch_.insert(path, entry);
    return true;
}

int ChannelPlayer::PutFile(Placement& at, const QString& path, bool keep)
{
    TTemaData entry;
    if (!ReadFileEntry(path, entry))
        return -1;
    entry.Keep = keep;
    const bool append = at.Append;
    const int index = PutEntry(at, entry);
    if (append)
        RecalcTimesAfterAppend();
    else
        UpdateTimes(toEntryInserted, std::chrono::seconds(entry.Duration));
    return index;
}

int ChannelPlayer::PutFileByType(Placement& at, const QString& path, bool keep, QSet<QString>& playlistsRead)
{
    const quint8 code = GetFileTypeCode(path);
    if (IsVideoFile(code))
        return -1;
    if (code == ftM3U)
        return PutPlaylist(at, path, keep, playlistsRead);
    return PutFile(at, path, keep);
}

// Every line of the playlist in file order. A playlist met again inside its
// own expansion (directly or through others) reads as empty.
int ChannelPlayer::PutPlaylist(Placement& at, const QString& path, bool keep, QSet<QString>& playlistsRead)
{
    QStringList lines;
    QStringList missing;
    ReadM3U(path, lines, &playlistsRead, &missing);
    for (const QString& file : std::as_const(missing))
        LogUnreadableFile(QStringLiteral("File not found"), file);
    for (const QString& line : std::as_const(lines))
        PutItem(at, line, keep, playlistsRead);
    return int(lines.size());
}

int ChannelPlayer::PutCombinationFiles(Placement& at, const QString& item, bool keep, QSet<QString>& playlistsRead)
{
    const Program& program = TheProgram();
    if (!program.CombinationFiles)
        return 0;
    QStringList files;
    QStringList durations;
    if (!program.CombinationFiles(GetPlaylistLineField(item, 2), files, durations))
        return 0;
    for (const QString& path : std::as_const(files))
        PutFileByType(at, path, keep, playlistsRead);
    return 0;
}

int ChannelPlayer::PutEntry(Placement& at, const TTemaData& entry)
{
    int index = Count();
    if (!at.Append) {
        index = qBound(0, at.Index, Count());
        at.Index = index + 1;
    }
    entries_.insert(index, entry);
    EntriesChanged();
    // An entry put before the playing one (a jingle spread through the list) moves it down a row, and the
    // playing index with it: left behind, the index would name the entry above, and the playing entry would
    // play again after itself. An entry put where the next one goes, before the entry a stopped channel stands
    // on, is the next one itself: the index names it.
    const int current = CurrentIndex();
    if (current >= 0 && index < NextInLine())
        MoveItemIndex(current + 1);
    return index;
}

void ChannelPlayer::EntriesChanged()
{
    if (batchDepth_ > 0) {
        listChangePending_ = true;
        return;
    }
    SetChannelEntryCount(channelNumber_, Count());
    emit ListChanged();
}

// ---- Deleting, moving, shuffling ----------------------------------------------------------

void ChannelPlayer::DeleteEntries(const QList<int>& indexes)
{
    const QList<int> doomed = ValidIndexes(indexes, Count());
    if (doomed.isEmpty())
        return;
    const int current = CurrentIndex();
    if (std::binary_search(doomed.begin(), doomed.end(), current)) {
        StopTheme();
        display_.CountdownText = FormatMSecs(0);
        ShowDisplay();
    }
    for (int index : doomed)
        UpdateTimes(toEntryRemoved, std::chrono::seconds(entries_[index].Duration));
    for (qsizetype k = doomed.size() - 1; k >= 0; --k)
        entries_.removeAt(doomed[k]);
    EntriesChanged();
    if (current >= 0) {
        const int following = current - CountBelow(doomed, current);
        // With the current entry gone, the channel stands on the entry that followed it, when one did.
        if (std::binary_search(doomed.begin(), doomed.end(), current))
            standing_ = following < Count();
        MoveItemIndex(qMin(following, Count() - 1));
    }
    KeepLastEntryEnding();
}

// An entry that plays with a crossfade into the next one moves the channel on
// only while a next entry exists. When the entries after it are deleted, it
// gets an end sync instead, so the list still ends (or repeats) after it.
void ChannelPlayer::KeepLastEntryEnding()
{
    if (crossfadeSync_ == 0 || !HasCurrentEntry() || CurrentIndex() != Count() - 1)
        return;
    if (entries_[CurrentIndex()].Kind != lkAudioFile || !ChannelIsPlayingOrPaused(channelNumber_))
        return;
    if (!ChannelRemoveSync(channelNumber_, crossfadeSync_))
        return;
    crossfadeSync_ = 0;
    endSync_ = ChannelAddEndSync(channelNumber_);
}

void ChannelPlayer::DeleteAllEntries()
{
    StopTheme();
    ClearList();
}

void ChannelPlayer::ClearList()
{
    standing_ = false;
    StopInputsAndTimers();
    display_.InfoText.clear();
    display_.BitRateText.clear();
    UpdateTimes(toReset);
    SetOnAir(false);
    SetItemIndex(-1);
    paused_ = false;
    onAir_ = false;
    entries_.clear();
    EntriesChanged();
}

// The playing entry stays the playing one wherever it ends up: an index left
// where it was would name another entry, so the one playing would play again
// after itself and the one it now names would be passed over unheard.
QList<int> ChannelPlayer::MoveEntries(const QList<int>& selected, int position)
{
    const QList<int> moving = ValidIndexes(selected, Count());
    const int current = CurrentIndex();
    const QList<int> rows = MoveSelectedEntries(entries_, selected, position);
    if (rows.isEmpty())
        return {};
    const int first = rows.first();
    EntriesChanged();
    if (current >= 0 && current < Count()) {
        const auto moved = std::lower_bound(moving.begin(), moving.end(), current);
        if (moved != moving.end() && *moved == current) {
            MoveItemIndex(first + int(moved - moving.begin()));
        } else {
            // Its place among the entries that stayed, then after the moved ones when they went before it.
            const int among = current - CountBelow(moving, current);
            MoveItemIndex(among >= first ? among + int(moving.size()) : among);
        }
    }
    KeepLastEntryEnding();
    return rows;
}

void ChannelPlayer::ShuffleEntries(bool all, const QList<int>& selected)
{
    QList<int> positions;
    if (all) {
        for (int i = 0; i < Count(); ++i)
            positions.append(i);
    } else {
        positions = ValidIndexes(selected, Count());
    }
    if (positions.isEmpty())
        return;
    WriteLogLine(LogEvents::ListRepeatedOrShuffled(channelNumber_), QStringLiteral("Randomizing themes"));
    // The whole list is shuffled at the start of a pass, before anything of it plays.
    if (all) {
        ShufflePositions(positions);
        EntriesChanged();
        return;
    }
    // A selection never mixes what has played with what is to come: the entry on the air (or played last) keeps
    // its row, and the playing index with it, while the selected entries before it are shuffled among themselves
    // and those after it among themselves. An entry to come shuffled above it would be passed over unheard, and
    // one that has played shuffled below it would play again; the entry on the air, moved down, would play twice.
    // An entry a stopped channel stands on has not played: it is one of those to come.
    const int next = NextInLine();
    const int current = CurrentIndex();
    QList<int> played;
    QList<int> toCome;
    for (int index : std::as_const(positions)) {
        if (index >= next)
            toCome.append(index);
        else if (index != current)
            played.append(index);
    }
    ShufflePositions(played);
    ShufflePositions(toCome);
    EntriesChanged();
}

// The entries at these positions change places among themselves in a random order.
void ChannelPlayer::ShufflePositions(const QList<int>& positions)
{
    QList<TTemaData> taking;
    for (int index : positions)
        taking.append(entries_[index]);
    const QList<TTemaData> shuffled = ShuffledCopy(taking, *TheProgram().Random);
    for (qsizetype k = 0; k < positions.size(); ++k)
        entries_[positions[k]] = shuffled[k];
}

void ChannelPlayer::RemoveUnkeptEntries()
{
    qint64 keptSeconds = 0;
    for (qsizetype i = entries_.size() - 1; i >= 0; --i) {
        if (!entries_[i].Keep)
            entries_.removeAt(i);
        else
            keptSeconds += entries_[i].Duration;
    }
    times_.TotalTime = keptSeconds * MSecsPerSecond;
    EntriesChanged();
}
