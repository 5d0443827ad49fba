/*
 * Reads log lines back into events. ReadLogLine matches a line against the values text of the
 * known events, built once from LogEvents for channels 1 to 3 plus the program-sent event, and
 * returns the event, the channel and the text after the match. ReadStartedText and ReadFailedText
 * then split that text into a path and a counter, or a path and a missing flag.
 */
#include "tests/support/day/DayLog.h"

#include "core/LogEvents.h"

#include <array>
#include <vector>

namespace day {

namespace {

struct KnownEvent {
    // The spaces around the values keep one event's numbers from matching inside a longer number.
    QString values; // " v1 v2 v3 v4 "
    LogEvent event;
    int channel;
};

std::vector<KnownEvent> MakeKnownEvents()
{
    auto values = [](const TLogEvent& e) { return QLatin1Char(' ') + e.ValuesText() + QLatin1Char(' '); };
    std::vector<KnownEvent> known;
    for (int n = 1; n <= 3; ++n) {
        known.push_back({values(LogEvents::FileStarted(n)), LogEvent::FileStarted, n});
        known.push_back({values(LogEvents::FileFailed(n)), LogEvent::FileFailed, n});
        known.push_back({values(LogEvents::ListRepeatedOrShuffled(n)), LogEvent::Repeating, n});
        known.push_back({values(LogEvents::ChannelStopped(n)), LogEvent::Stopped, n});
    }
    known.push_back({values(LogEvents::ProgramSent()), LogEvent::ProgramSent, 0});
    return known;
}

QString Between(const QString& text, const QString& before, const QString& after)
{
    // The size check stops before and after from overlapping in a text too short to hold both.
    if (!text.startsWith(before) || !text.endsWith(after) || text.size() < before.size() + after.size())
        return {};
    return text.mid(before.size(), text.size() - before.size() - after.size());
}

} // namespace

LogLine ReadLogLine(const QString& line)
{
    static const std::vector<KnownEvent> known = MakeKnownEvents();
    // The first match in list order wins.
    for (const KnownEvent& k : known) {
        const qsizetype at = line.indexOf(k.values);
        if (at < 0)
            continue;
        LogLine read{k.event, k.channel, line.mid(at + k.values.size())};
        // Repeat and shuffle share the same values; only the exact text Repeating themes stays
        // Repeating, and any other text becomes Randomizing.
        if (read.event == LogEvent::Repeating && read.text != QLatin1String("Repeating themes"))
            read.event = LogEvent::Randomizing;
        return read;
    }
    return {};
}

bool ReadStartedText(const QString& text, QString& path, qint64& counter)
{
    // E.g. /x/e000001-songA.wav (42) gives counter 42 and the path before the space; lastIndexOf
    // lets a path that contains " (" through.
    const qsizetype open = text.lastIndexOf(QLatin1String(" ("));
    if (open < 0 || !text.endsWith(QLatin1Char(')')))
        return false;
    bool ok = false;
    counter = text.mid(open + 2, text.size() - open - 3).toLongLong(&ok);
    path = text.left(open);
    return ok;
}

bool ReadFailedText(const QString& text, QString& path, bool& missing)
{
    // A "No such file" line sets missing; otherwise the "BAD theme?" form is tried, with missing
    // false.
    path = Between(text, QStringLiteral("Opening theme. No such file \""), QStringLiteral("\". Go to next theme."));
    missing = !path.isEmpty();
    if (missing)
        return true;
    path = Between(text, QStringLiteral("Opening theme. BAD theme? \""), QStringLiteral("\""));
    return !path.isEmpty();
}

} // namespace day
