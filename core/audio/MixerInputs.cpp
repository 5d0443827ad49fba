/*
 * Switches a microphone or line-input source line of a mixer through SourceLineMixer:
 * SetMixerSourceLine selects the mixer by product name, scans the source lines of destination 0
 * for the first line of the asked kind, and mutes or un-mutes it. When no such line exists, it
 * reports that to the mixer instead. Any other kind matches no line.
 */
#include "core/audio/MixerInputs.h"

#include "core/audio/SourceLineMixer.h"

namespace {

bool LineIsOfKind(const MixerLineInfo& line, int kind)
{
    if (kind == SourceMicrophone)
        return IsMicrophoneLine(line.ComponentType);
    if (kind == SourceLineInput)
        return IsLineInputLine(line.ComponentType, line.Name);
    return false;
}

// Returns the index of the first mixer whose product name matches, or count when none does; the
// last mixer tried stays selected. Example: 3 mixers, none matching: mixers 0, 1, 2 are selected
// in turn and 3 comes back.
int SelectMixerByProductName(SourceLineMixer& mixer, const QString& productName)
{
    const int count = mixer.MixerCount();
    int index = 0;
    mixer.SelectMixer(0);
    while (index < count && mixer.ProductName() != productName) {
        ++index;
        if (index < count)
            mixer.SelectMixer(index);
    }
    return index;
}

// Returns the index of the first line of the kind, or count when none matches, which
// SetMixerSourceLine takes as "no line".
int FindSourceLine(const SourceLineMixer& mixer, int destination, int kind)
{
    const int count = mixer.SourceLineCount(destination);
    int line = 0;
    while (line < count && !LineIsOfKind(mixer.SourceLine(destination, line), kind))
        ++line;
    return line;
}

} // namespace

bool IsMicrophoneLine(std::uint32_t componentType)
{
    return componentType == LineComponentMicrophone;
}

bool IsLineInputLine(std::uint32_t componentType, const QString& lineName)
{
    // Line-type components count unless named "Mono In"; auxiliary and analog ones count only by
    // their name.
    if (componentType == LineComponentLine)
        return lineName != QStringLiteral("Mono In");
    if (componentType == LineComponentAuxiliary || componentType == LineComponentAnalog)
        return lineName == QStringLiteral("Línea de entrada") || lineName.startsWith(QStringLiteral("Line"));
    return false;
}

void SetMixerSourceLine(SourceLineMixer& mixer, int kind, const QString& productName, int& mixerIndex,
                        int& destinationIndex, int& lineIndex, bool on)
{
    mixerIndex = 0;
    destinationIndex = 0;
    lineIndex = 0;
    // With no mixers all three indexes stay 0 and nothing is switched or reported.
    if (mixer.MixerCount() <= 0)
        return;
    mixerIndex = SelectMixerByProductName(mixer, productName);
    lineIndex = FindSourceLine(mixer, destinationIndex, kind);
    if (lineIndex >= mixer.SourceLineCount(destinationIndex)) {
        mixer.ReportNoLine(kind);
        return;
    }
    mixer.SetLineMute(destinationIndex, lineIndex, !on);
}
