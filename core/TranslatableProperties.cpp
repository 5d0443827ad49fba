/*
 * Reads and writes the text-like properties of widgets and actions by a name matched without
 * regard to case. Five names (Caption, Hint, Text, Items, Lines) go through the functions in
 * kMappings, which pick the right Qt call for each class; any other name falls back to a declared
 * Qt property of string, string-list or integer type. Multi-line values are read as one string
 * joined with '\n' and written from a list of lines.
 */
#include "core/TranslatableProperties.h"

#include "core/IniFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <limits>

namespace {

// A page of a tab widget sits in the tab widget's internal stack; its caption is the tab's text.
QTabWidget* TabWidgetOf(const QWidget* page)
{
    // Both casts give null on a missing or foreign parent, so any widget outside a tab widget's
    // stack yields null.
    const auto* stack = qobject_cast<const QStackedWidget*>(page->parentWidget());
    if (!stack)
        return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
    // The index check rejects a widget that sits in the stack without being one of the tabs.
    if (!tabs || tabs->indexOf(const_cast<QWidget*>(page)) < 0)
        return nullptr;
    return tabs;
}

QString ReadCaption(const QObject* o)
{
    // QMenu and QGroupBox are widgets, so their titles must be checked before the generic window
    // title at the end.
    if (const auto* a = qobject_cast<const QAction*>(o))
        return a->text();
    if (const auto* m = qobject_cast<const QMenu*>(o))
        return m->title();
    if (const auto* g = qobject_cast<const QGroupBox*>(o))
        return g->title();
    if (const auto* b = qobject_cast<const QAbstractButton*>(o))
        return b->text();
    if (const auto* l = qobject_cast<const QLabel*>(o))
        return l->text();
    const auto* w = qobject_cast<const QWidget*>(o);
    if (!w)
        return {};
    if (const QTabWidget* tabs = TabWidgetOf(w))
        return tabs->tabText(tabs->indexOf(const_cast<QWidget*>(w)));
    return w->windowTitle();
}

// Mirrors ReadCaption class by class, so a caption read and written back lands in the same place;
// any widget accepts one, so only a non-widget other than QAction gives false. The unused list
// keeps the table's signature.
bool WriteCaption(QObject* o, const QString& v, const QStringList&)
{
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setText(v);
        return true;
    }
    if (auto* m = qobject_cast<QMenu*>(o)) {
        m->setTitle(v);
        return true;
    }
    if (auto* g = qobject_cast<QGroupBox*>(o)) {
        g->setTitle(v);
        return true;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setText(v);
        return true;
    }
    if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setText(v);
        return true;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w)
        return false;
    if (QTabWidget* tabs = TabWidgetOf(w)) {
        tabs->setTabText(tabs->indexOf(w), v);
        return true;
    }
    w->setWindowTitle(v);
    return true;
}

QString ReadHint(const QObject* o)
{
    if (const auto* a = qobject_cast<const QAction*>(o))
        return a->toolTip();
    if (const auto* w = qobject_cast<const QWidget*>(o))
        return w->toolTip();
    return {};
}

bool WriteHint(QObject* o, const QString& v, const QStringList&)
{
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setToolTip(v);
        return true;
    }
    if (auto* w = qobject_cast<QWidget*>(o)) {
        w->setToolTip(v);
        return true;
    }
    return false;
}

QString ReadText(const QObject* o)
{
    // QPlainTextEdit does not derive from QTextEdit, so each is cast separately.
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(o))
        return e->toPlainText();
    if (const auto* e = qobject_cast<const QTextEdit*>(o))
        return e->toPlainText();
    // Other classes use a "text" property; without one the invalid variant gives an empty string.
    return o->property("text").toString();
}

bool WriteText(QObject* o, const QString& v, const QStringList&)
{
    if (auto* e = qobject_cast<QPlainTextEdit*>(o)) {
        e->setPlainText(v);
        return true;
    }
    if (auto* e = qobject_cast<QTextEdit*>(o)) {
        e->setPlainText(v);
        return true;
    }
    // Only a declared, writable property is written, so setProperty never adds a dynamic "text"
    // property to an object that lacks one.
    const int index = o->metaObject()->indexOfProperty("text");
    if (index < 0 || !o->metaObject()->property(index).isWritable())
        return false;
    return o->setProperty("text", v);
}

QStringList ComboItems(const QComboBox* c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

QStringList ListItems(const QListWidget* l)
{
    QStringList items;
    for (int i = 0; i < l->count(); ++i)
        items << l->item(i)->text();
    return items;
}

QString ReadItems(const QObject* o)
{
    // Item texts are joined with '\n': a combo box holding "A" and "B" reads as "A\nB".
    if (const auto* c = qobject_cast<const QComboBox*>(o))
        return ComboItems(c).join(QLatin1Char('\n'));
    if (const auto* l = qobject_cast<const QListWidget*>(o))
        return ListItems(l).join(QLatin1Char('\n'));
    return o->property("items").toStringList().join(QLatin1Char('\n'));
}

// Items keep their place, data and the selection: a translation renames them.
// Extra lines are added and missing ones removed from the end.
void RenameComboItems(QComboBox* c, const QStringList& lines)
{
    // Saved before renaming, since removing trailing items can move the selection; it is restored
    // only when that index still exists, else left to the combo box.
    const int current = c->currentIndex();
    for (int i = 0; i < lines.size(); ++i) {
        if (i < c->count())
            c->setItemText(i, lines[i]);
        else
            c->addItem(lines[i]);
    }
    while (c->count() > lines.size())
        c->removeItem(c->count() - 1);
    if (current >= 0 && current < c->count())
        c->setCurrentIndex(current);
}

void RenameListItems(QListWidget* l, const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (i < l->count())
            l->item(i)->setText(lines[i]);
        else
            l->addItem(lines[i]);
    }
    while (l->count() > lines.size())
        delete l->takeItem(l->count() - 1);
}

// Items are written from the split lines alone; the joined value is ignored.
bool WriteItems(QObject* o, const QString&, const QStringList& lines)
{
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        RenameComboItems(c, lines);
        return true;
    }
    if (auto* l = qobject_cast<QListWidget*>(o)) {
        RenameListItems(l, lines);
        return true;
    }
    const int index = o->metaObject()->indexOfProperty("items");
    if (index < 0 || !o->metaObject()->property(index).isWritable())
        return false;
    return o->setProperty("items", lines);
}

QString ReadLines(const QObject* o)
{
    return ReadText(o);
}

bool WriteLines(QObject* o, const QString&, const QStringList& lines)
{
    // Only text editors take Lines, receiving them joined with '\n'; for any other object the
    // write fails and the caller reports NoSuchProperty.
    if (!qobject_cast<QPlainTextEdit*>(o) && !qobject_cast<QTextEdit*>(o))
        return false;
    return WriteText(o, lines.join(QLatin1Char('\n')), {});
}

// One translatable name with its read function and a write function that receives both the whole
// value and its lines.
struct PropertyMapping {
    const char* name;
    QString (*read)(const QObject*);
    bool (*write)(QObject*, const QString& value, const QStringList& lines);
};

// The one table of translatable property names and how each reaches Qt.
constexpr PropertyMapping kMappings[] = {
    {"Caption", ReadCaption, WriteCaption}, {"Hint", ReadHint, WriteHint},    {"Text", ReadText, WriteText},
    {"Items", ReadItems, WriteItems},       {"Lines", ReadLines, WriteLines},
};

const PropertyMapping* FindMapping(const QString& name)
{
    // A mapped name shadows a Qt property of the same name: "text" always goes through WriteText,
    // whatever the object declares.
    for (const PropertyMapping& m : kMappings)
        if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

int FindQtProperty(const QObject* o, const QString& name)
{
    const QMetaObject* meta = o->metaObject();
    // The loop covers inherited properties as well, and the first case-insensitive match wins.
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (name.compare(QLatin1String(meta->property(i).name()), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool IsIntegerType(int typeId)
{
    return typeId == QMetaType::Int || typeId == QMetaType::UInt || typeId == QMetaType::LongLong
           || typeId == QMetaType::ULongLong || typeId == QMetaType::Long || typeId == QMetaType::Short;
}

PropertyApplyResult WriteQtProperty(QObject* o, const QMetaProperty& p, const QString& value, const QStringList& lines)
{
    // Read-only properties and unsupported types count as no such property; only integer text that
    // fails to parse or to fit gives BadValue.
    if (!p.isWritable())
        return PropertyApplyResult::NoSuchProperty;
    const int type = p.metaType().id();
    if (type == QMetaType::QString)
        return p.write(o, value) ? PropertyApplyResult::Applied : PropertyApplyResult::NoSuchProperty;
    if (type == QMetaType::QStringList)
        return p.write(o, lines) ? PropertyApplyResult::Applied : PropertyApplyResult::NoSuchProperty;
    if (!IsIntegerType(type))
        return PropertyApplyResult::NoSuchProperty;
    qint64 number = 0;
    if (!ParseIniInteger(value, number))
        return PropertyApplyResult::BadValue;
    // Only int gets a range check here: "3000000000" parses but exceeds an int's maximum and is
    // rejected; other integer types rely on the result of QMetaProperty::write.
    if (type == QMetaType::Int
        && (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()))
        return PropertyApplyResult::BadValue;
    return p.write(o, QVariant(number)) ? PropertyApplyResult::Applied : PropertyApplyResult::BadValue;
}

} // namespace

QString ReadTranslatableProperty(const QObject* object, const QString& propertyName)
{
    // A null object, an unknown name or a property that is neither a string nor a string list
    // reads as empty.
    if (!object)
        return {};
    if (const PropertyMapping* m = FindMapping(propertyName))
        return m->read(object);
    const int index = FindQtProperty(object, propertyName);
    if (index < 0)
        return {};
    const QMetaProperty p = object->metaObject()->property(index);
    const int type = p.metaType().id();
    if (type == QMetaType::QStringList)
        return p.read(object).toStringList().join(QLatin1Char('\n'));
    if (type == QMetaType::QString)
        return p.read(object).toString();
    return {};
}

PropertyApplyResult ApplyTranslatableProperty(QObject* object, const QString& propertyName, const QString& value,
                                              const QStringList& lines)
{
    if (!object)
        return PropertyApplyResult::NoSuchProperty;
    if (const PropertyMapping* m = FindMapping(propertyName))
        return m->write(object, value, lines) ? PropertyApplyResult::Applied : PropertyApplyResult::NoSuchProperty;
    const int index = FindQtProperty(object, propertyName);
    if (index < 0)
        return PropertyApplyResult::NoSuchProperty;
    return WriteQtProperty(object, object->metaObject()->property(index), value, lines);
}
