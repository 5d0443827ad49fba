#include "core/audio/WinampDSP.h"

#include "core/LogCategories.h"
#include "core/audio/ChannelPlayURL.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerFeed.h"
#include "core/audio/PluginFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace {

// How often the players' streams are looked at for what is on air.
constexpr int OnAirCheckMs = 100;

struct DspInstance {
    const zelmar_plugin* api = nullptr;
    void* state = nullptr;
    QString file;
    QPointer<QWidget> window;
    PlayerFeed* feed = nullptr;
    std::vector<StreamHandle> streams; // attached to the instance and not freed yet
    bool held = false;                 // HoldWinampDSPOnAir
    bool onAir = false;                // as the instance was last told
};

std::map<int, DspInstance>& Instances()
{
    static std::map<int, DspInstance> instances;
    return instances;
}

// Feeds outlive their instances: a stream still playing after the plug-ins were freed may tap a closed feed, which
// then drops its blocks. They are few (one per player and plug-in) and live to the end of the program.
std::vector<std::unique_ptr<PlayerFeed>>& Feeds()
{
    static std::vector<std::unique_ptr<PlayerFeed>> feeds;
    return feeds;
}

int& NextHandle()
{
    static int next = 1;
    return next;
}

DspInstance* Find(int handle)
{
    auto found = Instances().find(handle);
    return found == Instances().end() ? nullptr : &found->second;
}

// Thread: the mixer thread of the stream's device.
void Tap(StreamHandle, const float* stereo, std::uint32_t frames, std::uint32_t rate, std::uint64_t deviceFrame,
         void* user)
{
    static_cast<PlayerFeed*>(user)->Add(stereo, frames, rate, deviceFrame);
}

void Attach(int handle, StreamHandle stream, const QString& title)
{
    DspInstance* instance = Find(handle);
    if (!instance)
        return;
    if (instance->api->dsp_set_title)
        instance->api->dsp_set_title(instance->state, title.toUtf8().constData());
    BassChannelSetOutputTap(stream, Tap, instance->feed);
    if (std::find(instance->streams.begin(), instance->streams.end(), stream) == instance->streams.end())
        instance->streams.push_back(stream);
}

bool TakesOnAir(const zelmar_plugin* api)
{
    return api->size >= offsetof(zelmar_plugin, dsp_set_on_air) + sizeof(api->dsp_set_on_air) && api->dsp_set_on_air;
}

// A player is on air while one of its streams plays or waits for its data; a stream whose sound is late (a busy
// machine, a slow source) is still on air, though no sound of it comes for a moment. So is a station being opened for
// the player, and one it keeps on the air (held) that dropped and is being opened again: its entry goes on, and the
// listeners of the player's output should not see its title change for a reopening.
bool OnAir(int handle, DspInstance& instance)
{
    std::uint32_t rate = 0;
    std::erase_if(instance.streams, [&](StreamHandle stream) { return !BassChannelGetInfo(stream, rate); });
    bool paused = false;
    for (StreamHandle stream : instance.streams) {
        const std::uint32_t state = BassChannelIsActive(stream);
        if (state == BassActivePlaying || state == BassActiveStalled)
            return true;
        paused = paused || state == BassActivePaused;
    }
    return URLStartPendingForPlugin(handle) || (instance.held && !paused);
}

// Tells each instance that takes it when its player's streams start or stop being on air, whatever started or
// stopped them (a command, the end of a file, a fade, a lost station).
void TellOnAir()
{
    for (auto& [handle, instance] : Instances()) {
        const bool onAir = OnAir(handle, instance);
        if (onAir == instance.onAir || !TakesOnAir(instance.api))
            continue;
        instance.onAir = onAir;
        instance.api->dsp_set_on_air(instance.state, onAir ? 1 : 0);
    }
}

QPointer<QTimer>& OnAirWatch()
{
    static QPointer<QTimer> timer;
    return timer;
}

// Without an event loop (a tool of its own) nothing is told, and the plug-ins go by the sound alone.
void WatchOnAir()
{
    QPointer<QTimer>& timer = OnAirWatch();
    if (timer || !QCoreApplication::instance())
        return;
    timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, TellOnAir);
    timer->start(OnAirCheckMs);
}

} // namespace

int LoadWinampDSP(QWidget* window, const QString& file)
{
    // A player keeps one instance of a plug-in and gets it again.
    for (const auto& [handle, instance] : Instances())
        if (instance.window == window && instance.file == file)
            return handle;
    const PluginFolder::Entry& entry = PluginFolder::Instance().Load(file, ZELMAR_PLUGIN_DSP);
    if (!entry.api)
        return -1;
    const QString section = window ? window->objectName() : QStringLiteral("default");
    const QString settings = PluginFolder::Folder() + QFileInfo(file).completeBaseName() + QStringLiteral(".ini");
    void* state = entry.api->dsp_create(PluginFolder::Host(), settings.toUtf8().constData(),
                                        section.toUtf8().constData(), window);
    if (!state) {
        qCWarning(LogAudio) << "The plug-in" << file << "made no instance";
        return -1;
    }
    const zelmar_plugin* api = entry.api;
    Feeds().push_back(
        std::make_unique<PlayerFeed>([api, state](const float* stereo, std::uint32_t frames, std::uint32_t rate) {
            api->dsp_process(state, stereo, frames, rate);
        }));
    const int handle = NextHandle()++;
    Instances()[handle] = DspInstance{api, state, file, window, Feeds().back().get(), {}, false, false};
    SetStreamPluginAttacher(Attach);
    WatchOnAir();
    return handle;
}

bool StartWinampDSP(int handle)
{
    DspInstance* instance = Find(handle);
    return instance && instance->api->dsp_start(instance->state) != 0;
}

bool FreeWinampDSP()
{
    for (auto& [handle, instance] : Instances()) {
        instance.feed->Close();
        // The program is ending: whatever a plug-in throws on its way out is let go.
        try {
            instance.api->dsp_destroy(instance.state);
        } catch (...) {
            qCWarning(LogAudio) << "The plug-in" << instance.file << "failed while it was freed";
        }
    }
    Instances().clear();
    delete OnAirWatch().data();
    return true;
}

int WinampDSPStatus(int handle, QString& text)
{
    DspInstance* instance = Find(handle);
    if (!instance)
        return -1;
    if (!instance->api->dsp_status) {
        text.clear();
        return ZELMAR_DSP_RUNNING;
    }
    char line[256] = {};
    const int state = instance->api->dsp_status(instance->state, line, sizeof(line));
    text = QString::fromUtf8(line);
    return state;
}

bool ConfigureWinampDSP(int handle)
{
    DspInstance* instance = Find(handle);
    if (!instance || !instance->api->dsp_configure)
        return false;
    instance->api->dsp_configure(instance->state);
    return true;
}

void HoldWinampDSPOnAir(int handle, bool held)
{
    if (DspInstance* instance = Find(handle))
        instance->held = held;
}

void FlushWinampDSP(int handle)
{
    if (DspInstance* instance = Find(handle))
        instance->feed->Flush();
}
