// A visualisation of the program's own: the wave of both sides, left above and right below.
#include "plugins/PluginDescription.h"
#include "plugins/VisCanvas.h"

#include <cmath>

namespace {

struct Oscilloscope {
    std::uint32_t colour = 0;
};

void* Create(const zelmar_plugin_host* host, const char* configFile, uint32_t, uint32_t)
{
    auto* scope = new Oscilloscope;
    scope->colour = vis::ReadColour(host, configFile, "Oscilloscope", 0x40FF40);
    return scope;
}

void Render(void* state, const zelmar_vis_frame* frame, uint32_t* pixels, uint32_t width, uint32_t height,
            uint32_t stride)
{
    const auto* scope = static_cast<Oscilloscope*>(state);
    const vis::Canvas canvas{pixels, width, height, stride};
    canvas.Fill(0xFF000000u);
    if (!frame || !frame->wave || frame->wave_frames == 0 || width == 0 || height < 2)
        return;
    // wave_zoom is held to 0..4, so the wave is magnified 1 to 16 times, and samples then clip at
    // ±1.
    const float zoom = static_cast<float>(1 << std::clamp(frame->wave_zoom, 0, 4));
    const int half = static_cast<int>(height) / 2;
    for (int side = 0; side < 2; ++side) {
        // Each side gets its own half: with height 200, half is 100 and the centres lie at 50 and
        // 150.
        const int centre = side == 0 ? half / 2 : half + half / 2;
        int previous = centre;
        for (uint32_t x = 0; x < width; ++x) {
            // Columns map evenly onto frames and stay below wave_frames: with width 400 and 1024
            // frames, x 399 takes frame 1021.
            const uint32_t k = static_cast<uint32_t>(static_cast<std::uint64_t>(x) * frame->wave_frames / width);
            // The wave is interleaved, left then right for each frame.
            const float sample = std::clamp(frame->wave[k * 2 + static_cast<uint32_t>(side)] * zoom, -1.0f, 1.0f);
            // A full sample reaches half/2 - 1 pixels from the centre, 49 for height 200, so the
            // two lanes never touch.
            const int y = centre - static_cast<int>(sample * static_cast<float>(half / 2 - 1));
            // Each column joins the previous y to this one, so steep jumps stay one unbroken
            // trace; the first column draws a single point.
            canvas.VerticalLine(static_cast<int>(x), x == 0 ? y : previous, y, scope->colour);
            previous = y;
        }
    }
}

void Resize(void*, uint32_t, uint32_t)
{}
void Clicked(void*, int, int)
{}

void Destroy(void* state)
{
    delete static_cast<Oscilloscope*>(state);
}

const zelmar_plugin Description =
    VisPluginDescription("Oscilloscope", "The wave of the sound: the left side above, the right side below.", Create,
                         Render, Clicked, Resize, Destroy);

} // namespace

ZELMAR_PLUGIN_EXPORT(Description)
