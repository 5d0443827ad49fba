/*
 * Builds the schedule report lines. The appointment count is taken first, so an unreadable
 * schedule fails before anything is listed. Each appointment starting in the whole-day range is
 * then joined to its program row and written as one numbered line. The heading goes in front last,
 * because it needs the number found.
 */
#include "scheduler/ProgramReport.h"

#include "core/uGeneralCommon.h"
#include "scheduler/ScheduleDatabase.h"
#include "scheduler/WallTime.h"

namespace {

constexpr int NumberWidth = 4;
constexpr int ThemesShown = 100;
// The items stand on the report's one row, each apart from the next by a mark
// as long as the line break that parts them in the program, so the same first
// characters of them show.
const QString ItemSeparator = QStringLiteral("; ");

QString ReportLine(int number, const Appointment& appointment, const TProgram& program, const QLocale& locale)
{
    const QString items = program.Files.join(ItemSeparator);
    // The number is padded on the left to four places, so 7 reads "   7" and the dots line up up
    // to 9999; the items are cut to 100 characters after joining, not item by item.
    return PadLeft(QString::number(number), QLatin1Char(' '), NumberWidth) + QStringLiteral(". \"")
           + appointment.Subject + QStringLiteral("\" (chan ") + QString::number(program.ChannelToEmit)
           + QStringLiteral("). Begin ") + LocaleDateTimeText(appointment.Start, locale) + QStringLiteral(". Duration ")
           + QString::number(program.FullDuration) + QStringLiteral(" seconds") + QStringLiteral(". Themes ")
           + items.left(ThemesShown);
}

} // namespace

bool BuildProgramReport(const ScheduleDatabase& database, const QDate& beginning, const QDate& ending,
                        QStringList& lines, const QLocale& locale)
{
    lines.clear();
    const int all = database.AppointmentCount();
    // A count below zero means the schedule could not be read: false, with lines already emptied.
    if (all < 0)
        return false;
    int found = 0;
    // An invalid or reversed range lists nothing and gives "No entries", while still returning
    // true.
    if (beginning.isValid() && ending.isValid() && beginning <= ending) {
        const QList<Appointment> starting = database.AppointmentsStartingBetween(
            WallTime(beginning, QTime(0, 0)), WallTime(ending.addDays(1), QTime(0, 0)));
        for (const Appointment& appointment : starting) {
            const std::optional<TProgram> program = database.FindProgram(appointment.EventID);
            if (!program)
                continue;
            lines << ReportLine(++found, appointment, *program, locale);
        }
    }
    if (found == 0)
        lines.prepend(QStringLiteral("No entries"));
    else
        lines.prepend(QStringLiteral("Total find: %1/%2 programs.").arg(found).arg(all));
    return true;
}
