#pragma once

#include <QString>
#include <QStringList>

class QObject;

// The properties a language file may set, by the names the language files use
// ("Caption", "Hint", "Text", "Items", "Lines", "Title"), mapped onto the Qt
// widgets that show them. A name outside the table falls back to the object's
// own Qt property of that name (compared without regard to case), so a widget
// of the program can offer more translatable properties by declaring them.

enum class PropertyApplyResult {
    Applied,
    NoSuchProperty, // the object shows no property of that name: nothing changed
    BadValue,       // an integer property was given a text that is no integer
};

// The property's current text (list properties joined by "\n"); empty for a
// property that holds no text.
QString ReadTranslatableProperty(const QObject* object, const QString& propertyName);

// Sets a text property to value, or a list property to the lines already split
// from the language file's value.
PropertyApplyResult ApplyTranslatableProperty(QObject* object, const QString& propertyName, const QString& value,
                                              const QStringList& lines);
