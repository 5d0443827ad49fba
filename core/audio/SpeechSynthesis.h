#pragma once

#include "core/audio/SoundSamples.h"

#include <QObject>
#include <QString>
#include <memory>

class QThread;

// Speaks a text into samples with the speech engine (espeak-ng), in the
// voice of the machine's language. Blocking and thread-safe (the engine keeps
// one state for the whole process, so one text is spoken at a time); an empty
// text, or one the engine cannot speak, gives an empty sound.
SoundSamples SynthesizeSpeech(const QString& text);

// Speaks texts on a thread of its own, so the windows never wait for the
// engine. Speak is called and Spoken arrives on the thread that owns the
// object (the main thread).
class SpeechSynthesizer : public QObject {
    Q_OBJECT
public:
    explicit SpeechSynthesizer(QObject* parent = nullptr);
    ~SpeechSynthesizer() override;

    // Starts speaking text; returns the request's number, which Spoken carries.
    int Speak(const QString& text);

signals:
    void Spoken(int request, std::shared_ptr<const SoundSamples> sound);

private:
    QThread* thread_;
    QObject* worker_;
    int lastRequest_ = 0;
};
