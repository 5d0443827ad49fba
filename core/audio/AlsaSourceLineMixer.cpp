#include "core/audio/AlsaSourceLineMixer.h"

#include "core/audio/MixerInputs.h"

#include <alsa/asoundlib.h>
#include <QRegularExpression>

namespace {

constexpr std::uint32_t LineComponentCompactDisc = 4101;
constexpr std::uint32_t LineComponentTelephone = 4102;

struct ElementKind {
    const char* word;
    std::uint32_t type;
};

// Words of ALSA element names that mark an input source, most specific first.
constexpr ElementKind InputKinds[] = {
    {"Mic", LineComponentMicrophone}, {"Line", LineComponentLine},       {"CD", LineComponentCompactDisc},
    {"Aux", LineComponentAuxiliary},  {"Phone", LineComponentTelephone}, {"Video", LineComponentAnalog},
};

} // namespace

AlsaSourceLineMixer::AlsaSourceLineMixer(const QStringList& outputDeviceNames) : names_(outputDeviceNames)
{}

AlsaSourceLineMixer::~AlsaSourceLineMixer()
{
    CloseMixer();
}

int AlsaSourceLineMixer::CardOfDeviceName(const QString& deviceName)
{
    static const QRegularExpression card(QStringLiteral("\\(hw:(\\d+)(,\\d+)?\\)"));
    const QRegularExpressionMatch match = card.match(deviceName);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

std::uint32_t AlsaSourceLineMixer::ComponentTypeOfElement(const QString& elementName)
{
    for (const ElementKind& kind : InputKinds) {
        if (elementName.contains(QLatin1String(kind.word)))
            return kind.type;
    }
    return 0;
}

void AlsaSourceLineMixer::CloseMixer()
{
    lines_.clear();
    if (mixer_)
        snd_mixer_close(mixer_);
    mixer_ = nullptr;
}

int AlsaSourceLineMixer::MixerCount() const
{
    return static_cast<int>(names_.size());
}

void AlsaSourceLineMixer::SelectMixer(int index)
{
    CloseMixer();
    selected_ = index;
    const int card = CardOfDeviceName(ProductName());
    if (card < 0 || snd_mixer_open(&mixer_, 0) < 0)
        return;
    const QByteArray name = "hw:" + QByteArray::number(card);
    if (snd_mixer_attach(mixer_, name.constData()) < 0 || snd_mixer_selem_register(mixer_, nullptr, nullptr) < 0
        || snd_mixer_load(mixer_) < 0) {
        CloseMixer();
        return;
    }
    for (snd_mixer_elem_t* element = snd_mixer_first_elem(mixer_); element; element = snd_mixer_elem_next(element)) {
        if (!snd_mixer_selem_is_active(element) || !snd_mixer_selem_has_playback_switch(element))
            continue;
        const QString elementName = QString::fromUtf8(snd_mixer_selem_get_name(element));
        const std::uint32_t type = ComponentTypeOfElement(elementName);
        if (type != 0)
            lines_.push_back({{type, elementName}, element});
    }
}

QString AlsaSourceLineMixer::ProductName() const
{
    return names_.value(selected_);
}

int AlsaSourceLineMixer::SourceLineCount(int destination) const
{
    return destination == 0 ? static_cast<int>(lines_.size()) : 0;
}

MixerLineInfo AlsaSourceLineMixer::SourceLine(int destination, int line) const
{
    if (destination != 0 || line < 0 || line >= static_cast<int>(lines_.size()))
        return {};
    return lines_[static_cast<std::size_t>(line)].info;
}

void AlsaSourceLineMixer::SetLineMute(int destination, int line, bool mute)
{
    if (destination != 0 || line < 0 || line >= static_cast<int>(lines_.size()))
        return;
    snd_mixer_selem_set_playback_switch_all(lines_[static_cast<std::size_t>(line)].element, mute ? 0 : 1);
}
