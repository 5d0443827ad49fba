#pragma once

#include <QString>
#include <utility>

// Makes a component of a window under its name, so the language files' keys
// "Window.Component.Property" find it.
template <typename W, typename... Args>
W* Named(const QString& name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(name);
    return w;
}
