#pragma once

#include <QString>
#include <cstdint>

class SourceLineMixer;

// Mixer component types of source lines.
constexpr std::uint32_t LineComponentLine = 4098;
constexpr std::uint32_t LineComponentMicrophone = 4099;
constexpr std::uint32_t LineComponentAuxiliary = 4105;
constexpr std::uint32_t LineComponentAnalog = 4106;

// Kinds of input SetMixerSourceLine switches.
enum MixerSourceKind : int {
    SourceMicrophone = 0,
    SourceLineInput = 1
};

bool IsMicrophoneLine(std::uint32_t componentType);
bool IsLineInputLine(std::uint32_t componentType, const QString& lineName);

// Selects the mixer whose product name is productName (without one, the last
// mixer stays selected) and un-mutes (on) or mutes the first source line of
// the kind on its first destination. The indexes reached are handed back.
void SetMixerSourceLine(SourceLineMixer& mixer, int kind, const QString& productName, int& mixerIndex,
                        int& destinationIndex, int& lineIndex, bool on);
