#pragma once

#include <QString>
#include <cstdint>

// One source line of a mixer destination: its component type (4098 line,
// 4099 microphone, 4105 auxiliary, 4106 analog) and its full name.
struct MixerLineInfo {
    std::uint32_t ComponentType = 0;
    QString Name;
};

// What switching a card's microphone or line input needs of a mixer: choose
// the mixer, read the source lines of a destination, mute or un-mute one line.
// The system's mixer implements it; tests use an in-memory one.
class SourceLineMixer {
public:
    virtual ~SourceLineMixer() = default;

    virtual int MixerCount() const = 0;
    // Makes mixer index (0-based) the one the calls below act on.
    virtual void SelectMixer(int index) = 0;
    virtual QString ProductName() const = 0;
    virtual int SourceLineCount(int destination) const = 0;
    virtual MixerLineInfo SourceLine(int destination, int line) const = 0;
    // Mutes or un-mutes the line; where it has no mute switch, the mixer
    // selects or deselects it on the destination instead. A line index past
    // the last line changes nothing.
    virtual void SetLineMute(int destination, int line, bool mute) = 0;
    // The selected mixer has no line of the kind (0 microphone, 1 line input)
    // for a channel to switch: the button changes nothing on the card, and the
    // system's mixer says why in the log.
    virtual void ReportNoLine(int kind) { (void)kind; }
};
