#pragma once

#include <QString>
#include <QStringList>

class QObject;

// The translatable texts of a window, in the form the language files key them
// ("Window.Component.Caption"): the caption of every named button with a text, label,
// group box, menu, menu item and page (a component named "TS..."), and the
// items of every named component that offers an "items" property.
QStringList CaptionProperties(const QObject* window, const QString& windowName);
