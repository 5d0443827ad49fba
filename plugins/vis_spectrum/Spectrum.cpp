// A visualisation of the program's own: a spectrum of falling bars across the whole picture.
#include "plugins/PluginDescription.h"
#include "plugins/VisCanvas.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Spectrum {
    std::uint32_t colour = 0;
    std::vector<float> levels; // per column, 0..1, falling
};

void* Create(const zelmar_plugin_host* host, const char* configFile, uint32_t width, uint32_t)
{
    auto* spectrum = new Spectrum;
    spectrum->colour = vis::ReadColour(host, configFile, "Spectrum", 0x30C0FF);
    spectrum->levels.assign(width, 0.0f);
    return spectrum;
}

// Columns spread the bins over the width, the low ones wider; zoom shows only the lower part of the spectrum.
void Render(void* state, const zelmar_vis_frame* frame, uint32_t* pixels, uint32_t width, uint32_t height,
            uint32_t stride)
{
    auto* spectrum = static_cast<Spectrum*>(state);
    const vis::Canvas canvas{pixels, width, height, stride};
    canvas.Fill(0xFF000000u);
    if (!frame || !frame->fft || frame->fft_bins == 0 || width == 0)
        return;
    // Keeps one level per column even when the width changed without a Resize call; new columns
    // start at 0.
    spectrum->levels.resize(width, 0.0f);
    // fft_zoom 0..3 halves the shown bins at each step: 512 bins at zoom 1 show the lowest 256.
    const double shownBins = static_cast<double>(frame->fft_bins) / (1 << std::clamp(frame->fft_zoom, 0, 3));
    const float gain = 2.0f * static_cast<float>(std::clamp(frame->fft_sensitivity, 1, 10));
    for (uint32_t x = 0; x < width; ++x) {
        const double position = static_cast<double>(x) / width;
        // Squaring the position gives the low bins more columns, and the 1 + skips bin 0: at x =
        // width/2 with 256 shown bins, the bin is 1 + 63 = 64.
        const auto bin =
            std::min<uint32_t>(frame->fft_bins - 1, 1 + static_cast<uint32_t>(position * position * (shownBins - 1)));
        // With sensitivity 5 the gain is 10, so a magnitude of 0.16 gives sqrt 0.4 × 10 / 4 = 1.0,
        // full height.
        const float level = std::min(1.0f, std::sqrt(std::fabs(frame->fft[bin])) * gain / 4.0f);
        float& shown = spectrum->levels[x];
        // A bar jumps up at once but falls by 0.03 per picture, about 34 pictures from full to
        // empty.
        shown = level >= shown ? level : std::max(0.0f, shown - 0.03f);
        // Height 100 and level 0.5 put the top at 99 - 49 = 50.
        const int top = static_cast<int>(height) - 1 - static_cast<int>(shown * static_cast<float>(height - 1));
        canvas.VerticalLine(static_cast<int>(x), top, static_cast<int>(height) - 1, spectrum->colour);
    }
}

void Resize(void* state, uint32_t width, uint32_t)
{
    // A new width starts every column at 0.
    static_cast<Spectrum*>(state)->levels.assign(width, 0.0f);
}

void Clicked(void* state, int, int)
{
    // A click lets the bars fall at once.
    auto* spectrum = static_cast<Spectrum*>(state);
    std::fill(spectrum->levels.begin(), spectrum->levels.end(), 0.0f);
}

void Destroy(void* state)
{
    delete static_cast<Spectrum*>(state);
}

const zelmar_plugin Description =
    VisPluginDescription("Spectrum", "Falling bars of the sound's spectrum, low notes on the left.", Create, Render,
                         Clicked, Resize, Destroy);

} // namespace

ZELMAR_PLUGIN_EXPORT(Description)
