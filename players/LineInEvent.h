#pragma once

#include <QString>
#include <optional>

// A line-in event as the line-in dialog gives it: its item string
// ("[LINEIN 90 News ]") and its length in seconds.
struct TLineInEvent {
    QString ItemText;
    qint32 Seconds = 0;
    bool operator==(const TLineInEvent&) const = default;
};

// The event of a name and a length; none without a name or without a length.
// Minutes and seconds are taken as they are, so 60 minutes and 60 seconds
// count 61 minutes in all.
std::optional<TLineInEvent> MakeLineInEvent(const QString& name, int hours, int minutes, int seconds);
