/*
 * Maps a language name to its locale and to its file in the program folder, and runs TLanguage's
 * translation pass over a window's components. Translate opens the language file and turns it away
 * when it is missing, unreadable or holds NUL bytes. It then reads one value per property path
 * from the translations section and hands it to ApplyTranslation. ApplyTranslation resolves the
 * dotted path to a window, then a component, then a property name, lets OnTranslate rewrite the
 * value, and sets it. MessageText opens the file again at every call and falls back to the message
 * id itself.
 */
#include "core/uLanguage.h"

#include "core/uOptions.h"

#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "core/RegularFile.h"
#include "core/TranslatableProperties.h"
#include "core/uOptions.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <memory>

const QStringList LanguageNames = {
    QStringLiteral("bable"),    QStringLiteral("catala"), QStringLiteral("english"),   QStringLiteral("espanol"),
    QStringLiteral("francais"), QStringLiteral("galego"), QStringLiteral("portugues"),
};
const QString DefaultLanguage = QStringLiteral("english");

// Accepts a bare name or a file path: completeBaseName drops folder and extension, so
// "/x/Catala.lng" gives "Catala", which matches "catala" without regard to case and yields
// Catalan, Spain.
QLocale LanguageLocale(const QString& language)
{
    struct Known {
        const char* name;
        QLocale::Language language;
        QLocale::Territory territory;
    };
    static const Known known[] = {
        {"bable", QLocale::Asturian, QLocale::Spain},          {"catala", QLocale::Catalan, QLocale::Spain},
        {"english", QLocale::English, QLocale::UnitedKingdom}, {"espanol", QLocale::Spanish, QLocale::Spain},
        {"francais", QLocale::French, QLocale::France},        {"galego", QLocale::Galician, QLocale::Spain},
        {"portugues", QLocale::Portuguese, QLocale::Portugal},
    };
    const QString name = QFileInfo(language).completeBaseName();
    for (const Known& k : known)
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return QLocale(k.language, k.territory);
    return QLocale();
}

namespace {

const QString kTranslations = QStringLiteral("translations");
const QString kMessages = QStringLiteral("Messages");

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Opens a language file, or says why not. A file holding NUL bytes is not a
// text file: reading it as INI would only find garbage.
std::unique_ptr<IniFile> OpenLanguageFile(const QString& fileName, QString& error)
{
    QFile file;
    const RegularFileOpen opened = OpenRegularFile(fileName, file);
    if (opened == RegularFileOpen::Missing) {
        error = QStringLiteral("Language file not found: ") + fileName;
        return nullptr;
    }
    // Any outcome other than Missing or Opened is reported with the QFile's own error text.
    if (opened != RegularFileOpen::Opened) {
        error = QStringLiteral("Language file can not be read: ") + fileName + QStringLiteral(" (") + file.errorString()
                + QLatin1Char(')');
        return nullptr;
    }
    // The whole file is read only for this check; the IniFile below reads the file again by name.
    if (file.readAll().contains('\0')) {
        error = QStringLiteral("Language file is not a text file: ") + fileName;
        return nullptr;
    }
    return std::make_unique<IniFile>(fileName);
}

// Nearer components first: a window's own button wins over a namesake inside a
// dialog the window happens to own.
QObject* FindOwnedComponent(QObject* owner, const QString& name)
{
    // Breadth-first, one ownership level at a time: the first match at the shallowest depth wins,
    // and within a level children are tried in their own order; nullptr when no descendant
    // matches.
    QList<QObject*> level = owner->children();
    while (!level.isEmpty()) {
        QList<QObject*> next;
        for (QObject* child : std::as_const(level)) {
            if (SameName(child->objectName(), name))
                return child;
            next += child->children();
        }
        level = next;
    }
    return nullptr;
}

} // namespace

QString LanguageFilePath(const QString& language)
{
    // No separator is added here, so the result is AppFolder() followed directly by, for example,
    // "english.lng".
    return AppFolder() + language + QStringLiteral(".lng");
}

QStringList InstalledLanguages()
{
    QStringList installed;
    for (const QString& language : LanguageNames)
        if (QFileInfo(LanguageFilePath(language)).isFile())
            installed << language;
    return installed;
}

QString LanguageFileInUse()
{
    return LanguageFilePath(Options.Language.isEmpty() ? DefaultLanguage : Options.Language);
}

void TranslateWithProgramLanguage(TLanguage& language)
{
    language.SetLanguageFile(LanguageFileInUse());
    language.Translate();
}

QStringList SplitTranslationList(const QString& value, const QString& separator)
{
    // Example with separator ",": "a, ,b," gives "a", then " " trimmed to "", then "b", then an
    // empty remainder that is dropped, so the result is ["a", "", "b"].
    QStringList lines;
    QString rest = value;
    if (!separator.isEmpty()) {
        int at = -1;
        while ((at = rest.indexOf(separator)) >= 0) {
            lines << rest.left(at).trimmed();
            rest.remove(0, at + separator.size());
        }
    }
    rest = rest.trimmed();
    if (!rest.isEmpty())
        lines << rest;
    return lines;
}

TLanguage::TLanguage(QObject* owner) : QObject(owner)
{}

void TLanguage::SetSeparator(const QString& separator)
{
    // Only a blank or whitespace-only separator is replaced; any other is stored untrimmed, so " ;
    // " stays " ; ".
    separator_ = separator.trimmed().isEmpty() ? QStringLiteral(",") : separator;
}

bool TLanguage::Translate()
{
    // Cleared first so LastError describes this pass only; both hooks run even when the file
    // cannot be opened.
    lastError_.clear();
    if (OnBeforeTranslation)
        OnBeforeTranslation(this);
    std::unique_ptr<IniFile> ini = OpenLanguageFile(languageFile_, lastError_);
    if (ini) {
        for (const QString& line : std::as_const(properties_)) {
            if (line.trimmed().isEmpty())
                continue;
            // The untrimmed line is the INI key; a missing key reads as empty, which
            // ApplyTranslation ignores, so the built-in text stays.
            ApplyTranslation(line, ini->ReadString(kTranslations, line, QString()));
        }
    }
    if (OnAfterTranslation)
        OnAfterTranslation(this);
    return ini != nullptr;
}

void TLanguage::ApplyTranslation(const QString& path, const QString& value)
{
    QString rest = path.trimmed();
    if (rest.isEmpty())
        return;
    // Each segment before a dot resolves one level: the first through FindWindow, the rest through
    // FindOwnedComponent; once current is null it stays null. "FCombinations.PMCopy.Caption" gives
    // the window FCombinations, the component PMCopy and the property "Caption". A path without a
    // dot never sets current, so nothing is applied.
    QObject* current = nullptr;
    bool atApplication = true;
    int dot = -1;
    while ((dot = rest.indexOf(QLatin1Char('.'))) >= 0) {
        const QString name = rest.left(dot).trimmed();
        rest = rest.mid(dot + 1).trimmed();
        if (atApplication)
            current = FindWindow(name);
        else if (current)
            current = FindOwnedComponent(current, name);
        atApplication = false;
    }
    if (!current || value.isEmpty())
        return;

    QString newValue = value;
    if (OnTranslate)
        OnTranslate(this, current, rest, ReadTranslatableProperty(current, rest), newValue);
    // The setter receives both the whole text and its lines split at separator_, so list
    // properties need no second read.
    const PropertyApplyResult result =
        ApplyTranslatableProperty(current, rest, newValue, SplitTranslationList(newValue, separator_));
    // Only BadValue is recorded, one line per path; Translate still returns true when the file
    // opened.
    if (result == PropertyApplyResult::BadValue)
        lastError_ +=
            QStringLiteral("Bad value for ") + path.trimmed() + QStringLiteral(": ") + newValue + QLatin1Char('\n');
}

// The search starts at the application, which owns every window: the window
// that owns this component first, then every top-level window.
QObject* TLanguage::FindWindow(const QString& name) const
{
    // Climbs to the root of the owner chain, which is the window when this component is owned by
    // it.
    QObject* own = parent();
    while (own && own->parent())
        own = own->parent();
    if (own && SameName(own->objectName(), name))
        return own;
    // Without a QApplication there are no top-level widgets to search, so only the owner root can
    // match.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (SameName(window->objectName(), name))
            return window;
    return nullptr;
}

QString TLanguage::MessageText(const QString& id) const
{
    QString error;
    std::unique_ptr<IniFile> ini = OpenLanguageFile(languageFile_, error);
    if (!ini)
        return id;
    // The key is trimmed, but the fallback is the untrimmed id.
    return ini->ReadString(kMessages, id.trimmed(), id);
}

void TranslateInConfiguredLanguage(TLanguage& language)
{
    language.SetLanguageFile(LanguageFileInUse());
    language.Translate();
}
