#pragma once

#include "core/audio/uxBass.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class ProgramTimer;
class QWidget;
class TimerSource;

// The pre-listen player: a file or an internet stream on player slot 4, on the player's own output device, apart
// from the channels on air. It holds what the PFL window shows (the name playing, the position bar) and takes the
// operator's commands from it. Thread: main thread; the end of a file arrives from the library's thread and is
// carried out here.
class PFLPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr int Slot = 4;
    static constexpr int FirstBarPosition = 1;

    explicit PFLPlayer(TimerSource* timers = nullptr, QObject* parent = nullptr);
    ~PFLPlayer() override;

    // Stops what plays, then plays a file (kind 0) or a stream (kind 7); an existing file of another kind only
    // shows the window. A missing file of a kind other than 7 ends the call after the stop.
    void Play(const QString& fileName, quint32 kind);
    // Opens slot 4's output device for the window (an error box when it fails) and, with the PFL streaming
    // switch on, its streaming plug-in.
    void InitOutputDevice(QWidget* window);
    // Stops slot 4 when it plays or is paused; the name and the position bar go back to their start.
    void StopPlayer();
    // Plays the last item again.
    void Reload();

    // The operator's controls.
    void SetVolume(int percent);
    int Volume() const { return volume_; }
    // The position bar moved; a move by the position timer never seeks.
    void TrackBarMoved(int position);
    // The position timer (500 ms).
    void SongTimer();

    int PluginHandle() const { return pluginHandle_; }
    const QString& LastItem() const { return lastItem_; }
    quint32 LastKind() const { return lastKind_; }
    int Length() const { return length_; }

signals:
    void StatusTextChanged(const QString& text);
    void ShowRequested();
    void StreamStatusRequested();
    void TrackBarChanged(int position);

private:
    void PlayFile(const QString& fileName);
    void PlayURL(const QString& url);
    void SetStatusText(const QString& text);
    void SetTrackBar(int position);
    static void EndSync(SyncHandle sync, StreamHandle stream, std::uintptr_t data, void* user);

    std::unique_ptr<ProgramTimer> songTimer_;
    bool seekFromTimer_ = false;
    int pluginHandle_ = -1;
    quint32 lastKind_ = 0;
    int length_ = 0;
    QString lastItem_;
    int volume_ = 50;
    int trackBar_ = FirstBarPosition;
};

// The file-name part of a path or address: the text after its last "/", "\" or ":".
QString FileNamePart(const QString& path);
// The name the player shows for an item: its file-name part, or the whole
// address when that ends in "/" and so has none (a station's root).
QString ShownItemName(const QString& item);
