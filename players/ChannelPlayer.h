#pragma once

#include "core/ProgramTimers.h"
#include "core/audio/uxBass.h"
#include "players/ChannelMicrophone.h"
#include "players/ChannelTimes.h"
#include "players/StationKeeper.h"
#include "players/TemaData.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

class TOFileData;

// What a channel window shows; the window only draws these.
struct TChannelDisplay {
    QString InfoText;                // the scrolling title of the entry playing
    QString BitRateText;             // "Bitrate: 128 kbit/s"
    QString CountdownText = "00:00"; // time left in the current entry
    QString RemainingText = "00:00"; // time left in the whole list
    QString TotalText = "00:00";     // length of the whole list
    int TrackBarPosition = 0;        // per cent of the current file played
    QString PitchText = "1x";
    bool OnAirLamp = false;     // " ON AIR " lit
    bool PlayPauseDown = false; // the play button; the stop button is down when it is up
    bool LineInDown = false;
    bool FadeOutDown = false; // the fade-out button: down while the channel fades out
    int Volume = 100;         // the volume knob, 0..100
};

// One channel: its list of entries, its times and the state machine that
// plays entry after entry on the channel's player slot. The channel window
// shows it and forwards the operator's commands; the folders, scheduler,
// clock and settings windows call its public operations. It lives on the
// main thread; the sound engine's sync callbacks reach it only through
// posted WM_PLAYNEXT events.
//
// Its timers, random generator and line mixer, the combinations, the stream
// start and the windows it calls come from the program's registry.
class ChannelPlayer : public QObject {
    Q_OBJECT
public:
    // A language text by its id.
    using MessageTextSource = std::function<QString(const QString& id)>;

    explicit ChannelPlayer(int channelNumber, QObject* parent = nullptr);
    ~ChannelPlayer() override;

    // The channel's log texts are its window's translations.
    void SetMessageTextSource(MessageTextSource source) { messages_ = std::move(source); }

    int ChannelNumber() const { return channelNumber_; }

    // ---- The list -------------------------------------------------------------------------
    // Appends what an item string or path names. Result: the new entry's index; -1 when a
    // file cannot be read or a video is refused; 0 for a combination and an empty line; for a
    // playlist the number of its lines.
    int AddItem(const QString& item, bool keep);
    // The same kinds inserted at index (0 before the first entry, the count at the end); the
    // entries of a combination or playlist stand from index onward in their own order.
    void InsertItem(int index, const QString& item, bool keep);
    int AddFile(const QString& path, bool keep);
    int AddFileByType(const QString& path, bool keep);
    int AddLineIn(const QString& item, bool keep);
    int AddLabel(const QString& text, bool keep);
    int AddURL(const QString& url, int seconds, bool keep);
    int AddPlaylist(const QString& path, bool keep);
    // An entry made from a file's information, as drops from the file search, folder pages
    // and tren blocks make it (the read status is not examined); operation is the UpdateTimes
    // operation of the drop source. Result: the new entry's index.
    int AddFileEntry(const TOFileData& file, TTimesOperation operation);
    // Appends tren block 1..8 of the channel between the labels "BEGIN <caption>" and
    // "END <caption>"; nothing for a block without files (or when the blocks do not exist).
    void AddTrenBlock(int block);

    int CurrentIndex() const;
    // Where an entry goes that is to come next: after the current entry (on the air, paused, or played last);
    // before the entry a stopped channel stands on when its playing entry was deleted, which has not played and
    // is the one play starts; at the top of an idle list.
    int NextInLine() const;
    int Count() const { return int(entries_.size()); }
    const QList<TTemaData>& Entries() const { return entries_; }

    // Deletes the entries at the given indexes. The entry that plays keeps playing unless it
    // is deleted itself; the playing index follows it.
    void DeleteEntries(const QList<int>& indexes);
    // Stops and empties the channel (the "Delete full list" command once confirmed).
    void DeleteAllEntries();
    void ClearList();
    // Moves the selected entries, in their order, to stand before the entry at position.
    // Result: the rows where the moved entries now stand, so a selection can follow them.
    QList<int> MoveEntries(const QList<int>& selected, int position);
    // Shuffles the whole list (all, at the start of a pass) or only the selected positions among themselves; of
    // these, the entries that have played and those still to come each stay on their side of the current entry,
    // which keeps its place.
    void ShuffleEntries(bool all, const QList<int>& selected = {});
    // The clean-up of a repeat pass: entries whose keep flag is off go.
    void RemoveUnkeptEntries();

    // ---- Jingles --------------------------------------------------------------------------
    // Jingles of the program's jingle source go in after every everySongs entries of the
    // list, and at its end when the count is a multiple; picked in turn or at random, from
    // all of the source's files or its selected ones. Nothing for a count below 1.
    void InsertIndicativosEverySongs(int everySongs, bool random, bool fromSelected);
    // A jingle goes in after the entry at which the running length of the list passes each
    // next multiple of everySeconds (after the last entry when none is passed). Nothing for
    // a length below 1.
    void InsertIndicativosEverySeconds(int everySeconds, bool random, bool fromSelected);

    // ---- Playback -------------------------------------------------------------------------
    // The handler of WM_PLAYNEXT: the next entry, the repeat or the end of the list.
    void AdvanceToNext();
    void PlayItem(int index);
    void StopTheme();
    void PauseTheme();
    void ResumeTheme();
    void LineInOn();
    void LineInOff();

    // ---- Transport ------------------------------------------------------------------------
    void PlayPause();       // the play/pause button
    void StopAndPlayNext(); // the stop button: ends the current entry, the next one plays
    void FadeOut();         // the fade-out button: the next entry starts when the fade ends
    void StopAll();         // "Stop full playing": idle, the list kept
    // Stops what plays and plays entry index at once (through a posted WM_PLAYNEXT).
    void PlayItemNow(int index);
    // The same without the posted message: the entry plays before this returns,
    // so whatever comes next sees the channel on air.
    void StartItem(int index);
    // The handler of WM_RECALCTIMES: times counted from the end of the current entry, then stop.
    void RecalcTimesAndStop();
    void SetLineInButton(bool down);
    void SetVolume(int percent);
    void SetMuted(bool mute);
    // The microphone: the music ducks while it is open; closing it brings the
    // volume back and, when asked to wait, keeps the input open two more seconds.
    void MicOn();
    void MicOff(bool wait);
    const ChannelMicrophone& Microphone() const { return microphone_; }

    // ---- Device and the window's life -----------------------------------------------------
    // Opens the channel's output device (for the window, which a failure's box
    // belongs to), then moves the channel on to its next entry on it.
    void InitOutputDevice(void* window);
    // The set-up of the window's first show: an emptied, idle list at the
    // volume of the settings, the output device open, line and microphone closed.
    void SetUpAtFirstShow(void* window);
    // The program ends: the microphone and the line input close and the channel stops.
    void CloseInputsAndStop();
    void SetRepeat(bool on) { repeat_ = on; }
    void SetRandom(bool on) { random_ = on; }
    bool Repeat() const { return repeat_; }
    bool Random() const { return random_; }

    // ---- Times, position and pitch --------------------------------------------------------
    // value: an entry's length for the operations that add or remove one (a
    // Duration in seconds, std::chrono::seconds(entry.Duration)), the playing
    // position for the timer tick; unused by the others.
    void UpdateTimes(TTimesOperation operation, std::chrono::milliseconds value = std::chrono::milliseconds::zero());
    bool CrossfadeApplies(qint64 durationSeconds) const;
    // The 500 ms position timer's tick.
    void PositionTimerTick();
    // The operator moved the position track bar to percent. The window moves
    // the bar itself from Display() without coming here.
    void Seek(int percent);
    void PitchUp();
    void PitchDown();
    void PitchReset();
    int PitchStep() const { return pitchStep_; }
    // The samples of what plays now for a scope (0 circle, 1 oscilloscope: 2048 bytes of
    // samples; 2 spectrum: 512 FFT bins). False while nothing plays or the library has none.
    bool ReadScopeData(int scopeMode, QByteArray& data) const;

    // ---- State ----------------------------------------------------------------------------
    bool OnAir() const { return onAir_; }
    // The fade-out button's fade is under way (its end moves the channel on).
    bool FadingOut() const { return fadeSync_ != 0 || station_.FadingOut(); }
    bool Paused() const { return paused_; }
    bool LineInputOn() const { return lineInputOn_; }
    qint64 TotalTime() const { return times_.TotalTime; }
    qint64 RemainingTime() const { return times_.RemainingTime; }
    const QString& CurrentFile() const { return currentFile_; }
    // The length in seconds of the stream started last.
    int CurrentLength() const { return currentLength_; }
    const TChannelDisplay& Display() const { return display_; }

signals:
    void ListChanged();
    void DisplayChanged();
    void SoundBoxCleared();
    void ScrollOneLineDown();
    void SelectionCleared();
    // A file entry is about to start (the visualisation window takes its title).
    void ThemeStarting(int index);

protected:
    bool event(QEvent* event) override;

private:
    // Where the item routines put entries: at the end, or at a running index.
    struct Placement {
        bool Append = true;
        int Index = 0;
    };
    // While one lives, the list's change signal, the recount of the times and
    // the display wait for its end and then happen once: a playlist of
    // 100,000 entries must not recount 100,000 times on the main thread,
    // where the next entry's start waits meanwhile.
    class ListBatch {
    public:
        explicit ListBatch(ChannelPlayer& channel);
        ~ListBatch();
        ListBatch(const ListBatch&) = delete;
        ListBatch& operator=(const ListBatch&) = delete;

    private:
        ChannelPlayer& channel_;
    };

    // List building (ChannelPlayerList.cpp).
    int PutItem(Placement& at, const QString& item, bool keep, QSet<QString>& playlistsRead);
    int PutFile(Placement& at, const QString& path, bool keep);
    int PutFileByType(Placement& at, const QString& path, bool keep, QSet<QString>& playlistsRead);
    int PutPlaylist(Placement& at, const QString& path, bool keep, QSet<QString>& playlistsRead);
    int PutCombinationFiles(Placement& at, const QString& item, bool keep, QSet<QString>& playlistsRead);
    int PutEntry(Placement& at, const TTemaData& entry);
    bool InsertJingle(int index, int& counter, bool random, bool fromSelected);
    void ShufflePositions(const QList<int>& positions);
    void EntriesChanged();
    void RecalcTimesAfterAppend();
    bool ReadFileEntry(const QString& path, TTemaData& entry);
    void LogUnreadableFile(const QString& reason, const QString& path) const;
    void KeepLastEntryEnding();

    // Playback (ChannelPlayer.cpp).
    void PlayTheme(int index);
    void PlayLineIn(int index);
    void PlayLabel();
    void PlayURL(int index);
    void SetFileEnding(int index);
    void SpareFadingStream();
    void ApplyFixedVolume(const QString& path, int& volume);
    void LineInTimerFired();
    void URLTimerFired();
    void URLStartFailed(const QString& url);
    bool StreamEntryRuns() const;
    void FadeOutStreamEntry();
    void EndStreamEntry();
    void StreamSentWholeEnded();
    void EndEntryNow();
    void SkipEntry();
    bool WrapForRepeat();
    void EndOfList();
    void SetOnAir(bool on);
    // The fade-out's sync, 0 when no fade runs; the fade-out button shows whether one does.
    void SetFadeSync(SyncHandle sync);
    // The fade-out button follows FadingOut(): down from the press to the end of the fade.
    void ShowFadeState();
    void ClearSoundBox();
    void StopInputsAndTimers();
    void SwitchLineInput(bool on);
    void PostPlayNext();
    // Takes back the moves of the list posted and not yet handled.
    void DropPendingPlayNext();
    // Stops what plays and stands before entry index; false when there is none.
    bool StandBefore(int index);
    void SetItemIndex(int index);
    void MoveItemIndex(int index);
    bool HasCurrentEntry() const;
    // The current entry has no sound of its own on the slot (a line-in event, a video): the slot's current handle
    // still holds a stream the list has left, which nothing may touch.
    bool EntryLeftTheStream() const;
    QString MessageText(const QString& id) const;
    void ShowDisplay();
    void ShowPitch(int step);
    TChannelTimeSettings Settings() const;

    const int channelNumber_;
    std::unique_ptr<ProgramTimer> positionTimer_;
    std::unique_ptr<ProgramTimer> lineInTimer_;
    std::unique_ptr<ProgramTimer> urlTimer_;
    ChannelMicrophone microphone_;
    // Keeps a stream entry's station on the air while the entry's time runs.
    StationKeeper station_;
    MessageTextSource messages_;

    QList<TTemaData> entries_;
    TChannelTimes times_;
    TChannelDisplay display_;
    bool onAir_ = false;
    bool paused_ = false;
    bool repeat_ = false;
    bool random_ = false;
    bool lineInputOn_ = false;
    int dspHandle_ = -1; // the streaming-server plug-in of the channel's output, -1 when none
    QString currentFile_;
    int currentLength_ = 0; // seconds
    int pitchStep_ = 1;
    int savedVolume_ = 0;
    bool muted_ = false;
    SyncHandle endSync_ = 0;
    SyncHandle crossfadeSync_ = 0;
    SyncHandle fadeSync_ = 0;
    // Entries passed over in a row without anything starting (labels, missing
    // and unplayable files): a repeating list of nothing playable stops
    // instead of cycling through itself for ever.
    int skippedInARow_ = 0;
    // The next move on plays the entry that was asked for as it stands.
    bool entryChosen_ = false;
    // The channel stands stopped on an entry that has not played: the playing entry was deleted and the index
    // names the one after it, which play starts and before which what comes next goes.
    bool standing_ = false;
    // ListBatch's bookkeeping.
    int batchDepth_ = 0;
    bool listChangePending_ = false;
    bool recalcPending_ = false;
    bool displayPending_ = false;
    QHash<QString, TTemaData> filesReadInBatch_;
};
