#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The tables of the schedule file: the calendar's five (appointments and what
// goes with them) and the program table "zelmar", with the columns each must
// have. A file whose tables lack any of these is not a schedule file.

struct ScheduleColumn {
    const char* name;
    const char* type; // the SQLite type the table is made with
};

struct ScheduleTable {
    const char* name;
    std::vector<ScheduleColumn> columns;
};

namespace ScheduleTables {
inline constexpr const char* EventDetails = "EventDetails";
inline constexpr const char* EventItems = "EventItems";
inline constexpr const char* RecurDefs = "RecurDefs";
inline constexpr const char* Resources = "Resources";
inline constexpr const char* TimeBlocks = "TimeBlocks";
inline constexpr const char* Programs = "zelmar";
} // namespace ScheduleTables

// Every table, in the order they are made.
const std::vector<ScheduleTable>& ScheduleTableDefinitions();

// The statements that make the tables and the indexes the dispatch and the
// views look appointments up by.
QStringList ScheduleCreateStatements();
QStringList ScheduleIndexStatements();

// The program table's columns in their fixed order.
QStringList ProgramColumnNames();

// An identifier quoted for SQL (the names above are constants, never outside text).
QString QuotedName(const QString& name);
