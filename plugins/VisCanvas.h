#pragma once

// What the program's own visualisations share: a plain pixel canvas and their colour from the visualisations'
// settings file (a hexadecimal 0xRRGGBB under the plug-in's section, written there with its default the first
// time).

#include "core/audio/PluginApi.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vis {

struct Canvas {
    std::uint32_t* pixels;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t stride; // bytes

    void Fill(std::uint32_t colour) const
    {
        for (std::uint32_t y = 0; y < height; ++y)
            std::fill_n(Row(y), width, colour);
    }
    std::uint32_t* Row(std::uint32_t y) const
    {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) + y * stride);
    }
    void Set(int x, int y, std::uint32_t colour) const
    {
        if (x >= 0 && y >= 0 && static_cast<std::uint32_t>(x) < width && static_cast<std::uint32_t>(y) < height)
            Row(static_cast<std::uint32_t>(y))[x] = colour;
    }
    void VerticalLine(int x, int from, int to, std::uint32_t colour) const
    {
        if (from > to)
            std::swap(from, to);
        for (int y = from; y <= to; ++y)
            Set(x, y, colour);
    }
};

inline std::uint32_t ReadColour(const zelmar_plugin_host* host, const char* file, const char* section,
                                std::uint32_t fallback)
{
    char text[32];
    char defaultText[32];
    std::snprintf(defaultText, sizeof(defaultText), "0x%06X", fallback & 0xFFFFFFu);
    host->ini_read(file, section, "colour", "", text, sizeof(text));
    if (text[0] == '\0') {
        host->ini_write(file, section, "colour", defaultText);
        return 0xFF000000u | fallback;
    }
    return 0xFF000000u | (static_cast<std::uint32_t>(std::strtoul(text, nullptr, 16)) & 0xFFFFFFu);
}

} // namespace vis
