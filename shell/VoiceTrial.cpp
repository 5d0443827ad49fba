/*
 * Speaks a text entry and plays the samples on the pre-listen slot, but only for the latest
 * request and only when they are not empty. A voice sound file goes to the program's PFLPlay
 * instead, when that is set.
 */
#include "shell/VoiceTrial.h"

#include "core/Program.h"
#include "core/media/PlaylistItems.h"
#include "shell/HourSignals.h"

VoiceTrial::VoiceTrial(QObject* parent) : QObject(parent)
{
    connect(&speech_, &SpeechSynthesizer::Spoken, this, [this](int request, std::shared_ptr<const SoundSamples> sound) {
        if (request != request_ || sound->stereo.empty())
            return;
        player_.Play(sound);
        emit Spoken(sound);
    });
}

void VoiceTrial::Try(const QString& entry)
{
    if (!IsVoiceSoundFile(entry)) {
        request_ = speech_.Speak(entry);
        return;
    }
    if (TheProgram().PFLPlay)
        TheProgram().PFLPlay(entry, lkAudioFile);
}
