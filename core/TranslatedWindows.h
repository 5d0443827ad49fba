#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class TLanguage;

// The places of the windows that "Set language" translates, in the order they
// are translated. Every other window reads the language file at its own first
// show.
enum class TranslationOrder {
    Settings,
    Channel1,
    Channel2,
    Channel3,
    Clock,
    WindowsBar,
    Folders,
    Combinations,
    SearchFiles,
    FontsColors,
    Scheduler,
    ProgramEditor,
    ProgramWarning,
};

// The windows that take a new language at once when the operator sets one.
// Each window joins by adding its translation component (and, where its texts
// need more than the component's pass, a step run after it) at its place; a
// window that goes leaves by itself. Main thread only.
class TranslatedWindows {
public:
    // A later window at the same place takes the earlier one's.
    void Add(TranslationOrder place, TLanguage* language, std::function<void()> afterTranslation = {});
    // Points every window's component at the language file and translates the
    // windows in their order; Qt's own dialogs take the language too.
    void TranslateAll(const QString& languageFile) const;
    // The components of the windows there are, in their order.
    std::vector<TLanguage*> Languages() const;

private:
    struct Entry {
        TranslationOrder place;
        QPointer<TLanguage> language;
        std::function<void()> afterTranslation;
    };
    std::vector<Entry> entries_; // kept in their order
};
