/*
 * Speaks text with espeak-ng in synchronous mode. The engine is started once, and its callback
 * gathers 16-bit mono samples into a buffer passed as user data; the result becomes a stereo
 * sound. A process-wide mutex allows one synthesis at a time, because the engine keeps one global
 * state. SpeechSynthesizer runs this on its own thread and emits Spoken back through a queued
 * call.
 */
#include "core/audio/SpeechSynthesis.h"

#include "core/LogCategories.h"

#include <espeak-ng/speak_lib.h>
#include <QLocale>
#include <QThread>
#include <mutex>
#include <vector>

namespace {

// A spoken hour is a few seconds; a runaway text stops here.
constexpr double MaxSpeechSeconds = 120.0;

// Samples gathered for one text, and the count at which the callback asks the engine to stop.
struct Collected {
    std::vector<std::int16_t> samples;
    std::size_t limit = 0;
};

int CollectSamples(short* wav, int count, espeak_EVENT* events)
{
    auto* collected = events ? static_cast<Collected*>(events->user_data) : nullptr;
    if (!collected)
        return 0;
    if (wav && count > 0)
        collected->samples.insert(collected->samples.end(), wav, wav + count);
    // Returning 1 asks the engine to stop once the limit is reached; 0 lets it go on.
    return collected->samples.size() >= collected->limit ? 1 : 0;
}

std::mutex& EngineMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The engine's sample rate once it is ready; 0 when it cannot start.
int StartEngine()
{
    // Runs once per process, and a failed start stays 0 and is not retried. With synchronous
    // output the engine's start returns its sample rate.
    static int rate = [] {
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (r <= 0) {
            qCWarning(LogAudio) << "the speech engine cannot start";
            return 0;
        }
        espeak_SetSynthCallback(CollectSamples);
        // The system locale's two-letter language, e.g. de from de_DE; English is the voice tried
        // next.
        const QByteArray language = QLocale::system().name().left(2).toLatin1();
        if (espeak_SetVoiceByName(language.constData()) != EE_OK && espeak_SetVoiceByName("en") != EE_OK)
            qCWarning(LogAudio) << "the speech engine has no voice for" << language << "nor English";
        return r;
    }();
    return rate;
}

} // namespace

SoundSamples SynthesizeSpeech(const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    std::lock_guard lock(EngineMutex());
    const int rate = StartEngine();
    if (rate <= 0)
        return {};
    Collected collected;
    // At a rate of 22050 this is 2,646,000 samples. The check comes after each block is appended,
    // so the total can pass the limit by up to one block.
    collected.limit = std::size_t(MaxSpeechSeconds * rate);
    const QByteArray utf8 = text.toUtf8();
    const espeak_ERROR result = espeak_Synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, &collected);
    if (result != EE_OK) {
        qCWarning(LogAudio) << "the speech engine could not speak a text, error" << int(result);
        return {};
    }
    return SoundFromMono16(collected.samples.data(), collected.samples.size(), std::uint32_t(rate));
}

SpeechSynthesizer::SpeechSynthesizer(QObject* parent) : QObject(parent), thread_(new QThread), worker_(new QObject)
{
    thread_->setObjectName(QStringLiteral("speech"));
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
}

SpeechSynthesizer::~SpeechSynthesizer()
{
    thread_->quit();
    thread_->wait();
    delete thread_;
}

int SpeechSynthesizer::Speak(const QString& text)
{
    const int request = ++lastRequest_;
    QMetaObject::invokeMethod(worker_, [this, request, text] {
        auto sound = std::make_shared<const SoundSamples>(SynthesizeSpeech(text));
        // Delivered on this object's thread; dropped when it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, request, sound] { emit Spoken(request, sound); }, Qt::QueuedConnection);
    });
    return request;
}
