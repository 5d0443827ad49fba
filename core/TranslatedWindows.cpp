/*
 * Keeps one translation component per place, sorted by place, and takes each through a language
 * change. Windows that were destroyed stay listed but are skipped.
 */
#include "core/TranslatedWindows.h"

#include "core/LogCategories.h"
#include "core/QtOwnTexts.h"
#include "core/uLanguage.h"

#include <algorithm>

void TranslatedWindows::Add(TranslationOrder place, TLanguage* language, std::function<void()> afterTranslation)
{
    // Removing the place's earlier entry first keeps the places unique, so the new window takes
    // that place.
    std::erase_if(entries_, [place](const Entry& e) { return e.place == place; });
    // upper_bound keeps entries_ sorted by TranslationOrder: adding Clock to {Settings, Folders}
    // puts it between the two.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), place,
                                     [](TranslationOrder p, const Entry& e) { return p < e.place; });
    entries_.insert(at, Entry{place, language, std::move(afterTranslation)});
}

void TranslatedWindows::TranslateAll(const QString& languageFile) const
{
    UseQtTextsOf(languageFile);
    for (const Entry& entry : entries_) {
        // The QPointer turns null when its component is destroyed, so a window that went is passed
        // over here.
        if (!entry.language)
            continue;
        entry.language->SetLanguageFile(languageFile);
        // A failure only logs a warning; the loop goes on, and this window's after-step still
        // runs.
        if (!entry.language->Translate() || !entry.language->LastError().isEmpty())
            qCWarning(LogSettings).noquote() << "translating" << entry.language->objectName() << "with" << languageFile
                                             << ":" << entry.language->LastError();
        if (entry.afterTranslation)
            entry.afterTranslation();
    }
}

std::vector<TLanguage*> TranslatedWindows::Languages() const
{
    std::vector<TLanguage*> languages;
    for (const Entry& entry : entries_)
        if (entry.language)
            languages.push_back(entry.language);
    return languages;
}
