/*
 * Fills a new program from its appointment and turns warning lead indexes into minutes and warning
 * moments; ReminderMomentFor goes through WarningLeadMinutes, so both share its bands.
 */
#include "scheduler/ScheduledProgram.h"

#include "scheduler/Appointment.h"

namespace {

constexpr int MinutesPerHour = 60;
constexpr int MinutesPerDay = 24 * MinutesPerHour;
constexpr int MinutesPerWeek = 7 * MinutesPerDay;
constexpr int FirstHourLead = 6;
constexpr int FirstDayLead = 18;
constexpr int FirstWeekLead = 24;
constexpr int MinuteLeads[] = {0, 5, 10, 15, 30, 45};

} // namespace

TProgram DefaultProgram(const Appointment& appointment, const QDate& today)
{
    TProgram program;
    program.EventID = appointment.EventID;
    program.StartDateTime = appointment.Start;
    program.EmitionHour = appointment.Start.time().hour();
    program.EmitionMinut = appointment.Start.time().minute();
    program.RepitionHastaDate = today;
    return program;
}

// Bands: 0 to 5 read the minute table, 6 to 17 are hours, 18 to 23 days, 24 to 27 weeks; 7 gives
// 120, 20 gives 4320.
int WarningLeadMinutes(int index)
{
    if (index < 0 || index >= WarningLeadCount)
        return 0;
    if (index < FirstHourLead)
        return MinuteLeads[index];
    if (index < FirstDayLead)
        return (index - FirstHourLead + 1) * MinutesPerHour;
    if (index < FirstWeekLead)
        return (index - FirstDayLead + 1) * MinutesPerDay;
    return (index - FirstWeekLead + 1) * MinutesPerWeek;
}

QDateTime ReminderMomentFor(const QDateTime& wallStart, int leadIndex)
{
    const int minutes = WarningLeadMinutes(leadIndex);
    // Index 0 and out-of-range indexes give 0 minutes, so they, like an invalid start, yield an
    // invalid moment meaning no warning.
    if (minutes <= 0 || !wallStart.isValid())
        return {};
    return wallStart.addSecs(-qint64(minutes) * 60);
}
