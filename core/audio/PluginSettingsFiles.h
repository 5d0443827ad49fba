#pragma once

#include "core/IniFile.h"

#include <QString>
#include <map>
#include <memory>

// The plug-ins' settings files, as the plug-ins write them through the program, one value at a time. A value is saved
// with its file at once. When the file cannot be saved (a full disk), the program keeps the file's new text, so the
// operator's change is not lost: the plug-in reads back what it wrote, the file's next save takes the change along,
// and the program's end saves it again and names the file when it still cannot.
//
// Thread: main thread.
class PluginSettingsFiles {
public:
    // Never freed: a save at the very end of the process would come after the end's report had named a file as
    // not saved.
    static PluginSettingsFiles& Instance();

    QString Read(const QString& file, const QString& section, const QString& key, const QString& fallback) const;
    // False when the file could not be saved; the value is kept all the same.
    bool Write(const QString& file, const QString& section, const QString& key, const QString& value);
    // Why the values kept for the file could not be saved; empty when none are kept.
    QString WhyUnsaved(const QString& file) const;
    // At the program's end: every file with kept values is saved again, and each that still cannot be is reported
    // (ReportFailedSave) and keeps its values, for an end the operator calls off.
    void SaveKept();

private:
    PluginSettingsFiles() = default;

    std::map<QString, std::unique_ptr<IniFile>> kept_; // by the file's path as the plug-in names it
};
