#pragma once

#include "core/audio/SoundSamples.h"
#include "core/audio/SpeechSynthesis.h"

#include <QObject>
#include <QString>

// Tries out an hourly voice entry away from the air: a text is spoken on the
// pre-listen player's device, a sound file goes to the pre-listen player.
// Main thread only.
class VoiceTrial : public QObject {
    Q_OBJECT
public:
    static constexpr int PreListenSlot = 4;

    explicit VoiceTrial(QObject* parent = nullptr);

    void Try(const QString& entry);

signals:
    // The text's samples went to the device.
    void Spoken(std::shared_ptr<const SoundSamples> sound);

private:
    SpeechSynthesizer speech_;
    SlotSoundPlayer player_{PreListenSlot};
    int request_ = 0;
};
