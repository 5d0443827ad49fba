#pragma once

#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <initializer_list>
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

// The language keys of the captions of a window's components:
// "Window.Component.Caption" for each, in order.
inline QStringList CaptionProperties(const QString& window, std::initializer_list<const char*> components)
{
    QStringList properties;
    for (const char* component : components)
        properties << window + QLatin1Char('.') + QLatin1String(component) + QStringLiteral(".Caption");
    return properties;
}

// A dialog's row of buttons, at its right end.
inline QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

// A check box on a window of another background than the style's: its caption
// takes the colour, while its square keeps the style's light fill and dark
// tick, so it reads ticked or not on any background. (A style sheet's colour
// or background would paint the square's fill or the tick as well.)
inline void SetCaptionColour(QCheckBox* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, colour);
    box->setPalette(palette);
}
