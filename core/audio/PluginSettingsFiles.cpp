/*
 * Holds in memory only the plug-in settings files whose last save failed, keyed by the path the
 * plug-in gives. Write loads a missing file into kept_, sets the value and saves; a good save
 * drops the file again, so kept_ holds just unsaved files. Read prefers a kept file, so unsaved
 * changes read back, and otherwise reads the file itself.
 */
#include "core/audio/PluginSettingsFiles.h"

#include "core/FailedSaves.h"
#include "core/LogCategories.h"

PluginSettingsFiles& PluginSettingsFiles::Instance()
{
    static PluginSettingsFiles* files = new PluginSettingsFiles;
    return *files;
}

QString PluginSettingsFiles::Read(const QString& file, const QString& section, const QString& key,
                                  const QString& fallback) const
{
    const auto found = kept_.find(file);
    if (found != kept_.end())
        return found->second->ReadString(section, key, fallback);
    return IniFile(file).ReadString(section, key, fallback);
}

bool PluginSettingsFiles::Write(const QString& file, const QString& section, const QString& key, const QString& value)
{
    auto found = kept_.find(file);
    if (found == kept_.end())
        found = kept_.emplace(file, std::make_unique<IniFile>(file)).first;
    IniFile& ini = *found->second;
    ini.WriteString(section, key, value);
    if (ini.UpdateFile()) {
        kept_.erase(found);
        return true;
    }
    qCWarning(LogSettings) << "Plug-in settings not saved:" << ini.LastError();
    return false;
}

QString PluginSettingsFiles::WhyUnsaved(const QString& file) const
{
    const auto found = kept_.find(file);
    return found == kept_.end() ? QString() : found->second->LastError();
}

void PluginSettingsFiles::SaveKept()
{
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->second->UpdateFile()) {
            // erase returns the next element, so the loop goes on without a stale iterator; a file
            // that fails stays for a later call.
            it = kept_.erase(it);
            continue;
        }
        ReportFailedSave(it->first, it->second->LastError());
        ++it;
    }
}
