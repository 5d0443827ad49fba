/*
 * Keeps the schedule in an SQLite file through a Qt connection named for this object. Open checks
 * the file's integrity, tables and columns. It then uses the file, makes the schedule in it,
 * repairs it, or sets it aside and starts afresh. Every later read and write goes through Prepare
 * and Execute, which record lastError_. Writes run inside InTransaction, which nests by depth, so
 * an outer transaction holds its inner saves together. Appointments live in EventDetails and their
 * program rows in zelmar, joined by EventID; deletions also clear EventItems.
 */
#include "scheduler/ScheduleDatabase.h"

#include "core/LogCategories.h"
#include "core/Program.h"
#include "core/WallClock.h"
#include "scheduler/ScheduleSchema.h"
#include "scheduler/SqliteFileLayout.h"
#include "scheduler/WallTime.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <cstdio>

namespace {

const QString Driver = QStringLiteral("QSQLITE");
// A schedule file kept aside gets this suffix (then a number when taken).
const QString AsideSuffix = QStringLiteral(".bad");
// The new file a repair copies into, beside the damaged one until it takes its place.
const QString RepairSuffix = QStringLiteral(".repairing");
// The whole pages of a file cut inside a page, which the repair reads in its place.
const QString WholePagesSuffix = QStringLiteral(".whole-pages");
// Program items are stored one per line with CRLF after each, the last included; FilesFromText
// reads back any of the three line-break forms.
const QString FileLineBreak = QStringLiteral("\r\n");
const QString NotOpenError = QStringLiteral("The schedule is not open");

// SQLite's primary result codes that say the file is held by another program,
// damaged, or no database at all.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;

// The column order here is the order AppointmentFrom reads by position: value(0) is EventID
// through value(7) ReminderDate.
const QString AppointmentColumns = QStringLiteral(
    "\"EventID\", \"Subject\", \"Notes\", \"StartDateTime\", \"EndDateTime\", \"Reminder\", \"AlarmLeadIndex\", "
    "\"ReminderDate\"");

// Each instance gets its own connection name, counted atomically, so several schedules can be open
// at once without sharing a Qt connection.
QString NextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("schedule-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Extended result codes carry the primary code in their low byte, so masking with 0xff turns an
// extended busy or corrupt code into the primary one. A code that is not a number gives 0, which
// StateOfError takes as Unreadable.
int PrimaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : 0;
}

// The first name beside the file that no file has: an earlier file kept aside
// is never replaced.
QString FreeAsideName(const QString& fileName)
{
    // Example: with schedule.db.bad already there the name becomes schedule.db.bad2, then
    // schedule.db.bad3, and so on.
    QString candidate = fileName + AsideSuffix;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = fileName + AsideSuffix + QString::number(n);
    return candidate;
}

QVariant Text(const QDateTime& wallTime)
{
    // An invalid time is stored as a NULL text, not as an empty string.
    return wallTime.isValid() ? QVariant(WallTimeText(wallTime)) : QVariant(QMetaType(QMetaType::QString));
}

QVariant Flag(bool value)
{
    return value ? 1 : 0;
}

QStringList FilesFromText(const QString& text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // The text of a list ends with a line break after its last line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

Appointment AppointmentFrom(const QSqlQuery& query)
{
    Appointment a;
    a.EventID = query.value(0).toString();
    a.Subject = query.value(1).toString();
    a.Notes = query.value(2).toString();
    a.Start = WallTimeFromText(query.value(3).toString());
    a.End = WallTimeFromText(query.value(4).toString());
    a.Reminder = query.value(5).toInt() != 0;
    a.ReminderLeadIndex = query.value(6).toInt();
    a.ReminderMoment = WallTimeFromText(query.value(7).toString());
    return a;
}

TProgram ProgramFrom(const QSqlRecord& row)
{
    TProgram p;
    p.EventID = row.value(QStringLiteral("EventID")).toString();
    bool ok = false;
    // The length is stored as text; a value that is not whole seconds is logged and read as 0
    // rather than refusing the row.
    p.FullDuration = row.value(QStringLiteral("FullDuration")).toString().trimmed().toLongLong(&ok);
    if (!ok) {
        qCWarning(LogSchedule) << "Program" << p.EventID
                               << "has no length in seconds:" << row.value(QStringLiteral("FullDuration")).toString();
        p.FullDuration = 0;
    }
    p.ChannelToEmit = row.value(QStringLiteral("ChannelToEmit")).toInt();
    p.WhenEmit = row.value(QStringLiteral("WhenEmit")).toInt();
    p.EmitionHour = row.value(QStringLiteral("EmitionHour")).toInt();
    p.EmitionMinut = row.value(QStringLiteral("EmitionMinut")).toInt();
    // Every row read counts as active: the stored flag is not read, and ProgramValues always
    // writes it as 1.
    p.Active = true;
    p.Files = FilesFromText(row.value(QStringLiteral("SLFilesToEmit")).toString());
    p.RepitMinuts = row.value(QStringLiteral("RepitMinuts")).toInt();
    // Monday first, matched index by index to RepitWeekdays.
    const char* const weekdays[] = {"RepitMonday", "RepitTuesday",  "RepitWednesday", "RepitThursday",
                                    "RepitFriday", "RepitSaturday", "RepitSunday"};
    for (size_t d = 0; d < p.RepitWeekdays.size(); ++d)
        p.RepitWeekdays[d] = row.value(QString::fromLatin1(weekdays[d])).toInt() != 0;
    // The last repeat date is stored as a full wall time; only its date part is kept.
    p.RepitionHastaDate = WallTimeFromText(row.value(QStringLiteral("RepitionHastaDate")).toString()).date();
    p.HowEmit = row.value(QStringLiteral("HowEmit")).toInt();
    p.InterruptTheme = row.value(QStringLiteral("InterruptTheme")).toInt() != 0;
    p.Comments = row.value(QStringLiteral("Comments")).toString();
    p.AlreadyEmited = row.value(QStringLiteral("AlreadyEmited")).toInt() != 0;
    p.MinutsBefore2Warning = row.value(QStringLiteral("MinutsBefore2Warning")).toInt();
    return p;
}

// The 22 values of a program row, in the table's column order.
QVariantList ProgramValues(const TProgram& p)
{
    // The second value holds the length as decimal text, which ProgramFrom parses back. An empty
    // file list is stored as an empty string; otherwise every line ends with CRLF.
    QVariantList values{p.EventID,       QString::number(p.FullDuration),
                        p.ChannelToEmit, p.WhenEmit,
                        p.EmitionHour,   p.EmitionMinut,
                        Flag(true),      p.Files.isEmpty() ? QString() : p.Files.join(FileLineBreak) + FileLineBreak,
                        p.RepitMinuts};
    for (bool day : p.RepitWeekdays)
        values << Flag(day);
    // An invalid last repeat date is stored as NULL text.
    values << (p.RepitionHastaDate.isValid() ? QVariant(WallDateText(p.RepitionHastaDate))
                                             : QVariant(QMetaType(QMetaType::QString)))
           << p.HowEmit << Flag(p.InterruptTheme) << p.Comments << Flag(p.AlreadyEmited) << p.MinutsBefore2Warning;
    return values;
}

// The columns of an appointment row the schedule writes, with their values.
std::vector<std::pair<QString, QVariant>> AppointmentValues(const Appointment& a)
{
    // Minutes are whole minutes rounded toward zero and never negative: 10:00 to 10:01:59 gives 1,
    // and an end before the start gives 0.
    const qint64 minutes = a.Start.isValid() && a.End.isValid() ? qMax<qint64>(a.Start.secsTo(a.End) / 60, 0) : 0;
    // A reminder that is switched off stores no reminder date or time, even when ReminderMoment
    // holds one.
    const QDateTime reminder = a.Reminder ? a.ReminderMoment : QDateTime();
    return {
        {QStringLiteral("EventID"), a.EventID},
        {QStringLiteral("Subject"), a.Subject},
        {QStringLiteral("Notes"), a.Notes},
        {QStringLiteral("StartDateTime"), Text(a.Start)},
        {QStringLiteral("EndDateTime"), Text(a.End)},
        {QStringLiteral("StartDate"), Text(WallTime(a.Start.date(), QTime(0, 0)))},
        {QStringLiteral("EndDate"), Text(WallTime(a.End.date(), QTime(0, 0)))},
        {QStringLiteral("StartTime"), ClockText(a.Start.time())},
        {QStringLiteral("EndTime"), ClockText(a.End.time())},
        {QStringLiteral("DurationMinutes"), minutes},
        {QStringLiteral("Reminder"), Flag(a.Reminder)},
        {QStringLiteral("AlarmLeadIndex"), a.ReminderLeadIndex},
        {QStringLiteral("ReminderDate"), Text(reminder)},
        {QStringLiteral("ReminderTime"), reminder.isValid() ? ClockText(reminder.time()) : QString()},
    };
}

// What a new appointment row holds besides the values above.
std::vector<std::pair<QString, QVariant>> NewAppointmentValues()
{
    const QDateTime now = TheProgram().Clock ? TheProgram().Clock->Now() : QDateTime();
    return {
        {QStringLiteral("EventTypeName"), AppointmentEventType},
        {QStringLiteral("ResourceID"), ScheduleResourceID},
        {QStringLiteral("CreatedOn"), Text(WallTimeOf(now))},
        {QStringLiteral("AllDay"), Flag(false)},
        {QStringLiteral("Done"), Flag(false)},
        {QStringLiteral("Exclusive"), Flag(false)},
        {QStringLiteral("Readonly"), Flag(false)},
        {QStringLiteral("Private"), Flag(false)},
        {QStringLiteral("PlayAlarmFile"), Flag(false)},
        {QStringLiteral("IsMasterRecurEvent"), Flag(false)},
        {QStringLiteral("AlarmFileName"), QString()},
        {QStringLiteral("Visible"), Flag(true)},
        {QStringLiteral("EventKind"), 0},
    };
}

// A file cut short still counts in its header the pages that are gone, and
// the library then refuses the whole file as malformed. Told that its schema
// may be damaged, it reads the pages that are left instead (as the sqlite3
// tool's recovery does). Only for a connection that reads: it must never write
// a schema.
bool ReadsPastMissingPages(const QSqlDatabase& reader)
{
    QSqlQuery pragma(reader);
    if (pragma.exec(QStringLiteral("PRAGMA writable_schema = ON")))
        return true;
    qCWarning(LogSchedule) << "The damaged" << reader.databaseName() << "cannot be read:" << pragma.lastError().text();
    return false;
}

// The rows on the leaf pages of a table that are still in the file. A read in
// row order stops at the first page that is gone; in a file cut short that has
// lived (new rows take the pages old ones freed) the pages left lie among the
// missing ones all through a table. The library lists the pages of a table
// that it can reach (dbstat) but not the rows on them: those are read off each
// page.
QList<qint64> RowidsOnPagesLeft(const QSqlDatabase& damaged, const QString& table)
{
    // Without the page size no page can be located, so no rowids are given.
    QSqlQuery size(damaged);
    if (!size.exec(QStringLiteral("PRAGMA page_size")) || !size.next())
        return {};
    const qint64 pageSize = size.value(0).toLongLong();
    QSqlQuery pages(damaged);
    pages.setForwardOnly(true);
    // dbstat lists only the pages the library can reach, and only a table's leaf pages hold its
    // rows.
    pages.prepare(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf'"));
    pages.addBindValue(table);
    QFile file(damaged.databaseName());
    // Either failure gives no rowids, and the repair then keeps only what the forward and backward
    // reads found.
    if (!pages.exec() || !file.open(QIODevice::ReadOnly)) {
        qCWarning(LogSchedule) << "The pages of" << table << "in" << damaged.databaseName()
                               << "cannot be listed:" << pages.lastError().text() << file.errorString();
        return {};
    }
    QList<qint64> rowids;
    while (pages.next()) {
        const qint64 number = pages.value(0).toLongLong();
        // Pages are numbered from 1, so page n starts at (n-1) times the page size: with 4096-byte
        // pages, page 3 is read from byte 8192.
        if (number >= 1 && file.seek((number - 1) * pageSize))
            rowids += SqliteTableLeafRowids(file.read(pageSize), number);
    }
    return rowids;
}

// The file the repair reads: the damaged one, or, when a cut fell inside a
// page, a copy of its whole pages under copyName (the caller removes it). The
// part of a page left at the end would be read as if its missing bytes were
// zeros, and what the library then takes for rows there (row numbers already
// read, among them) would stop the copy of every row.
QString WholePagesOf(const QString& damaged, const QString& copyName)
{
    const std::optional<qint64> whole = SqliteWholePagesLength(damaged);
    // No length means there is no part of a page to drop, and the damaged file is read as it is.
    if (!whole)
        return damaged;
    // A copy left from an earlier run is removed first, because QFile::copy does not overwrite an
    // existing file.
    QFile::remove(copyName);
    if (QFile::copy(damaged, copyName) && QFile::resize(copyName, *whole))
        return copyName;
    qCWarning(LogSchedule) << "The whole pages of the damaged" << damaged << "could not be copied to" << copyName
                           << "; it is read as it is";
    QFile::remove(copyName);
    return damaged;
}

} // namespace

ScheduleDatabase::ScheduleDatabase() : connectionName_(NextConnectionName())
{}

ScheduleDatabase::~ScheduleDatabase()
{
    Close();
}

QSqlDatabase ScheduleDatabase::Connection() const
{
    // Looks the connection up by name without opening it; after CloseConnection this gives an
    // invalid connection, on which Execute and InTransaction report NotOpenError.
    return QSqlDatabase::database(connectionName_, false);
}

ScheduleDatabase::OpenResult ScheduleDatabase::Open(const QString& fileName)
{
    // Every open starts from a closed connection and cleared reports, so a failed reopen never
    // leaves the previous file's state behind.
    Close();
    fileName_ = fileName;
    keptAside_.clear();
    lastError_.clear();
    failure_ = OpenFailure::None;
    failureDetail_.clear();
    repair_ = RepairReport();
    cutShort_ = false;
    const QFileInfo info(fileName);
    // A directory or other non-file at the path is refused before anything is created or renamed.
    if (info.exists() && !info.isFile())
        return NotOpenedFor(OpenFailure::NotAFile, QString());
    // A path with no file gets a new schedule; opening the SQLite connection makes the file.
    if (!info.exists()) {
        if (!OpenConnection(fileName_) || !MakeTables())
            return NotOpenedFor(OpenFailure::Unreadable, lastError_);
        open_ = true;
        return OpenResult::Created;
    }
    // A file that cannot be opened for reading is reported with the file system's reason and is
    // never renamed.
    if (QFile file(fileName); !file.open(QIODevice::ReadOnly))
        return NotOpenedFor(OpenFailure::Unreadable, file.errorString());
    if (!OpenConnection(fileName_))
        return NotOpenedFor(OpenFailure::Unreadable, lastError_);
    const FileState state = CheckFile();
    switch (state) {
    case FileState::Schedule:
        MakeIndexes();
        open_ = true;
        return OpenResult::Opened;
    case FileState::Empty:
        // A database without any table holds nothing to keep: the schedule is made in it.
        if (!MakeTables())
            return NotOpenedFor(OpenFailure::Unreadable, lastError_);
        open_ = true;
        return OpenResult::Created;
    case FileState::Locked:
        // A good schedule, most likely, that another program holds for now: left alone.
        return NotOpenedFor(OpenFailure::Locked, failureDetail_);
    case FileState::Unreadable:
        return NotOpenedFor(OpenFailure::Unreadable, failureDetail_);
    case FileState::Damaged:
        // Whether the file was cut short is noted before the repair, for the log lines that
        // follow.
        cutShort_ = SqliteFileIsCutShort(fileName_);
        if (RepairDamagedFile()) {
            open_ = true;
            return OpenResult::Repaired;
        }
        break;
    case FileState::NoSchedule:
        break;
    }
    // Reached for a file that holds no schedule or whose damage the repair could not undo: the
    // connection is closed before the rename, then a fresh schedule is made under the original
    // name.
    CloseConnection();
    const QString aside = FreeAsideName(fileName);
    // If the rename fails nothing is replaced; the failure is reported as Damaged or Unreadable,
    // by what the check found.
    if (QFile file(fileName); !file.rename(aside))
        return NotOpenedFor(state == FileState::Damaged ? OpenFailure::Damaged : OpenFailure::Unreadable,
                            QStringLiteral("it could not be renamed to %1: %2").arg(aside, file.errorString()));
    keptAside_ = aside;
    qCWarning(LogSchedule) << fileName << "holds no schedule that can be used"
                           << (cutShort_ ? "(it was cut short)" : "") << "; kept as" << aside;
    if (!OpenConnection(fileName_) || !MakeTables())
        return NotOpenedFor(OpenFailure::Unreadable, lastError_);
    open_ = true;
    return OpenResult::ReplacedBadFile;
}

ScheduleDatabase::OpenResult ScheduleDatabase::NotOpenedFor(OpenFailure failure, const QString& detail)
{
    CloseConnection();
    failure_ = failure;
    failureDetail_ = detail;
    // Example: for file s.db with detail "locked" the error reads "s.db: locked"; with no detail
    // it is just "s.db".
    lastError_ = detail.isEmpty() ? fileName_ : QStringLiteral("%1: %2").arg(fileName_, detail);
    // A lock is tried again and again until it goes: said once, by the caller.
    if (failure == OpenFailure::Locked)
        qCInfo(LogSchedule) << "The schedule" << fileName_ << "is locked:" << detail;
    else
        qCWarning(LogSchedule) << "The schedule" << fileName_ << "cannot be used:" << detail;
    return OpenResult::NotOpened;
}

bool ScheduleDatabase::OpenConnection(const QString& file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(Driver, connectionName_);
    db.setDatabaseName(file);
    // The busy timeout lets SQLite wait that long for another program's lock before it answers
    // busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs_));
    if (!db.open()) {
        lastError_ = QStringLiteral("%1: %2").arg(file, db.lastError().text());
        // A connection that failed to open is removed at once, so Connection() then finds none.
        CloseConnection();
        return false;
    }
    return true;
}

void ScheduleDatabase::CloseConnection()
{
    {
        // The handle lives in its own block so it is released before removeDatabase, which warns
        // when a connection is still in use.
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

void ScheduleDatabase::Close()
{
    open_ = false;
    // The transaction depth goes back to 0 with the connection, since any open transaction ends
    // with it.
    transactionDepth_ = 0;
    CloseConnection();
}

void ScheduleDatabase::SetBusyTimeout(int ms)
{
    busyTimeoutMs_ = ms;
    if (QSqlDatabase db = Connection(); db.isOpen())
        QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

ScheduleDatabase::FileState ScheduleDatabase::StateOfError(const QSqlError& error)
{
    failureDetail_ = error.text();
    // Not a database sets the file aside, corrupt sends it to repair, busy or locked leaves it
    // alone, and anything else is reported unreadable.
    switch (PrimaryCode(error)) {
    case SqliteNotADatabase:
        return FileState::NoSchedule;
    case SqliteCorrupt:
        return FileState::Damaged;
    case SqliteBusy:
    case SqliteLocked:
        return FileState::Locked;
    default:
        return FileState::Unreadable;
    }
}

// The whole check reads every page and matches every index against its table:
// an index that lost an entry would hide a program from the dispatch.
ScheduleDatabase::FileState ScheduleDatabase::CheckFile()
{
    QSqlQuery check(Connection());
    // integrity_check gives one row "ok" or rows of problems; only the first row is looked at, and
    // it is what gets logged.
    if (!check.exec(QStringLiteral("PRAGMA integrity_check")) || !check.next())
        return StateOfError(check.lastError());
    if (check.value(0).toString() != QStringLiteral("ok")) {
        qCWarning(LogSchedule) << fileName_ << "is damaged:" << check.value(0).toString();
        return FileState::Damaged;
    }
    QSqlQuery tables(Connection());
    if (!tables.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")) || !tables.next())
        return StateOfError(tables.lastError());
    // A file with no table at all is Empty and becomes a new schedule instead of being set aside.
    if (tables.value(0).toInt() == 0)
        return FileState::Empty;
    return CheckColumns(Connection());
}

// A schedule file holds every table with every column the schedule uses.
ScheduleDatabase::FileState ScheduleDatabase::CheckColumns(const QSqlDatabase& file)
{
    // Column names are compared without case, and extra tables or columns are allowed; one missing
    // column makes the whole file NoSchedule.
    for (const ScheduleTable& table : ScheduleTableDefinitions()) {
        QSqlQuery columns(file);
        columns.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        columns.addBindValue(QString::fromLatin1(table.name));
        if (!columns.exec())
            return StateOfError(columns.lastError());
        QSet<QString> present;
        while (columns.next())
            present.insert(columns.value(0).toString().toLower());
        for (const ScheduleColumn& column : table.columns) {
            if (!present.contains(QString::fromLatin1(column.name).toLower())) {
                qCWarning(LogSchedule) << fileName_ << "has no column" << column.name << "in" << table.name;
                return FileState::NoSchedule;
            }
        }
    }
    return FileState::Schedule;
}

// ---- Repair -------------------------------------------------------------------------------

bool ScheduleDatabase::RepairDamagedFile()
{
    // Whatever the repair does, the damaged file stays as it was beside it.
    const QString aside = FreeAsideName(fileName_);
    // The copy is taken before REINDEX or a rebuild changes anything; without it no repair is
    // tried.
    if (QFile file(fileName_); !file.copy(aside)) {
        qCWarning(LogSchedule) << "No copy of the damaged" << fileName_ << "could be kept:" << file.errorString();
        return false;
    }
    bool everyRowKept = true;
    // REINDEX is tried first because it keeps every row; only if the file then still fails the
    // check is it closed and rebuilt row by row.
    if (!Reindexed()) {
        CloseConnection();
        if (!CopiedIntoNewFile(aside, everyRowKept) || !OpenConnection(fileName_)
            || CheckFile() != FileState::Schedule) {
            // A failed rebuild removes its own copy, and Open then renames the damaged file aside
            // itself, under a free name.
            QFile::remove(aside);
            return false;
        }
    }
    keptAside_ = aside;
    repair_.everyRowKept = everyRowKept;
    // The counts are read from the repaired file for the repair report.
    repair_.appointments = CountWhere(QString(), {});
    QSqlQuery programs(Connection());
    // A failing count leaves programRows at 0 rather than failing a repair already done.
    programs.exec(QStringLiteral("SELECT count(*) FROM \"zelmar\""));
    repair_.programRows = programs.next() ? programs.value(0).toInt() : 0;
    // The rebuilt file was made with ScheduleCreateStatements only, so the index statements are
    // run here.
    MakeIndexes();
    qCWarning(LogSchedule) << fileName_ << (cutShort_ ? "was cut short" : "was damaged")
                           << "and is repaired:" << repair_.appointments << "appointments and" << repair_.programRows
                           << "program rows kept" << (everyRowKept ? "(every row)" : "")
                           << "; the file as it was is kept as" << aside;
    return true;
}

// Damage that lies only in the indexes goes with them: every row is kept as it is.
bool ScheduleDatabase::Reindexed()
{
    QSqlQuery reindex(Connection());
    if (!reindex.exec(QStringLiteral("REINDEX"))) {
        qCInfo(LogSchedule) << "The indexes of" << fileName_ << "cannot be rebuilt:" << reindex.lastError().text();
        return false;
    }
    // REINDEX succeeding is not enough: the full check must pass again, since damage in table
    // pages is not undone by it.
    return CheckFile() == FileState::Schedule;
}

// A new file gets the schedule's tables and every row of the damaged file that
// still reads, table by table in the order the rows were made, each keeping
// its row number. Where a table's rows stop reading, the rest is read from its
// end backwards, and the rows on the pages between one by one, so a bad page,
// or the pages a cut took, cost only the rows on them. The damaged file is
// read through a connection of its own, so its errors never touch the writing
// of the new one. The new file then takes the damaged one's place in one step.
// A damaged file without a schedule's tables (another program's) is no schedule
// to repair.
bool ScheduleDatabase::CopiedIntoNewFile(const QString& damaged, bool& everyRowKept)
{
    const QString building = fileName_ + RepairSuffix;
    const QString readerName = connectionName_ + QStringLiteral("-damaged");
    // A file left from an earlier failed repair is removed, so the new file starts empty.
    QFile::remove(building);
    const QString wholePages = fileName_ + WholePagesSuffix;
    const QString source = WholePagesOf(damaged, wholePages);
    bool copied = false;
    {
        QSqlDatabase reader = QSqlDatabase::addDatabase(Driver, readerName);
        reader.setDatabaseName(source);
        reader.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        copied = reader.open() && ReadsPastMissingPages(reader) && CheckColumns(reader) == FileState::Schedule
                 && OpenConnection(building) && InTransaction([&] {
                        for (const QString& statement : ScheduleCreateStatements()) {
                            QSqlQuery query = Prepare(statement);
                            if (!Execute(query))
                                return false;
                        }
                        for (const ScheduleTable& table : ScheduleTableDefinitions()) {
                            if (!CopyReadableRows(reader, table, everyRowKept))
                                return false;
                        }
                        return true;
                    });
        // The reader is closed and its handle released before removeDatabase.
        reader.close();
    }
    QSqlDatabase::removeDatabase(readerName);
    QFile::remove(wholePages);
    // The writing connection is closed before the rename; RepairDamagedFile opens the original
    // name again afterwards.
    CloseConnection();
    if (copied)
        copied = ::rename(QFile::encodeName(building).constData(), QFile::encodeName(fileName_).constData()) == 0;
    if (!copied) {
        qCWarning(LogSchedule) << "What reads of the damaged" << fileName_ << "could not be copied:" << lastError_;
        QFile::remove(building);
    }
    return copied;
}

bool ScheduleDatabase::CopyReadableRows(const QSqlDatabase& damaged, const ScheduleTable& table, bool& everyRowKept)
{
    QStringList names;
    // marks starts with one ? for the rowid, so the insert takes one more value than the table has
    // columns.
    QStringList marks{QStringLiteral("?")};
    for (const ScheduleColumn& column : table.columns) {
        names << QuotedName(QLatin1String(column.name));
        marks << QStringLiteral("?");
    }
    const QString columns = names.join(QStringLiteral(", "));
    const QString source = QuotedName(QLatin1String(table.name));
    // The rowid is copied too, so each row keeps its row number in the new file.
    QSqlQuery insert = Prepare(QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (%3)")
                                   .arg(source, columns, marks.join(QStringLiteral(", "))));
    // Copies the rows a read gives until it ends; false when it ended on an error.
    QSet<qint64> copied;
    std::optional<qint64> lastCopied;
    bool failed = false;
    // copyFrom returns false only when a read fails. An insert error sets failed and returns true,
    // so the caller returns at once instead of trying further reads.
    const auto copyFrom = [&](QSqlQuery& read) {
        if (!read.exec()) {
            qCWarning(LogSchedule) << "Rows of" << table.name << "do not read:" << read.lastError().text();
            return false;
        }
        while (read.next()) {
            // Index 0 is the rowid and the columns follow, so the loop runs to columns.size()
            // inclusive.
            for (int i = 0; i <= int(table.columns.size()); ++i)
                insert.addBindValue(read.value(i));
            if (!Execute(insert)) {
                failed = true;
                return true;
            }
            // The highest rowid read forward is where the backward read must stop.
            lastCopied = read.value(0).toLongLong();
            copied.insert(*lastCopied);
        }
        // A read can end early on a bad page: next() returns false with an error set, and that
        // error is what starts the backward and single-row reads.
        if (read.lastError().type() != QSqlError::NoError) {
            qCWarning(LogSchedule) << "Rows of" << table.name << "stop reading:" << read.lastError().text();
            return false;
        }
        return true;
    };
    QSqlQuery forward(damaged);
    forward.setForwardOnly(true);
    // NOT INDEXED makes the read walk the table itself, not an index that may be the damaged part.
    forward.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 NOT INDEXED ORDER BY rowid").arg(columns, source));
    if (copyFrom(forward))
        return !failed;
    everyRowKept = false;
    // Example: the forward read copies rows 1 to 40 and fails. The backward read takes rows above
    // 40 from the end down, say 120 to 95. The rows between come one by one from the pages dbstat
    // still lists.
    const std::optional<qint64> readUpTo = lastCopied;
    QSqlQuery backward(damaged);
    backward.setForwardOnly(true);
    backward.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 NOT INDEXED %3 ORDER BY rowid DESC")
                         .arg(columns, source, readUpTo ? QStringLiteral("WHERE rowid > ?") : QString()));
    // When the forward read copied nothing, the backward read covers the whole table.
    if (readUpTo)
        backward.addBindValue(*readUpTo);
    // Its result is not needed: wherever it stops, the single-row reads take over.
    copyFrom(backward);
    // Between the pages where the two reads stopped, pages that are there can
    // lie among pages that are not: each of their rows is read on its own.
    QSqlQuery one(damaged);
    one.setForwardOnly(true);
    one.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?").arg(columns, source));
    for (const qint64 rowid : RowidsOnPagesLeft(damaged, QLatin1String(table.name))) {
        if (failed)
            break;
        // Rows already copied by either read are skipped, so no rowid is inserted twice.
        if (copied.contains(rowid))
            continue;
        one.addBindValue(rowid);
        copyFrom(one);
    }
    return !failed;
}

bool ScheduleDatabase::MakeTables()
{
    // Tables, indexes and the one resource row go in one transaction, so a failure leaves no
    // half-made schedule.
    const bool made = InTransaction([this] {
        for (const QString& statement : ScheduleCreateStatements() + ScheduleIndexStatements()) {
            QSqlQuery query = Prepare(statement);
            if (!Execute(query))
                return false;
        }
        QSqlQuery resource = Prepare(QStringLiteral(
            "INSERT INTO \"Resources\" (\"ResourceID\", \"Caption\", \"Visible\", \"ReadOnly\") VALUES (?, ?, 1, 0)"));
        resource.addBindValue(ScheduleResourceID);
        resource.addBindValue(ScheduleResourceCaption);
        return Execute(resource);
    });
    // A failure closes the connection, and Open reports the file as unreadable.
    if (!made)
        CloseConnection();
    return made;
}

// Indexes make the views and the dispatch fast; a file that cannot take them (read
// only) works without.
void ScheduleDatabase::MakeIndexes()
{
    // Each index statement stands alone: one that fails is logged, and the rest are still tried.
    for (const QString& statement : ScheduleIndexStatements()) {
        QSqlQuery query(Connection());
        if (!query.exec(statement))
            qCInfo(LogSchedule) << "No index on" << fileName_ << query.lastError().text();
    }
}

QSqlQuery ScheduleDatabase::Prepare(const QString& sql) const
{
    QSqlQuery query(Connection());
    // A failed prepare only records the error; the query is returned anyway, and its exec then
    // fails in Execute, which records the error again.
    if (!query.prepare(sql))
        lastError_ = query.lastError().text();
    return query;
}

bool ScheduleDatabase::Execute(QSqlQuery& query) const
{
    // A closed connection is reported as NotOpenError without running the query.
    if (!Connection().isOpen()) {
        lastError_ = NotOpenError;
        return false;
    }
    if (query.exec())
        return true;
    return Fail(QStringLiteral("Error in the schedule"), query);
}

bool ScheduleDatabase::Fail(const QString& what, const QSqlQuery& query) const
{
    lastError_ = QStringLiteral("%1 %2: %3").arg(what, fileName_, query.lastError().text());
    qCWarning(LogSchedule) << lastError_;
    return false;
}

bool ScheduleDatabase::InTransaction(const std::function<bool()>& work)
{
    // A nested call runs inside the outer transaction, and only the outermost commits or rolls
    // back. A false from inside therefore rolls back all the outer work.
    if (transactionDepth_ > 0)
        return work();
    QSqlDatabase db = Connection();
    if (!db.isOpen()) {
        lastError_ = NotOpenError;
        return false;
    }
    if (!db.transaction()) {
        lastError_ = QStringLiteral("%1: %2").arg(fileName_, db.lastError().text());
        return false;
    }
    // The depth is raised only while work runs, so the saves it calls nest instead of opening a
    // second transaction.
    ++transactionDepth_;
    const bool done = work();
    --transactionDepth_;
    if (done && db.commit())
        return true;
    // A failed commit records the database's error; a work that failed keeps the error it set
    // itself.
    if (done)
        lastError_ = QStringLiteral("%1: %2").arg(fileName_, db.lastError().text());
    db.rollback();
    return false;
}

// ---- Reading ------------------------------------------------------------------------------

std::optional<Appointment> ScheduleDatabase::FindAppointment(const QString& eventId) const
{
    // ORDER BY rowid LIMIT 1 takes the earliest row when an EventID repeats.
    QSqlQuery query =
        Prepare(QStringLiteral("SELECT %1 FROM \"EventDetails\" WHERE \"EventID\" = ? ORDER BY rowid LIMIT 1")
                    .arg(AppointmentColumns));
    query.addBindValue(eventId);
    if (!Execute(query) || !query.next())
        return std::nullopt;
    return AppointmentFrom(query);
}

std::optional<QList<Appointment>> ScheduleDatabase::AppointmentsWhere(const QString& condition, const QString& order,
                                                                      const QVariantList& values) const
{
    // condition and order are pasted into the SQL, and values are bound in the order the ? marks
    // stand; rowid breaks ties, so equal starts come in the order they were made.
    QSqlQuery query = Prepare(QStringLiteral("SELECT %1 FROM \"EventDetails\" WHERE %2 ORDER BY %3, rowid")
                                  .arg(AppointmentColumns, condition, order));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!Execute(query))
        return std::nullopt;
    QList<Appointment> found;
    while (query.next())
        found.append(AppointmentFrom(query));
    // A read that stops on an error fails the whole list rather than giving a part of it.
    if (query.lastError().type() != QSqlError::NoError) {
        Fail(QStringLiteral("Error reading the schedule"), query);
        return std::nullopt;
    }
    return found;
}

QList<Appointment> ScheduleDatabase::AppointmentsStartingBetween(const QDateTime& from, const QDateTime& to) const
{
    // from is included and to is excluded; a read error gives an empty list, the same as no
    // programs.
    return AppointmentsWhere(QStringLiteral("\"StartDateTime\" >= ? AND \"StartDateTime\" < ?"),
                             QStringLiteral("\"StartDateTime\""), {WallTimeText(from), WallTimeText(to)})
        .value_or(QList<Appointment>());
}

QList<Appointment> ScheduleDatabase::AppointmentsCovering(const QDateTime& from, const QDateTime& to) const
{
    // Example, for a day from 00:00 to the next 00:00: a program from 23:00 the day before until
    // 01:00 is kept because it ends after from, while one ending exactly at 00:00 is not.
    return AppointmentsWhere(
               QStringLiteral("\"StartDateTime\" < ? AND (\"StartDateTime\" >= ? OR \"EndDateTime\" > ?)"),
               QStringLiteral("\"StartDateTime\""), {WallTimeText(to), WallTimeText(from), WallTimeText(from)})
        .value_or(QList<Appointment>());
}

QList<Appointment> ScheduleDatabase::RemindersBetween(const QDateTime& after, const QDateTime& upTo) const
{
    // Reminders are due after "after" and up to "upTo", so windows that follow one another never
    // give one reminder twice.
    return AppointmentsWhere(QStringLiteral("\"Reminder\" <> 0 AND \"ReminderDate\" > ? AND \"ReminderDate\" <= ?"),
                             QStringLiteral("\"ReminderDate\""), {WallTimeText(after), WallTimeText(upTo)})
        .value_or(QList<Appointment>());
}

std::optional<QList<ScheduleDatabase::AppointmentProgram>> ScheduleDatabase::ProgramsStartingBetween(
    const QDateTime& from, const QDateTime& to) const
{
    const std::optional<QList<Appointment>> appointments =
        AppointmentsWhere(QStringLiteral("\"StartDateTime\" >= ? AND \"StartDateTime\" < ?"),
                          QStringLiteral("\"StartDateTime\""), {WallTimeText(from), WallTimeText(to)});
    if (!appointments)
        return std::nullopt;
    QList<AppointmentProgram> found;
    for (const Appointment& appointment : *appointments) {
        std::optional<TProgram> program;
        // A program row that cannot be read fails the whole list; an appointment without a program
        // row is listed with no program.
        if (!ReadProgram(appointment.EventID, program))
            return std::nullopt;
        found.append({appointment, program});
    }
    return found;
}

int ScheduleDatabase::CountWhere(const QString& condition, const QVariantList& values) const
{
    // The condition must start with its own space and WHERE; an empty one counts every row.
    QSqlQuery query = Prepare(QStringLiteral("SELECT count(*) FROM \"EventDetails\"") + condition);
    for (const QVariant& value : values)
        query.addBindValue(value);
    // -1 tells a failed count apart from an empty schedule.
    if (!Execute(query) || !query.next())
        return -1;
    return query.value(0).toInt();
}

int ScheduleDatabase::AppointmentCount() const
{
    return CountWhere(QString(), {});
}

bool ScheduleDatabase::ReadProgram(const QString& eventId, std::optional<TProgram>& row) const
{
    // row is emptied first, so a caller never sees an earlier program on failure or when none
    // exists.
    row.reset();
    QSqlQuery query = Prepare(QStringLiteral("SELECT * FROM \"zelmar\" WHERE \"EventID\" = ? ORDER BY rowid LIMIT 1"));
    query.addBindValue(eventId);
    if (!Execute(query))
        return false;
    // No row without an error is a success with no program; only a read error returns false.
    if (query.next())
        row = ProgramFrom(query.record());
    else if (query.lastError().type() != QSqlError::NoError)
        return Fail(QStringLiteral("Error reading the schedule"), query);
    return true;
}

std::optional<TProgram> ScheduleDatabase::FindProgram(const QString& eventId) const
{
    std::optional<TProgram> row;
    // A read error and a missing program look the same here: both give no value.
    ReadProgram(eventId, row);
    return row;
}

TProgram ScheduleDatabase::LoadProgram(const Appointment& appointment, const QDate& today) const
{
    std::optional<TProgram> program = FindProgram(appointment.EventID);
    // An appointment without a program row gets the default program for it; a row that is found
    // takes the appointment's start.
    if (!program)
        return DefaultProgram(appointment, today);
    program->StartDateTime = appointment.Start;
    return *program;
}

// ---- Writing ------------------------------------------------------------------------------

bool ScheduleDatabase::InsertAppointment(const Appointment& appointment, const QString& seriesOf)
{
    // The values an update writes, plus the fixed fields of a new row; an occurrence of a series
    // also records its master's EventID in RecurrenceID.
    auto values = AppointmentValues(appointment);
    const auto more = NewAppointmentValues();
    values.insert(values.end(), more.begin(), more.end());
    if (!seriesOf.isEmpty())
        values.emplace_back(QStringLiteral("RecurrenceID"), seriesOf);
    QStringList names;
    QStringList marks;
    for (const auto& [name, value] : values) {
        names << QuotedName(name);
        marks << QStringLiteral("?");
    }
    // Names and marks come from the same list, so each column and its value stay paired.
    QSqlQuery query = Prepare(QStringLiteral("INSERT INTO \"EventDetails\" (%1) VALUES (%2)")
                                  .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (const auto& [name, value] : values)
        query.addBindValue(value);
    return Execute(query);
}

bool ScheduleDatabase::UpdateAppointment(const Appointment& appointment)
{
    const auto values = AppointmentValues(appointment);
    QStringList sets;
    for (const auto& [name, value] : values)
        sets << QuotedName(name) + QStringLiteral(" = ?");
    QSqlQuery query = Prepare(
        QStringLiteral("UPDATE \"EventDetails\" SET %1 WHERE \"EventID\" = ?").arg(sets.join(QStringLiteral(", "))));
    for (const auto& [name, value] : values)
        query.addBindValue(value);
    // The EventID is bound twice, once as a value set and once in WHERE; every row with that
    // EventID is updated.
    query.addBindValue(appointment.EventID);
    return Execute(query);
}

bool ScheduleDatabase::SaveAppointment(const Appointment& appointment)
{
    return InTransaction([&] {
        // Updates when any row has the EventID, and inserts otherwise.
        const bool exists = CountWhere(QStringLiteral(" WHERE \"EventID\" = ?"), {appointment.EventID}) > 0;
        return exists ? UpdateAppointment(appointment) : InsertAppointment(appointment);
    });
}

bool ScheduleDatabase::InsertProgram(const TProgram& program)
{
    const QStringList columns = ProgramColumnNames();
    QStringList names;
    QStringList marks;
    for (const QString& column : columns) {
        names << QuotedName(column);
        marks << QStringLiteral("?");
    }
    QSqlQuery query = Prepare(QStringLiteral("INSERT INTO \"zelmar\" (%1) VALUES (%2)")
                                  .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (const QVariant& value : ProgramValues(program))
        query.addBindValue(value);
    return Execute(query);
}

bool ScheduleDatabase::UpdateProgram(const TProgram& program, bool& found)
{
    const QStringList columns = ProgramColumnNames();
    QStringList sets;
    for (const QString& column : columns)
        sets << QuotedName(column) + QStringLiteral(" = ?");
    QSqlQuery query =
        Prepare(QStringLiteral("UPDATE \"zelmar\" SET %1 WHERE \"EventID\" = ?").arg(sets.join(QStringLiteral(", "))));
    for (const QVariant& value : ProgramValues(program))
        query.addBindValue(value);
    query.addBindValue(program.EventID);
    if (!Execute(query))
        return false;
    // numRowsAffected shows an update that matched nothing, and SaveProgram then inserts.
    found = query.numRowsAffected() > 0;
    return true;
}

bool ScheduleDatabase::SaveProgram(const TProgram& program)
{
    return InTransaction([&] {
        bool found = false;
        if (!UpdateProgram(program, found))
            return false;
        return found || InsertProgram(program);
    });
}

bool ScheduleDatabase::AddSeries(const SeriesExpansion& series)
{
    return InTransaction([&] {
        for (const SeriesOccurrence& occurrence : series.Occurrences) {
            // An occurrence that fails to insert rolls back every one before it.
            if (!InsertAppointment(occurrence.Occurrence, series.MasterEventID) || !InsertProgram(occurrence.Program))
                return false;
        }
        return true;
    });
}

// Returns -1 on any failure, with nothing saved; otherwise the series' own Result.
int ScheduleDatabase::SaveEditedProgram(const Appointment& appointment, const TProgram& program, bool saveAppointment)
{
    int result = -1;
    const bool saved = InTransaction([&] {
        // The nested saves join this transaction, so appointment, program and series go in
        // together or not at all.
        if (saveAppointment && !SaveAppointment(appointment))
            return false;
        if (!SaveProgram(program))
            return false;
        SeriesExpansion series = ExpandSeries(program, appointment);
        // Confirming a program again makes no second copy where the program
        // or a copy made of it before already stands.
        const std::optional<QSet<QDateTime>> held = SeriesMinutes(appointment.EventID);
        if (!held)
            return false;
        series.Occurrences.removeIf([&held](const SeriesOccurrence& occurrence) {
            // Occurrences whose start minute, as WallMinute gives it, is already held by the
            // program or a copy of it are dropped before adding.
            return held->contains(WallMinute(occurrence.Occurrence.Start));
        });
        if (!AddSeries(series))
            return false;
        result = series.Result;
        return true;
    });
    return saved ? result : -1;
}

std::optional<QSet<QDateTime>> ScheduleDatabase::SeriesMinutes(const QString& eventId) const
{
    QSqlQuery query = Prepare(
        QStringLiteral("SELECT \"StartDateTime\" FROM \"EventDetails\" WHERE \"EventID\" = ? OR \"RecurrenceID\" = ?"));
    query.addBindValue(eventId);
    query.addBindValue(eventId);
    if (!Execute(query))
        return std::nullopt;
    QSet<QDateTime> minutes;
    while (query.next())
        minutes.insert(WallMinute(WallTimeFromText(query.value(0).toString())));
    return minutes;
}

bool ScheduleDatabase::DeleteAppointment(const QString& eventId)
{
    return InTransaction([&] {
        // The program row and the occurrences go first and the appointment last, all in one
        // transaction.
        for (const char* table : {"zelmar", "EventItems", "EventDetails"}) {
            QSqlQuery query =
                Prepare(QStringLiteral("DELETE FROM %1 WHERE \"EventID\" = ?").arg(QuotedName(QLatin1String(table))));
            query.addBindValue(eventId);
            if (!Execute(query))
                return false;
        }
        return true;
    });
}

bool ScheduleDatabase::MoveAppointment(const QString& eventId, const QDateTime& newStart)
{
    std::optional<Appointment> appointment = FindAppointment(eventId);
    if (!appointment) {
        // The message is set only when lastError_ holds none already.
        if (lastError_.isEmpty())
            lastError_ = QStringLiteral("No appointment ") + eventId;
        return false;
    }
    // Example: moved from 10:00 to 11:30 the shift is 5400 seconds, so an end of 11:00 becomes
    // 12:30; the reminder is worked out again from the lead index.
    const qint64 shift = appointment->Start.secsTo(newStart);
    appointment->Start = newStart;
    appointment->End = appointment->End.addSecs(shift);
    appointment->ReminderMoment = ReminderMomentFor(newStart, appointment->ReminderLeadIndex);
    appointment->Reminder = appointment->ReminderMoment.isValid();
    return InTransaction([&] {
        if (!UpdateAppointment(*appointment))
            return false;
        // A moved program is marked not sent, so it is due again at its new start.
        QSqlQuery query = Prepare(QStringLiteral("UPDATE \"zelmar\" SET \"AlreadyEmited\" = 0 WHERE \"EventID\" = ?"));
        query.addBindValue(eventId);
        return Execute(query);
    });
}

bool ScheduleDatabase::MarkSent(const QString& eventId)
{
    return InTransaction([&] {
        QSqlQuery query = Prepare(QStringLiteral("UPDATE \"zelmar\" SET \"AlreadyEmited\" = 1 WHERE \"EventID\" = ?"));
        query.addBindValue(eventId);
        return Execute(query);
    });
}

int ScheduleDatabase::DeleteAppointmentsBefore(const QDate& day)
{
    const QString limit = WallDateText(day);
    // The count is taken before the delete and returned as the number removed.
    const int count = CountWhere(QStringLiteral(" WHERE \"StartDateTime\" < ?"), {limit});
    if (count < 0)
        return -1;
    const bool deleted = InTransaction([&] {
        // Their program rows and occurrences would only ever be read with them.
        for (const char* table : {"zelmar", "EventItems"}) {
            // The linked rows go first, while the subquery can still find their EventIDs in
            // EventDetails.
            QSqlQuery query = Prepare(QStringLiteral("DELETE FROM %1 WHERE \"EventID\" IN (SELECT \"EventID\" FROM "
                                                     "\"EventDetails\" WHERE \"StartDateTime\" < ?)")
                                          .arg(QuotedName(QLatin1String(table))));
            query.addBindValue(limit);
            if (!Execute(query))
                return false;
        }
        QSqlQuery query = Prepare(QStringLiteral("DELETE FROM \"EventDetails\" WHERE \"StartDateTime\" < ?"));
        query.addBindValue(limit);
        return Execute(query);
    });
    return deleted ? count : -1;
}

int ScheduleDatabase::DeleteAll()
{
    const int count = AppointmentCount();
    if (count < 0)
        return -1;
    const bool deleted = InTransaction([&] {
        // Resources is not emptied, so the resource row MakeTables made stays.
        for (const char* table : {"EventItems", "EventDetails", "RecurDefs", "zelmar"}) {
            QSqlQuery query = Prepare(QStringLiteral("DELETE FROM %1").arg(QuotedName(QLatin1String(table))));
            if (!Execute(query))
                return false;
        }
        return true;
    });
    return deleted ? count : -1;
}
