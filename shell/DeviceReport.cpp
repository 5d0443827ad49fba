/*
 * Turns what an AudioMixer reports into a text report. Each device gets its number, product name
 * and count of destination lines, then each destination its names, component and target types and
 * controls, then each of its connections with their names, type and controls. Every level of
 * nesting is indented eight more spaces, and types are shown in upper-case hexadecimal.
 * ControlTypeLine adds, below a control's hexadecimal type, a line naming the type when it matches
 * one of the tests.
 */
#include "shell/DeviceReport.h"

#include "core/audio/AudioMixer.h"

namespace {

// The indentations of the four levels: device details, destination details and connections,
// control headers and connection details, control details.
const QString Indent1 = QString(8, QLatin1Char(' '));
const QString Indent2 = QString(16, QLatin1Char(' '));
const QString Indent3 = QString(24, QLatin1Char(' '));
const QString Indent4 = QString(32, QLatin1Char(' '));

QString Hex(std::uint32_t value)
{
    // Hexadecimal in capitals: 26 becomes "0x1A".
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

bool HasAllBits(std::uint32_t type, std::uint32_t bits)
{
    // Every bit of bits must be set in type: with type 0x7 and bits 0x3 it holds, with type 0x5 it
    // does not.
    return (type & bits) == bits;
}

void AddControls(const std::vector<MixerControlInfo>& controls, QStringList& lines)
{
    for (std::size_t k = 0; k < controls.size(); ++k) {
        // Controls are numbered from 0 within each line, restarting for every destination and
        // connection.
        lines << Indent3 + QStringLiteral("Control Number: ") + QString::number(k);
        lines << Indent4 + QStringLiteral("Name: ") + controls[k].Name;
        lines << Indent4 + QStringLiteral("Type: ") + Hex(controls[k].Type);
        const QString typeLine = ControlTypeLine(controls[k].Type);
        // A control of an unnamed type gets only its hexadecimal line.
        if (!typeLine.isEmpty())
            lines << typeLine;
    }
}

void AddDestination(int number, const MixerDestination& destination, QStringList& lines)
{
    lines << Indent1 + QStringLiteral("Destination Number: ") + QString::number(number);
    lines << Indent2 + QStringLiteral("Name: ") + destination.Line.Name;
    lines << Indent2 + QStringLiteral("Component Type: ") + Hex(destination.Line.ComponentType);
    lines << Indent2 + QStringLiteral("Target Name: ") + destination.Line.TargetName;
    lines << Indent2 + QStringLiteral("Target Type: ") + Hex(destination.Line.TargetType);
    AddControls(destination.Line.Controls, lines);
    // Connections are numbered from 0 within their destination, one level deeper than the
    // destination's own fields.
    for (std::size_t c = 0; c < destination.Connections.size(); ++c) {
        const MixerLineData& connection = destination.Connections[c];
        lines << Indent2 + QStringLiteral("Connection Number: ") + QString::number(c);
        lines << Indent3 + QStringLiteral("Name: ") + connection.Name;
        lines << Indent3 + QStringLiteral("Component Type: ") + Hex(connection.ComponentType);
        AddControls(connection.Controls, lines);
    }
}

} // namespace

QString ControlTypeLine(std::uint32_t type)
{
    // The first test that holds names the type: exact types first, then
    // types that carry every bit of a known one.
    const struct {
        bool holds;
        const char* text;
    } tests[] = {
        {type == MixerControlMute, "MIXERCONTROL_CONTROLTYPE_MUTE"},
        {type == MixerControlVolume, "MIXERCONTROL_CONTROLTYPE_VOLUME"},
        {type == MixerControlMux, "MIXERCONTROL_CONTROLTYPE_MUX"},
        {type == MixerControlMixer, "MIXERCONTROL_CONTROLTYPE_MIXER"},
        {HasAllBits(type, MixerControlMute), "AND ! MIXERCONTROL_CONTROLTYPE_MUTE"},
        {HasAllBits(type, MixerControlMixer), "AND ! MIXERCONTROL_CONTROLTYPE_MIXER"},
        {HasAllBits(type, MixerControlMux), "AND ! MIXERCONTROL_CONTROLTYPE_MUX"},
    };
    // All tests are evaluated up front and the first that holds wins, so an exact match beats a
    // bit match, and a type carrying the bits of both Mute and Mixer is named by the Mute line.
    for (const auto& test : tests) {
        if (test.holds)
            return Indent4 + QLatin1String(test.text);
    }
    return QString();
}

QStringList DeviceReportLines(const AudioMixer* mixers)
{
    QStringList lines;
    // No mixer object gives an empty report rather than an error.
    if (!mixers)
        return lines;
    for (int i = 0; i < mixers->MixerCount(); ++i) {
        // Fetched once per device; its size is the "Number of lines" shown.
        const std::vector<MixerDestination> destinations = mixers->Destinations(i);
        lines << QStringLiteral("Device: ") + QString::number(i);
        lines << Indent1 + QStringLiteral("Product name: ") + mixers->ProductName(i);
        lines << Indent1 + QStringLiteral("Number of lines: ") + QString::number(destinations.size());
        for (std::size_t d = 0; d < destinations.size(); ++d)
            AddDestination(int(d), destinations[d], lines);
    }
    return lines;
}
