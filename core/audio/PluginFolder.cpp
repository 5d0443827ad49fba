/*
 * Finds, loads and checks the shared objects of the program's plugins folder, and gives them the
 * host's services. Load and List share one map keyed by canonical path, so Open runs once per file
 * and its entry, usable or not, is reused. Load also checks the kind. For a bad name, a missing
 * file or a wrong kind it returns one static entry that the next refusal overwrites. Open runs a
 * regular-file check before dlopen, then checks the version, size, kind and required operations
 * before it sets api. The host table sends settings reads and writes to PluginSettingsFiles, and
 * sends reports to the log and the message boxes.
 */
#include "core/audio/PluginFolder.h"

#include "core/LogCategories.h"
#include "core/LogEvents.h"
#include "core/MessageBoxes.h"
#include "core/ProgramFolder.h"
#include "core/RegularFile.h"
#include "core/audio/PluginSettingsFiles.h"
#include "core/uLanguage.h"

#include <dlfcn.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace {

// Said over the plug-in's own window, in the program's language, when its settings could not be saved.
const QString SettingsKeptMessage = QStringLiteral(
    "The settings could not be saved in %1 (%2). They stay in use, and the program saves them again when it ends.");

// Copies at most size - 1 bytes of the UTF-8 value and ends them with a zero, yet returns the
// whole value's byte count: a 10-byte value with size 4 writes 3 bytes and a zero and returns 10.
// A null out or a zero size copies nothing and only gives the length.
uint32_t HostIniRead(const char* file, const char* section, const char* key, const char* fallback, char* out,
                     uint32_t size)
{
    // Reads go through PluginSettingsFiles, so a value whose file could not be saved is read back
    // as the plug-in wrote it.
    const QByteArray value = PluginSettingsFiles::Instance()
                                 .Read(QString::fromUtf8(file), QString::fromUtf8(section), QString::fromUtf8(key),
                                       QString::fromUtf8(fallback))
                                 .toUtf8();
    if (out && size > 0) {
        const auto count = std::min<std::size_t>(static_cast<std::size_t>(value.size()), size - 1);
        std::memcpy(out, value.constData(), count);
        out[count] = '\0';
    }
    return static_cast<uint32_t>(value.size());
}

// 1 when the value's file was saved, 0 when not; the value is kept for later reads either way.
int HostIniWrite(const char* file, const char* section, const char* key, const char* value)
{
    return PluginSettingsFiles::Instance().Write(QString::fromUtf8(file), QString::fromUtf8(section),
                                                 QString::fromUtf8(key), QString::fromUtf8(value))
               ? 1
               : 0;
}

void HostLog(const char* text)
{
    qCInfo(LogAudio) << "plug-in:" << text;
}

// The message is taken through the language file in use and names the file with the reason
// PluginSettingsFiles kept for it; the plug-in's window pointer becomes the box's parent.
void HostReportUnsaved(const char* file, void* parent)
{
    const QString path = QString::fromUtf8(file);
    TLanguage language;
    language.SetLanguageFile(LanguageFileInUse());
    ShowError(language.MessageText(SettingsKeptMessage).arg(path, PluginSettingsFiles::Instance().WhyUnsaved(path)),
              static_cast<QWidget*>(parent));
}

// The log takes lines from any thread.
void HostActivityLog(int failure, const char* text)
{
    // Any nonzero failure makes the event a failing one.
    WriteLogLine(LogEvents::PluginReported(failure != 0), QString::fromUtf8(text));
}

// The one table every plug-in receives from Host(); its first field is the interface version the
// program was built with.
const zelmar_plugin_host TheHost{ZELMAR_PLUGIN_VERSION, HostIniRead,    HostIniWrite, HostLog,
                                 HostReportUnsaved,     HostActivityLog};

QString KindName(std::uint32_t kind)
{
    // Any kind other than DSP is named visualisation.
    return kind == ZELMAR_PLUGIN_DSP ? QStringLiteral("DSP") : QStringLiteral("visualisation");
}

// Refuses empty names, names with either slash and the two dot names, so Folder() + name cannot
// spell a path outside the plugins folder.
bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

PluginFolder& PluginFolder::Instance()
{
    // Built on the first call and kept to the end of the run.
    static PluginFolder folder;
    return folder;
}

QString PluginFolder::Folder()
{
    return AppFolder() + QStringLiteral("plugins/");
}

const zelmar_plugin_host* PluginFolder::Host()
{
    return &TheHost;
}

const PluginFolder::Entry& PluginFolder::Load(const QString& fileName, std::uint32_t kind)
{
    // Shared by every refusal: each one overwrites it, so a reference returned earlier now shows
    // the latest refusal.
    static Entry refused;
    if (!IsPlainFileName(fileName)) {
        refused = Entry{fileName, {}, {}, 0, QStringLiteral("not a file name of the plug-in folder"), nullptr};
        return refused;
    }
    const QFileInfo info(Folder() + fileName);
    if (!info.isFile()) {
        refused = Entry{fileName, {}, {}, 0, QStringLiteral("no such file"), nullptr};
        return refused;
    }
    // Keyed by canonical path, so two names that lead to one file, such as a link and its target,
    // share one load.
    const QString key = info.canonicalFilePath();
    auto found = entries_.find(key);
    if (found == entries_.end())
        found = entries_.emplace(key, Open(fileName)).first;
    // A usable plug-in of another kind is refused through a copy whose api is cleared, while the
    // kept entry stays usable for a Load of its own kind; an unusable entry is returned as it is,
    // with its own error.
    if (found->second.api && found->second.kind != kind) {
        refused = found->second;
        refused.api = nullptr;
        refused.error = QStringLiteral("a %1 plug-in, not a %2 one").arg(KindName(found->second.kind), KindName(kind));
        return refused;
    }
    return found->second;
}

std::vector<PluginFolder::Entry> PluginFolder::List()
{
    std::vector<Entry> list;
    // Only readable files ending in .so, sorted by name; the cache is the one Load uses, so
    // listing opens each new file once and later Loads reuse it.
    const QFileInfoList files =
        QDir(Folder()).entryInfoList({QStringLiteral("*.so")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString key = file.canonicalFilePath();
        auto found = entries_.find(key);
        if (found == entries_.end())
            found = entries_.emplace(key, Open(file.fileName())).first;
        // Copies of the entries, with no kind check.
        list.push_back(found->second);
    }
    return list;
}

PluginFolder::Entry PluginFolder::Open(const QString& fileName)
{
    Entry entry;
    entry.fileName = fileName;
    const QString canonical = QFileInfo(Folder() + fileName).canonicalFilePath();
    // dlopen opens whatever the name leads to, and a named pipe without a writer (a link to one passes for a
    // file of the folder) would hold the window that lists the plug-ins, or the start, for ever.
    QFile file;
    if (OpenRegularFile(canonical, file) != RegularFileOpen::Opened) {
        entry.error = QStringLiteral("not a regular file");
        qCWarning(LogAudio) << "Unusable plug-in" << fileName << entry.error;
        return entry;
    }
    const QByteArray path = canonical.toLocal8Bit();
    // RTLD_NOW resolves every symbol at load, so a library with a missing dependency fails here
    // and not at a later call; RTLD_LOCAL keeps its symbols out of the lookup for libraries loaded
    // after it.
    void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        entry.error = QStringLiteral("not a shared object: ") + QString::fromLocal8Bit(dlerror());
        qCWarning(LogAudio) << "Unusable plug-in" << fileName << entry.error;
        return entry;
    }
    // The library stays loaded either way: a file is never loaded twice, and unloading one whose constructors ran
    // is not worth the risk.
    auto entryPoint = reinterpret_cast<zelmar_plugin_entry>(dlsym(library, ZELMAR_PLUGIN_ENTRY));
    // The entry point is called once per file; the description it returns is kept by pointer for
    // the rest of the run.
    const zelmar_plugin* api = entryPoint ? entryPoint() : nullptr;
    if (!api) {
        entry.error = QStringLiteral("no entry point " ZELMAR_PLUGIN_ENTRY);
    } else if (api->version != ZELMAR_PLUGIN_VERSION || api->size < PluginFolder::FirstInterfaceSize) {
        entry.error = QStringLiteral("interface version %1, not %2").arg(api->version).arg(ZELMAR_PLUGIN_VERSION);
    } else if (api->kind != ZELMAR_PLUGIN_DSP && api->kind != ZELMAR_PLUGIN_VIS) {
        entry.error = QStringLiteral("unknown plug-in kind %1").arg(api->kind);
    } else if (api->kind == ZELMAR_PLUGIN_DSP
               && !(api->dsp_create && api->dsp_start && api->dsp_process && api->dsp_destroy)) {
        entry.error = QStringLiteral("DSP operations missing");
    } else if (api->kind == ZELMAR_PLUGIN_VIS && !(api->vis_create && api->vis_render && api->vis_destroy)) {
        entry.error = QStringLiteral("visualisation operations missing");
    } else {
        // Only this branch sets api; every other branch leaves it null and goes on to the warning
        // below. A null name or description becomes an empty string.
        entry.api = api;
        entry.kind = api->kind;
        entry.name = QString::fromUtf8(api->name ? api->name : "");
        entry.description = QString::fromUtf8(api->description ? api->description : "");
        return entry;
    }
    qCWarning(LogAudio) << "Unusable plug-in" << fileName << entry.error;
    return entry;
}
