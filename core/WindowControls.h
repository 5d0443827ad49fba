#pragma once

#include <QString>
#include <utility>

// What every window does with its controls: makes each under its component
// name (the objectName that language keys "Window.Component.Property" and
// tests find it by), and sets it from the program's state without it looking
// like the operator's change.

// A new control of type W, made with args and named name.
template <typename W, typename... Args>
W* Named(const QString& name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(name);
    return w;
}

// Runs set(w) with w's signals blocked, so the change handlers that pass an
// operator's edit on do not see it; only the value shows.
template <typename W, typename F>
void Quietly(W* w, F set)
{
    const bool was = w->blockSignals(true);
    set(w);
    w->blockSignals(was);
}
