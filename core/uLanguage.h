#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// The languages the settings offer, and the one used when none is set.
// A language's file is the program folder's "<language>.lng".
extern const QStringList LanguageNames;
extern const QString DefaultLanguage;

// The locale whose day and month names, date forms and first weekday go with
// a language's texts (the language's name, or its file's path); the default
// locale for a language the program does not know.
QLocale LanguageLocale(const QString& language);

// The path of a language's file in the program folder.
QString LanguageFilePath(const QString& language);
// The offered languages whose file is in the program folder, in the offered order.
QStringList InstalledLanguages();
// The file of the language the settings chose (the default language until they chose one).
QString LanguageFileInUse();

class TLanguage;
// What a window's first show does with its language: the file of the
// language the settings chose (the default one when none is chosen), and a
// translation pass.
void TranslateWithProgramLanguage(TLanguage& language);

// Splits a list-valued translation at the separator: every piece before a
// separator is trimmed and kept even when empty; the text after the last
// separator is kept only when it is not empty after trimming. With an empty
// separator the whole trimmed value is one line.
QStringList SplitTranslationList(const QString& value, const QString& separator);

// The translation component each window owns. It rewrites the window's
// captions, hints and item lists from a language file (an INI file):
//   [translations]  Window.Component.Property=text
//                   (components are found by objectName, without regard to
//                   case; list properties take their lines separated by the
//                   Separator, "," in every window of the program)
//   [Messages]      message=text  (the key is the English message itself)
// A missing file, section or key is no error: the window keeps its built-in
// texts and a missing message shows its English key.
class TLanguage : public QObject {
    Q_OBJECT
public:
    // (Sender, Component, PropertyName, OldValue, NewValue): called before each
    // property is set; the handler may change NewValue.
    using TLanguageNotifyEvent = std::function<void(TLanguage*, QObject*, const QString&, const QString&, QString&)>;
    using TNotifyEvent = std::function<void(TLanguage*)>;

    explicit TLanguage(QObject* owner = nullptr);

    // Setting it reads nothing: the file is read by the next Translate or MessageText.
    QString LanguageFile() const { return languageFile_; }
    void SetLanguageFile(const QString& fileName) { languageFile_ = fileName; }

    // One dotted path per translatable property, e.g. "FCombinations.PMCopy.Caption";
    // blank lines are allowed and skipped.
    const QStringList& Properties() const { return properties_; }
    void SetProperties(const QStringList& lines) { properties_ = lines; }

    // A blank separator is stored as ","; until set the separator is empty.
    QString Separator() const { return separator_; }
    void SetSeparator(const QString& separator);

    TNotifyEvent OnBeforeTranslation;
    TNotifyEvent OnAfterTranslation;
    TLanguageNotifyEvent OnTranslate;

    // One translation pass over Properties. A line whose value cannot be applied
    // (a non-numeric text for an integer property) is skipped and named in
    // LastError(); the other lines are still applied. False when the language
    // file is missing, unreadable or not a text file (LastError() says which);
    // the windows then keep the texts they have.
    bool Translate();

    // The [Messages] text for Id, read afresh from the file at every call so a
    // changed file shows at once; Id itself when the file or key is missing.
    QString MessageText(const QString& id) const;

    // What went wrong in the last Translate; empty after a clean pass.
    const QString& LastError() const { return lastError_; }

private:
    void ApplyTranslation(const QString& path, const QString& value);
    QObject* FindWindow(const QString& name) const;

    QString languageFile_;
    QStringList properties_;
    QString separator_;
    QString lastError_;
};

// A window's first show: the language component takes the file of the
// configured language (the default language while none is set) and translates.
void TranslateInConfiguredLanguage(TLanguage& language);
