#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <array>

struct Appointment;

// When a program runs.
enum TWhenEmit : int {
    weOneTime = 0,
    weDaily = 1,        // on the chosen weekdays, until a last date
    weSeveralTimes = 2, // every RepitMinuts minutes, until a last date
};

// How a program enters its channel.
enum THowEmit : int {
    heAfterCurrent = 0, // after the entry that plays
    heAtEnd = 1,        // at the end of the list
    heInterrupt = 2,    // after the entry that plays, and started at once
};

// One scheduled program: what is sent, into which channel, how, and whether
// it has been sent. Its start is its appointment's. Each record owns its own
// list of items, so copies never share one.
struct TProgram {
    QString EventID;
    qint64 FullDuration = 0; // seconds
    int ChannelToEmit = 1;   // 1..3
    int WhenEmit = weOneTime;
    QDateTime StartDateTime; // wall clock, from the appointment; not stored with the program
    int EmitionHour = 0;
    int EmitionMinut = 0;
    bool Active = true;
    QStringList Files; // item strings in send order
    int RepitMinuts = 60;
    std::array<bool, 7> RepitWeekdays{}; // Monday first
    QDate RepitionHastaDate;             // last date of a series
    int HowEmit = heAfterCurrent;
    bool InterruptTheme = true; // kept and read back; nothing acts on it
    QString Comments;
    bool AlreadyEmited = false;
    int MinutsBefore2Warning = 0; // warning lead index, below

    bool RepeatsOn(const QDate& date) const { return RepitWeekdays[size_t(date.dayOfWeek() - 1)]; }
    bool operator==(const TProgram&) const = default;
};

// The program of a new appointment: sent once, into channel 1, after the entry
// playing, at the appointment's start; a series would end today.
TProgram DefaultProgram(const Appointment& appointment, const QDate& today);

// The warning leads offered for a program, by index: 0 none, then 5, 10, 15,
// 30 and 45 minutes, 1 to 12 hours, 1 to 6 days, 1 to 4 weeks.
constexpr int WarningLeadCount = 28;
// The lead of an index in minutes; 0 for none and for an index out of range.
int WarningLeadMinutes(int index);
// When the warning of a program starting at wallStart falls due; invalid for none.
QDateTime ReminderMomentFor(const QDateTime& wallStart, int leadIndex);
