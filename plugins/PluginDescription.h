#pragma once

// The descriptions the program's own plug-ins hand out from their entry point: one per kind, with the operations of
// the other kind left empty.

#include "core/audio/PluginApi.h"

// Version, size, kind and the texts every listing shows; no operations yet.
constexpr zelmar_plugin PluginHeader(uint32_t kind, const char* name, const char* description)
{
    zelmar_plugin plugin{};
    plugin.version = ZELMAR_PLUGIN_VERSION;
    plugin.size = sizeof(zelmar_plugin);
    plugin.kind = kind;
    plugin.name = name;
    plugin.description = description;
    return plugin;
}

constexpr zelmar_plugin DspPluginDescription(
    const char* name, const char* description, decltype(zelmar_plugin::dsp_create) create,
    decltype(zelmar_plugin::dsp_start) start, decltype(zelmar_plugin::dsp_set_title) setTitle,
    decltype(zelmar_plugin::dsp_process) process, decltype(zelmar_plugin::dsp_status) status,
    decltype(zelmar_plugin::dsp_configure) configure, decltype(zelmar_plugin::dsp_destroy) destroy,
    decltype(zelmar_plugin::dsp_set_on_air) setOnAir = nullptr)
{
    zelmar_plugin plugin = PluginHeader(ZELMAR_PLUGIN_DSP, name, description);
    plugin.dsp_create = create;
    plugin.dsp_start = start;
    plugin.dsp_set_title = setTitle;
    plugin.dsp_process = process;
    plugin.dsp_status = status;
    plugin.dsp_configure = configure;
    plugin.dsp_destroy = destroy;
    plugin.dsp_set_on_air = setOnAir;
    return plugin;
}

constexpr zelmar_plugin VisPluginDescription(const char* name, const char* description,
                                             decltype(zelmar_plugin::vis_create) create,
                                             decltype(zelmar_plugin::vis_render) render,
                                             decltype(zelmar_plugin::vis_clicked) clicked,
                                             decltype(zelmar_plugin::vis_resize) resize,
                                             decltype(zelmar_plugin::vis_destroy) destroy)
{
    zelmar_plugin plugin = PluginHeader(ZELMAR_PLUGIN_VIS, name, description);
    plugin.vis_create = create;
    plugin.vis_render = render;
    plugin.vis_clicked = clicked;
    plugin.vis_resize = resize;
    plugin.vis_destroy = destroy;
    return plugin;
}

// The entry point the program looks for, handing out a plug-in's description.
#define ZELMAR_PLUGIN_EXPORT(description)                                                     \
    extern "C" __attribute__((visibility("default"))) const zelmar_plugin* zelmar_plugin_v1() \
    {                                                                                         \
        return &(description);                                                                \
    }
