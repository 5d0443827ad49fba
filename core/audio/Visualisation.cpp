/*
 * Keeps the running visualisation plug-in instances in a map from handle to the plug-in's
 * interface, state and size, and shares one set of drawing settings among them. CreateSoniqueVis
 * adds an instance, and the slot stores its handle. ChannelRenderVis draws it each frame from the
 * slot's FFT and wave data, and ChannelFreeVis destroys it. Handles count up from 1 and are not
 * reused.
 */
#include "core/audio/Visualisation.h"

#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/PluginFolder.h"

#include <array>
#include <map>

namespace {

constexpr int FftBins = 512;
constexpr int WaveFrames = 512;

struct VisInstance {
    const zelmar_plugin* api = nullptr;
    void* state = nullptr;
    int width = 0;
    int height = 0;
};

struct VisSettings {
    int fftSensitivity = 1;
    int fftZoom = 0;
    int waveZoom = 0;
};

std::map<VisHandle, VisInstance>& Instances()
{
    static std::map<VisHandle, VisInstance> instances;
    return instances;
}

VisSettings& Settings()
{
    static VisSettings settings;
    return settings;
}

// The pointer stays valid until that map entry is erased.
VisInstance* Find(VisHandle handle)
{
    auto found = Instances().find(handle);
    return found == Instances().end() ? nullptr : &found->second;
}

} // namespace

void ListVisPlugins(QStringList& names, QStringList& files)
{
    names.clear();
    files.clear();
    for (const PluginFolder::Entry& entry : PluginFolder::Instance().List()) {
        if (!entry.api || entry.kind != ZELMAR_PLUGIN_VIS)
            continue;
        names << entry.name;
        files << entry.fileName;
    }
}

VisHandle CreateSoniqueVis(const QString& file, const QString& configFile, std::uint32_t, int width, int height)
{
    // Starts at 1 so that 0 can mean no visualisation.
    static VisHandle next = 1;
    const PluginFolder::Entry& entry = PluginFolder::Instance().Load(file, ZELMAR_PLUGIN_VIS);
    if (!entry.api)
        return 0;
    // A width or height of 0 or less becomes 1 before the plug-in sees it, e.g. 0 x 0 becomes 1 x
    // 1.
    width = std::max(width, 1);
    height = std::max(height, 1);
    void* state = entry.api->vis_create(PluginFolder::Host(), configFile.toUtf8().constData(),
                                        static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    if (!state)
        return 0;
    const VisHandle handle = next++;
    Instances()[handle] = VisInstance{entry.api, state, width, height};
    return handle;
}

bool ChannelRenderVis(int slot, QImage& target)
{
    if (!IsValidSlot(slot))
        return false;
    VisInstance* vis = Find(Channels[slot].VisHandle);
    if (!vis)
        return false;
    std::array<float, FftBins> fft{};
    std::array<std::int16_t, WaveFrames * 2> samples{};
    std::array<float, WaveFrames * 2> wave{};
    // BassDataFft1024 yields 512 float bins; on an error the spectrum is drawn as silence.
    if (ChannelGetData(slot, fft.data(), BassDataFft1024) < 0)
        fft.fill(0.0f);
    // Asks for sizeof(samples) = 2048 bytes of 16-bit stereo. got counts bytes, so 2048 gives 1024
    // values, each divided by 32768 into -1..1; values not delivered stay 0.
    const std::int32_t got = ChannelGetData(slot, samples.data(), sizeof(samples));
    for (std::size_t i = 0; got > 0 && i < std::size_t(got) / sizeof(std::int16_t); ++i)
        wave[i] = samples[i] / 32768.0f;
    const VisSettings& settings = Settings();
    const zelmar_vis_frame frame{fft.data(),       FftBins,          wave.data(), WaveFrames, settings.fftSensitivity,
                                 settings.fftZoom, settings.waveZoom};
    // The image is remade only when its size or format differs, so a reused target is drawn into
    // directly. The plug-in writes 32-bit pixels row by row at the image's bytesPerLine stride.
    if (target.size() != QSize(vis->width, vis->height) || target.format() != QImage::Format_RGB32)
        target = QImage(vis->width, vis->height, QImage::Format_RGB32);
    vis->api->vis_render(vis->state, &frame, reinterpret_cast<std::uint32_t*>(target.bits()),
                         static_cast<std::uint32_t>(vis->width), static_cast<std::uint32_t>(vis->height),
                         static_cast<std::uint32_t>(target.bytesPerLine()));
    return true;
}

bool ChannelFreeVis(int slot)
{
    // An invalid slot counts as already free.
    if (!IsValidSlot(slot))
        return true;
    VisHandle& handle = Channels[slot].VisHandle;
    if (VisInstance* vis = Find(handle)) {
        // The plug-in frees its state before the entry is erased, so the handle is never found
        // again.
        vis->api->vis_destroy(vis->state);
        Instances().erase(handle);
    }
    handle = 0;
    return true;
}

void VisClicked(VisHandle handle, int x, int y)
{
    if (VisInstance* vis = Find(handle); vis && vis->api->vis_clicked)
        vis->api->vis_clicked(vis->state, x, y);
}

void VisResize(VisHandle handle, int width, int height)
{
    VisInstance* vis = Find(handle);
    if (!vis)
        return;
    vis->width = std::max(width, 1);
    vis->height = std::max(height, 1);
    // The resize callback is optional; without it, only the size of the next rendered image
    // changes.
    if (vis->api->vis_resize)
        vis->api->vis_resize(vis->state, static_cast<std::uint32_t>(vis->width),
                             static_cast<std::uint32_t>(vis->height));
}

void SetVisFFTSensitivity(int value)
{
    // Stored without range checks; the next frame of every visualisation reads it.
    Settings().fftSensitivity = value;
}

void SetVisFFTZoom(int value)
{
    Settings().fftZoom = value;
}

void SetVisWaveZoom(int value)
{
    Settings().waveZoom = value;
}
