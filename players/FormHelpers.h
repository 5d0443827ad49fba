#pragma once

#include <QString>
#include <utility>

class QWidget;

// A widget made with its component name as objectName, so language files and tests find it by that name.
template <typename W, typename... Args>
W* Named(const QString& name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(name);
    return w;
}

// Sets a control's value without running its change handler.
template <typename W, typename F>
void Quietly(W* w, F set)
{
    const bool was = w->blockSignals(true);
    set(w);
    w->blockSignals(was);
}

// Puts the window in the middle of the screen it is on (the primary one before it is shown).
void CentreOnScreen(QWidget* form);
