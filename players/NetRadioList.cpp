/*
 * Reads stream addresses from the netradio section of a settings file. It strips one trailing "="
 * that a key-only line carries and drops lines that end up empty.
 */
#include "players/NetRadioList.h"

#include "core/IniFile.h"

QString NetRadioAddress(const QString& line)
{
    QString address = line.trimmed();
    // Only one "=" is removed, so "a==" keeps "a=".
    if (address.endsWith(QLatin1Char('=')))
        address.chop(1);
    return address.trimmed();
}

QStringList NetRadioAddresses(const IniFile& settings)
{
    QStringList addresses;
    for (const QString& line : settings.ReadSectionLines(NetRadioSection)) {
        const QString address = NetRadioAddress(line);
        if (!address.isEmpty())
            addresses << address;
    }
    return addresses;
}

int StreamLengthSeconds(int hours, int minutes)
{
    return hours * 3600 + minutes * 60;
}
