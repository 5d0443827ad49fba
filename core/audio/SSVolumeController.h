#pragma once

#include <QObject>

class AudioMixer;

// The master volume as a pair of side levels: volume 0..100 and balance
// -100 (left only) .. 100 (right only) become the two sides' levels 0..65535
// of the speakers line, and back.
struct MasterSides {
    int Left = 0;
    int Right = 0;
    bool operator==(const MasterSides&) const = default;
};
struct MasterVolumeBalance {
    int Volume = 0;
    int Balance = 0;
    bool operator==(const MasterVolumeBalance&) const = default;
};

// The louder side carries the volume; the balance turns the other side down.
MasterSides SidesOfVolumeBalance(int volume, int balance);
// The volume is the louder side, the balance how much quieter the other side is.
// Both are rounded to the nearest step, so a volume written and read back is the
// same volume (truncating would lose one step at every start of the program).
MasterVolumeBalance VolumeBalanceOfSides(int left, int right);

// The computer's master speaker volume, balance and mute, as the settings
// window sets them: the speakers destination line of the first mixer. Changes
// that another program makes there are read back and announced, so the
// settings window's controls follow them.
//
// Without a mixer, a speakers line or its controls, writes change nothing and
// reads give 0.
//
// Thread: main thread only.
class TssVolumeController : public QObject {
    Q_OBJECT
public:
    // Finds the speakers line and un-mutes it: the program starts with its speakers on.
    explicit TssVolumeController(AudioMixer* mixer, QObject* parent = nullptr);

    // False without a mixer, a speakers line on it or a volume control there.
    bool HasSpeakers() const;
    // The mute state last written or last seen changed outside.
    bool Mute() const { return mute_; }
    void SetMute(bool on);
    // Read afresh from the mixer. While the line is as this program left it,
    // the balance is the one last set, which a silent line cannot show.
    int Volume();
    int Balance();
    // Values outside 0..100 (volume) or -100..100 (balance) are ignored.
    void SetVolume(int volume);
    void SetBalance(int balance);

signals:
    // Another program changed the speakers line; Volume(), Balance() and Mute() give the new values.
    void ChangedOutside();

private:
    void OpenSpeakerControls();
    void ReadVolumeBalance();
    void WriteVolumeBalance(int volume, int balance);
    void WriteMute(bool on);
    void RememberLevel();
    bool LineAsLeft() const;
    void MixerControlChanged(int mixer);

    AudioMixer* mixer_;
    int speakers_ = -1; // destination index of the speakers line on the first mixer
    bool mute_ = false;
    int volume_ = 0;
    int balance_ = 0;
    // The balance last set or seen set outside, kept while the line is silent.
    int heldBalance_ = 0;
    // The line as this program left it: a change event that finds it so is
    // the echo of the program's own write.
    int seenLeft_ = -1;
    int seenRight_ = -1;
    bool seenMute_ = false;
};
