#include "core/CaptionProperties.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>

namespace {

bool HasCaption(const QObject* o)
{
    // A button that shows only a picture (a check box beside its own label) has no caption.
    if (const auto* button = qobject_cast<const QAbstractButton*>(o))
        return !button->text().isEmpty();
    return qobject_cast<const QLabel*>(o) || qobject_cast<const QGroupBox*>(o) || qobject_cast<const QAction*>(o)
           || qobject_cast<const QMenu*>(o)
           || o->objectName().startsWith(QLatin1String("TS")); // a page: its tab's text
}

} // namespace

QStringList CaptionProperties(const QObject* window, const QString& windowName)
{
    QStringList lines;
    auto add = [&](const QObject* o, const char* property) {
        lines << windowName + QLatin1Char('.') + o->objectName() + QLatin1Char('.') + QLatin1String(property);
    };
    for (const QObject* o : window->findChildren<QObject*>()) {
        // Qt's own parts of tab bars and menu bars are no components of the window.
        if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_"))
            || qobject_cast<const QTabBar*>(o->parent()))
            continue;
        if (HasCaption(o))
            add(o, "Caption");
        if (o->metaObject()->indexOfProperty("items") >= 0)
            add(o, "Items");
    }
    return lines;
}
