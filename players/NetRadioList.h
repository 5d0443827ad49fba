#pragma once

#include <QString>
#include <QStringList>

class IniFile;

// The stream addresses the stream dialog offers: the lines of the settings
// file's section [netradio], one address a line, in the file's order. The
// section is edited by hand; the program only reads it.
inline const QString NetRadioSection = QStringLiteral("netradio");

// The address a line of the section stands for: the whole line, so an address
// with "=" in its query stays whole; a line written as a key with no value
// ("http://host:8000/live=") gives the key.
QString NetRadioAddress(const QString& line);
QStringList NetRadioAddresses(const IniFile& settings);

// A stream's play length in seconds from the dialog's hours and minutes.
int StreamLengthSeconds(int hours, int minutes);
