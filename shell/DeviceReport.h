#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class AudioMixer;

// The device report: every mixer device with its destination lines, their
// source lines and all their controls, as indented text lines.
QStringList DeviceReportLines(const AudioMixer* mixers);

// The line that names a control's type, with its indentation; empty when the
// type is none of the four the report names.
QString ControlTypeLine(std::uint32_t type);
