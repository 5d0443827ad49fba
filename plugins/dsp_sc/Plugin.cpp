// The streaming-server source plug-in: one instance per player, each with its own server settings.
#include "plugins/PluginDescription.h"
#include "plugins/dsp_sc/SettingsDialog.h"
#include "plugins/dsp_sc/StreamSender.h"
#include "plugins/dsp_sc/StreamWindow.h"

#include <QApplication>
#include <QPointer>
#include <cstring>
#include <memory>

namespace {

struct Instance {
    const zelmar_plugin_host* host = nullptr;
    std::string settingsFile;
    std::string section;
    QPointer<QWidget> parent;
    std::shared_ptr<StreamSender> sender = StreamSender::Create();
    std::unique_ptr<StreamWindow> window;

    StreamSettings Settings() const { return StreamSettings::Load(host, settingsFile, section); }

    QString StatusLine() const
    {
        std::string text;
        sender->State(text);
        return QString::fromStdString(text);
    }

    void Configure()
    {
        SettingsDialog dialog(
            Settings(), [this](const StreamSettings& settings, QWidget* over) { Save(settings, over); },
            window ? window.get() : parent.data());
        if (window)
            window->PlaceDialog(&dialog);
        // Above the stay-on-top windows while it waits for the operator.
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (dialog.exec() != QDialog::Accepted)
            return;
        sender->Start(dialog.Settings());
    }

    // The operator's settings are used whether or not they reach the disk; a full disk must not lose them, so the
    // program keeps what it could not save, and the operator hears of it.
    void Save(const StreamSettings& settings, QWidget* over) const
    {
        switch (settings.Save(host, settingsFile, section)) {
        case StreamSettings::SaveResult::Saved:
            return;
        case StreamSettings::SaveResult::Kept:
            if (host->report_unsaved)
                host->report_unsaved(settingsFile.c_str(), over);
            return;
        case StreamSettings::SaveResult::Refused:
            host->log("the streaming settings could not be saved");
            return;
        }
    }
};

// The player as its window names it for the operator; without a name, by its section.
QString PlayerName(const QWidget* parent, const std::string& section)
{
    const QString name = parent ? parent->property(ZELMAR_PLAYER_NAME_PROPERTY).toString() : QString();
    return name.isEmpty() ? QString::fromStdString(section) : name;
}

// What the operator knows the plug-in's instance by: its window's title, and the start of its lines in the log.
QString Caption(const QWidget* parent, const std::string& section)
{
    return QStringLiteral("Streaming - ") + PlayerName(parent, section);
}

// Windows need a GUI application; a program without one streams all the same.
bool HasWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void* Create(const zelmar_plugin_host* host, const char* settingsFile, const char* section, void* parent)
{
    auto* instance = new Instance;
    instance->host = host;
    instance->settingsFile = settingsFile ? settingsFile : "";
    instance->section = section ? section : "default";
    instance->parent = static_cast<QWidget*>(parent);
    const QString caption = Caption(instance->parent, instance->section);
    // After an outage the operator finds in the log what the connection went through, not only in the window.
    if (host->activity_log)
        instance->sender->ReportStatesTo(
            [host, prefix = (caption + QStringLiteral(": ")).toStdString()](bool failure, const std::string& text) {
                host->activity_log(failure ? 1 : 0, (prefix + text).c_str());
            });
    if (HasWidgets())
        instance->window = std::make_unique<StreamWindow>(
            caption, [instance] { return instance->StatusLine(); }, [instance] { instance->Configure(); },
            instance->parent.data());
    return instance;
}

int Start(void* state)
{
    auto* instance = static_cast<Instance*>(state);
    const StreamSettings settings = instance->Settings();
    instance->sender->Start(settings);
    if (instance->window)
        instance->window->ShowBesideOwner();
    return 1;
}

void SetTitle(void* state, const char* title)
{
    static_cast<Instance*>(state)->sender->SetTitle(title ? title : "");
}

void Process(void* state, const float* stereo, uint32_t frames, uint32_t rate)
{
    static_cast<Instance*>(state)->sender->Push(stereo, frames, rate);
}

int Status(void* state, char* text, uint32_t size)
{
    std::string line;
    const int result = static_cast<Instance*>(state)->sender->State(line);
    if (text && size > 0) {
        const std::size_t count = std::min<std::size_t>(line.size(), size - 1);
        std::memcpy(text, line.data(), count);
        text[count] = '\0';
    }
    return result;
}

void Configure(void* state)
{
    static_cast<Instance*>(state)->Configure();
}

void SetOnAir(void* state, int onAir)
{
    static_cast<Instance*>(state)->sender->SetOnAir(onAir != 0);
}

void Destroy(void* state)
{
    auto* instance = static_cast<Instance*>(state);
    instance->sender->Shutdown();
    delete instance;
}

const zelmar_plugin Description = DspPluginDescription(
    "Streaming server source",
    "Sends the player's output to an Icecast or SHOUTcast server as MP3 or Ogg Vorbis, with the song titles.", Create,
    Start, SetTitle, Process, Status, Configure, Destroy, SetOnAir);

} // namespace

ZELMAR_PLUGIN_EXPORT(Description)
