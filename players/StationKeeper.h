#pragma once

#include "core/audio/uxBass.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class ProgramTimer;

// Keeps the station of a channel's stream entry on the air for the entry's time.
//
// A live station can drop while its entry plays: its server ends the stream when the station's source goes away,
// or the connection falls quiet. Left alone, the channel would be silent until the entry's time runs out. So while
// the entry plays, the keeper watches its stream; when the stream has ended, or has waited for data for a whole
// reopen interval, the station counts as lost: the keeper reopens it at once and then every reopen interval until
// it answers, and the stream plays again from that moment, at the level the lost one had. The log and the stream
// status window say when the station is lost, each try that finds no answer, and when it is back. A stream that is
// not live, which its server announced with a length and ended after exactly that many bytes, has ended as a file
// ends: it is not reopened, and the entry is over the moment its sound ends, as a file's entry is at its end.
//
// A fade-out of the entry runs on the channel's own clock: the slide of a live stream stops while the stream waits
// for data or after it has ended, and the list must move on all the same.
//
// The entry's time, its end and the moves of the list stay the channel's: the keeper only restarts the station on
// the channel's slot and says when a fade is over. While it keeps a station, the channel's streaming plug-in counts
// the entry as on air, whether its stream plays or is being reopened.
//
// Thread: main thread only. Its timers come from the program's registry; the stream starts report back on the main
// thread, and so does the end of a kept stream, which the sound engine's dispatcher thread only posts.
class StationKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr int WatchIntervalMs = 250;
    static constexpr int ReopenIntervalMs = 3000;

    explicit StationKeeper(int channelNumber, QObject* parent = nullptr);
    ~StationKeeper() override;

    // The entry's station answered on the slot: its stream is watched from now on. sentWhole is called when a
    // stream its server sent whole has played to its end (not when the keeper was stopped before).
    void Keep(const QString& url, int dspHandle, std::function<void()> sentWhole);
    // Fades the station out over fadeMs and calls faded when the time is over. Nothing is watched or reopened any
    // more.
    void FadeOut(int fadeMs, std::function<void()> faded);
    // The entry is over: nothing is watched, reopened or faded any more. The caller halts or stops the slot, which
    // cancels a reopening under way.
    void Stop();

    // The station was lost and has not answered again yet: nothing of it sounds.
    bool Lost() const { return lost_; }
    bool FadingOut() const;

private:
    void WatchStream();
    void StreamEnded(StreamHandle stream);
    bool SentWhole(StreamHandle stream) const;
    void EndedAsAFile();
    static void EndSync(SyncHandle sync, StreamHandle stream, std::uintptr_t data, void* user);
    void Watch();
    void StationLost();
    void TryReopen();
    void Answered(bool ok, quint64 attempt);
    void Faded();

    const int channelNumber_;
    std::unique_ptr<ProgramTimer> watchTimer_;
    std::unique_ptr<ProgramTimer> reopenTimer_;
    std::unique_ptr<ProgramTimer> fadeTimer_;
    std::function<void()> faded_;
    std::function<void()> sentWhole_;
    QString url_;
    int dspHandle_ = -1;
    quint64 announcedBytes_ = 0; // the stream's length as its server announced it; 0 for most live stations
    bool lost_ = false;
    int stalledMs_ = 0;
    float volume_ = 1.0f; // the level of the lost stream, which the reopened one takes
    int tries_ = 0;
    // Numbers each reopening: an answer of one that no longer counts (the keeper stopped since) is dropped.
    quint64 attempt_ = 0;
};
