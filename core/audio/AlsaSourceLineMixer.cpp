#include "core/audio/AlsaSourceLineMixer.h"

#include "core/LogCategories.h"
#include "core/audio/MixerInputs.h"

#include <QRegularExpression>
#include <algorithm>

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

// An enumeration that chooses what the card records ("Capture Source", "Input Source"); other enumerations of a
// card (a jack's mode, the automatic mute) have items with input names too, and choosing one of those would
// retask a socket.
bool IsSourceSelector(const AlsaElementInfo& element)
{
    return element.CaptureEnumerated && element.Name.contains(QLatin1String("Source"));
}

bool IsSwitchedKind(const QString& name)
{
    const std::uint32_t type = AlsaSourceLineMixer::ComponentTypeOfElement(name);
    return IsMicrophoneLine(type) || IsLineInputLine(type, name);
}

const char* InputName(int kind)
{
    return kind == SourceMicrophone ? "microphone" : "line input";
}

} // namespace

AlsaSourceLineMixer::AlsaSourceLineMixer(const QStringList& outputDeviceNames, CardOpener openCard)
    : names_(outputDeviceNames), openCard_(std::move(openCard))
{}

int AlsaSourceLineMixer::CardOfDeviceName(const QString& deviceName)
{
    static const QRegularExpression card(QStringLiteral("\\(hw:(\\d+)(,\\d+)?\\)"));
    const QRegularExpressionMatch match = card.match(deviceName);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

std::uint32_t AlsaSourceLineMixer::ComponentTypeOfElement(const QString& elementName)
{
    // "Line Out" and its kind are where the card's sound leaves it, not an input.
    static const QRegularExpression output(QStringLiteral("\\bOut(put)?\\b"));
    if (output.match(elementName).hasMatch())
        return 0;
    for (const ElementKind& kind : InputKinds) {
        if (elementName.contains(QLatin1String(kind.word)))
            return kind.type;
    }
    return 0;
}

int AlsaSourceLineMixer::MixerCount() const
{
    return static_cast<int>(names_.size());
}

void AlsaSourceLineMixer::SelectMixer(int index)
{
    selected_ = index;
    lines_.clear();
    elements_.clear();
    card_.reset();
    const int card = CardOfDeviceName(ProductName());
    if (card < 0 || !openCard_)
        return;
    card_ = openCard_(card);
    if (card_)
        FindLines();
}

// The inputs by how they can be switched, best first; an input that can be switched more than one way is listed
// once, with its best way.
void AlsaSourceLineMixer::FindLines()
{
    elements_ = card_->Elements();
    const auto listed = [this](const QString& name) {
        return std::any_of(lines_.begin(), lines_.end(), [&name](const Line& l) { return l.info.Name == name; });
    };
    const auto add = [&](const QString& name, int element, LineSwitch how, int item) {
        const std::uint32_t type = ComponentTypeOfElement(name);
        if (type != 0 && !listed(name))
            lines_.push_back({{type, name}, element, how, item});
    };
    for (int i = 0; i < int(elements_.size()); ++i) {
        if (elements_[size_t(i)].PlaybackSwitch)
            add(elements_[size_t(i)].Name, i, LineSwitch::Playback, -1);
    }
    for (int i = 0; i < int(elements_.size()); ++i) {
        if (elements_[size_t(i)].CaptureSwitch)
            add(elements_[size_t(i)].Name, i, LineSwitch::Capture, -1);
    }
    for (int i = 0; i < int(elements_.size()); ++i) {
        const AlsaElementInfo& element = elements_[size_t(i)];
        if (!IsSourceSelector(element))
            continue;
        for (int item = 0; item < int(element.EnumItems.size()); ++item)
            add(element.EnumItems[item], i, LineSwitch::SourceItem, item);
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
    if (!card_ || destination != 0 || line < 0 || line >= static_cast<int>(lines_.size()))
        return;
    const Line& l = lines_[static_cast<std::size_t>(line)];
    switch (l.how) {
    case LineSwitch::Playback:
    case LineSwitch::Capture:
        card_->SetSwitch(l.element, l.how == LineSwitch::Capture, !mute);
        return;
    case LineSwitch::SourceItem:
        if (mute)
            DeselectSourceItem(l);
        else
            SelectSourceItem(l);
        return;
    }
}

void AlsaSourceLineMixer::SelectSourceItem(const Line& line)
{
    const int current = card_->EnumItem(line.element);
    if (current == line.item)
        return;
    itemsBefore_.try_emplace({ProductName(), elements_[size_t(line.element)].Name}, current);
    card_->SetEnumItem(line.element, line.item);
}

// A selector always has one item chosen: an input is switched off by choosing another one, and only while it is
// still the chosen one (another channel may have chosen its own input since).
void AlsaSourceLineMixer::DeselectSourceItem(const Line& line)
{
    if (card_->EnumItem(line.element) != line.item)
        return;
    const int item = ItemToGoBackTo(line);
    if (item >= 0)
        card_->SetEnumItem(line.element, item);
}

// The card's own choice from before, else an item that is no microphone or line input (a mix, a CD), else any
// other item.
int AlsaSourceLineMixer::ItemToGoBackTo(const Line& line) const
{
    const AlsaElementInfo& selector = elements_[size_t(line.element)];
    const int count = int(selector.EnumItems.size());
    const auto before = itemsBefore_.find({ProductName(), selector.Name});
    if (before != itemsBefore_.end() && before->second != line.item && before->second >= 0 && before->second < count)
        return before->second;
    for (int item = 0; item < count; ++item) {
        if (item != line.item && !IsSwitchedKind(selector.EnumItems[item]))
            return item;
    }
    for (int item = 0; item < count; ++item) {
        if (item != line.item)
            return item;
    }
    return -1;
}

void AlsaSourceLineMixer::ReportNoLine(int kind)
{
    if (kind != SourceMicrophone && kind != SourceLineInput)
        return;
    const QString device = ProductName();
    const QString key = QString::number(kind) + QLatin1Char(':') + device;
    if (reported_.contains(key))
        return;
    reported_.insert(key);
    const int card = CardOfDeviceName(device);
    QString why;
    if (card < 0)
        why = QStringLiteral(
            "the device names no sound card (no \"(hw:N\" in its name), so it has no mixer to switch "
            "it on");
    else if (!card_)
        why = QStringLiteral("the mixer of sound card %1 cannot be opened").arg(card);
    else
        why = QStringLiteral(
                  "the mixer of sound card %1 has no playback switch, capture switch or capture source "
                  "item for one")
                  .arg(card);
    qCWarning(LogAudio).noquote().nospace()
        << "The " << InputName(kind) << " of output device \"" << device << "\" cannot be switched: " << why;
}
