/*
 * Holds the schedule's table definitions, built once, and derives SQL from them: one CREATE TABLE
 * per table in definition order, the lookup indexes, and the program table's column names in their
 * fixed order. Column types are SQLite type names, with dates and memos kept as TEXT and Booleans
 * as INTEGER through the aliases below.
 */
#include "scheduler/ScheduleSchema.h"

namespace {

constexpr const char* Text = "TEXT";
constexpr const char* Integer = "INTEGER";
// Only the time blocks' Duration column uses REAL.
constexpr const char* Real = "REAL";
// Dates and times are ISO text ("yyyy-MM-ddTHH:mm:ss"), Booleans 0 and 1.
constexpr const char* DateTime = Text;
constexpr const char* Boolean = Integer;
// Memo columns are plain TEXT as well; SQLite sets no length on text.
constexpr const char* Memo = Text;

// Table order here is creation order; each column's type is the text placed after its name in the
// CREATE TABLE statement.
std::vector<ScheduleTable> BuildTables()
{
    using namespace ScheduleTables;
    return {
        {EventDetails,
         {{"AlarmFileName", Text},
          {"AllDay", Boolean},
          {"Attachments", Text},
          {"CategoryIndex", Integer},
          {"BackColor", Integer},
          {"Done", Boolean},
          {"Contact", Text},
          {"ContactID", Text},
          {"CreatedOn", DateTime},
          {"DueDate", DateTime},
          {"DurationMinutes", Integer},
          {"EndDate", DateTime},
          {"EndDateTime", DateTime},
          {"EndTime", Text},
          {"EventCode", Text},
          {"CreatedBy", Text},
          {"EventID", Text},
          {"OwnedBy", Text},
          {"EventTypeName", Text},
          {"ExceptionFields", Text},
          {"IconIndex", Integer},
          {"IsHoliday", Boolean},
          {"IsMasterRecurEvent", Boolean},
          {"Location", Text},
          {"Exclusive", Boolean},
          {"Notes", Text},
          {"NotesBackColor", Integer},
          {"PercentComplete", Integer},
          {"PlayAlarmFile", Boolean},
          {"Priority", Text},
          {"Private", Boolean},
          {"Readonly", Boolean},
          {"RecurrenceID", Text},
          {"Reminder", Boolean},
          {"ReminderDate", DateTime},
          {"AlarmLeadIndex", Integer},
          {"ReminderTime", Text},
          {"RunFileName", Text},
          {"ShareID", Text},
          {"ShowTimeAs", Text},
          {"StartDate", DateTime},
          {"StartDateTime", DateTime},
          {"StartTime", Text},
          {"Status", Text},
          {"Subject", Text},
          {"Visible", Boolean},
          {"ResourceID", Text},
          {"FontStyle", Integer},
          {"FontColor", Integer},
          {"FontSize", Integer},
          {"EventKind", Integer}}},
        {EventItems,
         {{"EndDate", DateTime},
          {"EventDate", DateTime},
          {"EventID", Text},
          {"IsRecurring", Boolean},
          {"ItemID", Text},
          {"ResourceID", Text}}},
        {RecurDefs,
         {{"Rcr_Duration", Integer},
          {"Rcr_EndDate", DateTime},
          {"Rcr_EventID", Text},
          {"Rcr_ExceptDates", Memo},
          {"Rcr_Interval", Integer},
          {"Rcr_Modifier", Text},
          {"Rcr_OccurSpecifier", Text},
          {"Rcr_RecurDates", Memo},
          {"Rcr_RecurEndType", Integer},
          {"Rcr_RecurrenceID", Text},
          {"Rcr_Rule", Integer},
          {"Rcr_RuleType", Integer},
          {"Rcr_StartDate", DateTime},
          {"Rcr_StartOfWeek", Integer},
          {"Rcr_WeekEndMove", Integer}}},
        {Resources,
         {{"ApptBufferTime", Integer},
          {"Caption", Text},
          {"ConflictingAppt", Integer},
          {"ImageIndex", Integer},
          {"ReadOnly", Boolean},
          {"ResourceID", Text},
          {"Visible", Boolean},
          {"TimeBlockLinks", Memo},
          {"DayHrsColor", Integer},
          {"OffHrsColor", Integer}}},
        {TimeBlocks,
         {{"Active", Boolean},
          {"AllResources", Boolean},
          {"BrushStyle", Integer},
          {"Caption", Text},
          {"Color", Integer},
          {"Duration", Real},
          {"EndTime", DateTime},
          {"IconIndex", Integer},
          {"Lock", Boolean},
          {"RecurPattern", Integer},
          {"RecurrenceID", Text},
          {"StartTime", DateTime},
          {"TimeBlockID", Text},
          {"FontStyle", Integer},
          {"FontColor", Integer},
          {"FontSize", Integer},
          {"ActiveDates", Memo}}},
        // The program table's columns keep this order: older writers set them by position.
        {Programs,
         {{"EventID", Text},
          {"FullDuration", Text},
          {"ChannelToEmit", Integer},
          {"WhenEmit", Integer},
          {"EmitionHour", Integer},
          {"EmitionMinut", Integer},
          {"Active", Boolean},
          {"SLFilesToEmit", Memo},
          {"RepitMinuts", Integer},
          {"RepitMonday", Boolean},
          {"RepitTuesday", Boolean},
          {"RepitWednesday", Boolean},
          {"RepitThursday", Boolean},
          {"RepitFriday", Boolean},
          {"RepitSaturday", Boolean},
          {"RepitSunday", Boolean},
          {"RepitionHastaDate", DateTime},
          {"HowEmit", Integer},
          {"InterruptTheme", Boolean},
          {"Comments", Text},
          {"AlreadyEmited", Boolean},
          {"MinutsBefore2Warning", Integer}}},
    };
}

} // namespace

const std::vector<ScheduleTable>& ScheduleTableDefinitions()
{
    // A function-local static: it is built on the first call, once even if several threads call
    // together, and the returned reference stays valid for the rest of the run.
    static const std::vector<ScheduleTable> tables = BuildTables();
    return tables;
}

QString QuotedName(const QString& name)
{
    // Doubling each embedded double quote keeps the name one identifier: a"b becomes "a""b", and
    // EventDetails becomes "EventDetails".
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList ScheduleCreateStatements()
{
    // Each table gives one statement, for example CREATE TABLE "EventItems" ("EndDate" TEXT,
    // "EventDate" TEXT, ...). There is no IF NOT EXISTS, so a statement fails on a file that
    // already has its table.
    QStringList statements;
    for (const ScheduleTable& table : ScheduleTableDefinitions()) {
        QStringList columns;
        for (const ScheduleColumn& column : table.columns)
            columns << QuotedName(QString::fromLatin1(column.name)) + QLatin1Char(' ') + QLatin1String(column.type);
        // Both arguments are filled in one pass, so a %2 appearing inside the column list would
        // not be replaced.
        statements << QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(QuotedName(QString::fromLatin1(table.name)), columns.join(QStringLiteral(", ")));
    }
    return statements;
}

QStringList ScheduleIndexStatements()
{
    // IF NOT EXISTS lets these run again on a file that already has the indexes; they cover the
    // appointments' start, event id and warning columns and the program table's event id, the
    // columns lookups filter by.
    return {
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"EventDetailsStart\" ON \"EventDetails\" (\"StartDateTime\")"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"EventDetailsEventID\" ON \"EventDetails\" (\"EventID\")"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"EventDetailsReminder\" ON \"EventDetails\" (\"ReminderDate\")"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"zelmarEventID\" ON \"zelmar\" (\"EventID\")"),
    };
}

QStringList ProgramColumnNames()
{
    // Scans every table and keeps only the program table's columns, in definition order: 22 names
    // from EventID to MinutsBefore2Warning, with the seven weekday flags as separate columns.
    QStringList names;
    for (const ScheduleTable& table : ScheduleTableDefinitions()) {
        // Compared as text through QLatin1String; comparing the two const char* pointers directly
        // would test addresses, not names.
        if (QLatin1String(table.name) != QLatin1String(ScheduleTables::Programs))
            continue;
        for (const ScheduleColumn& column : table.columns)
            names << QString::fromLatin1(column.name);
    }
    return names;
}
