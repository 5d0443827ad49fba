// The schedule file: what it keeps, what a bad file becomes, and that every
// write is all or nothing.

#include "scheduler/ScheduleDatabase.h"
#include "scheduler/WallTime.h"
#include "tests/scheduler/ScheduleFileFaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// The date handed to DefaultProgram and LoadProgram as the current day, and the purge test's
// cut-off: rows on March 15 count as past, rows on March 16 from midnight are kept.
const QDate Today(2026, 3, 16);

// Each test gets a new temporary folder, the schedule file's path inside it, and a
// ScheduleDatabase that is not open until the test calls Open itself.
class ScheduleDatabaseTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    // folder is declared before fileName, so it is already built when FilePath is called here.
    QString fileName = folder.FilePath("programation.pro");
    ScheduleDatabase db;

    Appointment Unsaved(const QDateTime& start, const QString& subject = "News")
    {
        // Every test appointment lasts 600 seconds; for example, 10:30 ends at 10:40. The move
        // test relies on this when it expects 12:00 to end at 12:10.
        return NewAppointment(start, start.addSecs(600), subject);
    }

    // An appointment with its program row.
    Appointment Saved(const QDateTime& start, const QString& subject = "News")
    {
        // Saved goes through SaveEditedProgram with a program that has a file, so each call leaves
        // both an appointment and its zelmar row; srNothing is the result the fixture expects for
        // a one-time program.
        const Appointment a = Unsaved(start, subject);
        TProgram p = DefaultProgram(a, Today);
        p.Files = {"/music/" + subject + ".mp3"};
        EXPECT_EQ(db.SaveEditedProgram(a, p, true), srNothing) << qPrintable(db.LastError());
        return a;
    }

    // Runs SQL on the file through a connection of the test's own.
    void WithFile(const std::function<void(QSqlDatabase&)>& work)
    {
        {
            // The connection is named apart from any the database class uses. Keeping raw inside
            // the inner block means no QSqlDatabase handle is left when removeDatabase runs, which
            // Qt requires before a connection is removed.
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "test-raw");
            raw.setDatabaseName(fileName);
            ASSERT_TRUE(raw.open());
            work(raw);
            raw.close();
        }
        QSqlDatabase::removeDatabase("test-raw");
    }
};

// A wall-clock time in March 2026 built through WallTime; for example, March(16, 10, 30) is 10:30
// on the 16th.
QDateTime March(int day, int hour, int minute)
{
    return WallTime(QDate(2026, 3, day), QTime(hour, minute));
}

} // namespace

TEST_F(ScheduleDatabaseTest, ANewFileHoldsEveryTableAndTheResource)
{
    // A path with no file behind it is reported as Created, and the new schedule starts with no
    // appointments.
    ASSERT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::Created) << qPrintable(db.LastError());
    EXPECT_EQ(db.AppointmentCount(), 0);
    db.Close();
    // The file is closed first and read through a connection of the test's own. It must have six
    // tables in name order, 51 EventDetails columns, EventID as zelmar's first column and one
    // resource row.
    WithFile([](QSqlDatabase& raw) {
        QSqlQuery q(raw);
        ASSERT_TRUE(q.exec("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        EXPECT_EQ(tables,
                  (QStringList{"EventDetails", "EventItems", "RecurDefs", "Resources", "TimeBlocks", "zelmar"}));
        ASSERT_TRUE(q.exec("SELECT count(*) FROM pragma_table_info('EventDetails')") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 51);
        ASSERT_TRUE(q.exec("SELECT name FROM pragma_table_info('zelmar') ORDER BY cid") && q.next());
        EXPECT_EQ(q.value(0).toString(), "EventID");
        ASSERT_TRUE(q.exec("SELECT ResourceID, Caption FROM Resources") && q.next());
        EXPECT_EQ(q.value(0).toString(), "A09A51FF-54CF-4EEC-B614-9FA9F5248F73");
        EXPECT_EQ(q.value(1).toString(), "Zelmar");
    });
    // Opening the file a second time gives Opened, so the result tells a new file from an existing
    // one.
    EXPECT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::Opened);
}

TEST_F(ScheduleDatabaseTest, AProgramReadsBackAsItWasSaved)
{
    ASSERT_NE(db.Open(fileName), ScheduleDatabase::OpenResult::NotOpened);
    // The subject holds quotes and SQL text. The zelmar table must survive the save, and the
    // subject must read back as it was written.
    Appointment a = Unsaved(March(16, 10, 30), "It's \"news\"'; DROP TABLE zelmar; --");
    a.Notes = "notes";
    TProgram p = DefaultProgram(a, Today);
    p.FullDuration = 3600;
    p.ChannelToEmit = 3;
    p.HowEmit = heInterrupt;
    // The items mix a non-ASCII path with spaces, bracketed entries and an empty item, which must
    // come back as its own empty entry.
    p.Files = {"/música/a b.mp3", "[LINEIN 90 Studio ]", "", "[LABEL Hour ]"};
    // One flag for each weekday, seven in all.
    p.RepitWeekdays = {true, false, true, false, false, false, true};
    p.RepitMinuts = 15;
    p.RepitionHastaDate = QDate(2026, 4, 1);
    p.Comments = "comments, \"quoted\"";
    p.InterruptTheme = false;
    p.MinutsBefore2Warning = 27;
    // The appointment and its program row are written by two separate calls here, not through
    // SaveEditedProgram.
    ASSERT_TRUE(db.SaveAppointment(a) && db.SaveProgram(p)) << qPrintable(db.LastError());

    const TProgram back = db.LoadProgram(a, Today);
    // TProgram is compared field by field with ==, so every value set above must read back
    // exactly.
    EXPECT_EQ(back, p);
    const std::optional<Appointment> found = db.FindAppointment(a.EventID);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Subject, a.Subject);
    EXPECT_EQ(found->Start, a.Start);
    EXPECT_EQ(found->End, a.End);

    // The item list is kept as lines ending in CR LF.
    WithFile([&](QSqlDatabase& raw) {
        QSqlQuery q(raw);
        // The raw columns show how values are stored. Each item is followed by CR LF, so the empty
        // item gives two line ends in a row. FullDuration comes back as the text "3600". The last
        // date is stored as an ISO date-time at midnight.
        ASSERT_TRUE(q.exec("SELECT SLFilesToEmit, FullDuration, RepitionHastaDate FROM zelmar") && q.next());
        EXPECT_EQ(q.value(0).toString(), "/música/a b.mp3\r\n[LINEIN 90 Studio ]\r\n\r\n[LABEL Hour ]\r\n");
        EXPECT_EQ(q.value(1).toString(), "3600");
        EXPECT_EQ(q.value(2).toString(), "2026-04-01T00:00:00");
    });

    // Saving again updates the one row.
    p.Files = {"/music/b.mp3"};
    // Saving a program with the same EventID a second time.
    ASSERT_TRUE(db.SaveProgram(p));
    EXPECT_EQ(db.LoadProgram(a, Today).Files, QStringList{"/music/b.mp3"});
    WithFile([](QSqlDatabase& raw) {
        QSqlQuery q(raw);
        ASSERT_TRUE(q.exec("SELECT count(*) FROM zelmar") && q.next());
        // Still one row after the second save, so saving a known EventID updates its row instead
        // of inserting another.
        EXPECT_EQ(q.value(0).toInt(), 1);
    });
}

TEST_F(ScheduleDatabaseTest, AnAppointmentWithoutRowGetsTheDefaultsOfANewProgram)
{
    ASSERT_NE(db.Open(fileName), ScheduleDatabase::OpenResult::NotOpened);
    const Appointment a = Unsaved(March(16, 10, 30));
    ASSERT_TRUE(db.SaveAppointment(a));
    // FindProgram gives nothing for an appointment with no row, yet LoadProgram below still
    // returns a full program.
    EXPECT_FALSE(db.FindProgram(a.EventID));
    const TProgram p = db.LoadProgram(a, Today);
    EXPECT_EQ(p.EventID, a.EventID);
    EXPECT_EQ(p.ChannelToEmit, 1);
    EXPECT_EQ(p.WhenEmit, weOneTime);
    // The emission hour and minute come from the appointment's start (10:30), and the last repeat
    // date is the Today passed in.
    EXPECT_EQ(p.EmitionHour, 10);
    EXPECT_EQ(p.EmitionMinut, 30);
    EXPECT_EQ(p.RepitMinuts, 60);
    EXPECT_EQ(p.RepitionHastaDate, Today);
    EXPECT_TRUE(p.InterruptTheme);
    EXPECT_TRUE(p.Files.isEmpty());
    EXPECT_FALSE(p.AlreadyEmited);
}

TEST_F(ScheduleDatabaseTest, AFileThatIsNoScheduleIsKeptAsideAndAnEmptyScheduleStarts)
{
    struct Case {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"not SQLite", [&] { folder.WriteFile("programation.pro", QByteArray("Standard Jet DB\0\1\2", 18)); }},
        {"another program's database",
         [&] { WithFile([](QSqlDatabase& raw) { QSqlQuery(raw).exec("CREATE TABLE contacts (name TEXT)"); }); }},
        {"a column missing",
         [&] {
             WithFile([](QSqlDatabase& raw) {
                 QSqlQuery(raw).exec("CREATE TABLE EventDetails (EventID TEXT, StartDateTime TEXT)");
             });
         }},
    };
    for (const Case& c : cases) {
        // The file and any copy from the previous case are removed, so each case sees a first
        // ".bad" and not ".bad2".
        for (const QString& name : QDir(folder.Path()).entryList({"programation.pro*"}))
            QFile::remove(folder.FilePath(name));
        c.make();
        // The bytes are read before Open so the copy kept aside can be compared with them byte for
        // byte.
        const QByteArray before = folder.ReadFile("programation.pro");
        // Each kind of bad file is moved aside as ".bad", and an empty schedule that accepts
        // writes takes its place.
        EXPECT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::ReplacedBadFile) << c.name;
        EXPECT_EQ(db.KeptAsideAs(), fileName + ".bad") << c.name;
        EXPECT_EQ(folder.ReadFile("programation.pro.bad"), before) << c.name;
        EXPECT_EQ(db.AppointmentCount(), 0) << c.name;
        EXPECT_TRUE(db.SaveAppointment(Unsaved(March(16, 10, 0)))) << c.name;
        // Closed before the next case deletes the files.
        db.Close();
    }
}

TEST_F(ScheduleDatabaseTest, AFileKeptAsideNeverReplacesOneKeptBefore)
{
    folder.WriteFile("programation.pro.bad", "first");
    folder.WriteFile("programation.pro", "second");
    EXPECT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::ReplacedBadFile);
    // An existing ".bad" is left alone, and the new copy takes the next name, ".bad2".
    EXPECT_EQ(db.KeptAsideAs(), fileName + ".bad2");
    EXPECT_EQ(folder.ReadFile("programation.pro.bad"), "first");
    EXPECT_EQ(folder.ReadFile("programation.pro.bad2"), "second");
}

// A damaged page costs only what lies on it: the schedule is repaired (its
// indexes rebuilt, or what still reads copied into a new file), the damaged
// file is kept as it was, and the report says what was kept.
TEST_F(ScheduleDatabaseTest, ADamagedFileIsRepairedWithEveryRowThatStillReads)
{
    struct Case {
        const char* name;
        std::function<void()> damage;
        // everyRowKept is the flag the repair report should give. programRows is the number of
        // zelmar rows it should recover out of the three saved.
        bool everyRowKept;
        int programRows;
    } cases[] = {
        {"an index page that no longer reads", [&] { schedtest::OverwritePageHeader(fileName, "EventDetailsStart"); },
         true, 3},
        {"an index that no longer matches its table",
         [&] { schedtest::ReplaceInPage(fileName, "EventDetailsStart", "2026-03-16T10:30", "2026-03-16T23:30"); }, true,
         3},
        {"the program table's page", [&] { schedtest::OverwritePageHeader(fileName, "zelmar"); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(folder.Path()).entryList({"programation.pro*"}))
            QFile::remove(folder.FilePath(name));
        // The files were just removed, so the open must create a new schedule.
        ASSERT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::Created);
        // Three appointments at 10:00, 10:30 and 11:00, each with its program row; ids[1] is the
        // 10:30 one.
        const QStringList ids{Saved(March(16, 10, 0), "Ten").EventID, Saved(March(16, 10, 30), "Half past").EventID,
                              Saved(March(16, 11, 0), "Eleven").EventID};
        // Closed before the damage, so the bytes are changed while no connection of db has the
        // file open.
        db.Close();
        c.damage();
        const QByteArray damaged = folder.ReadFile("programation.pro");

        // The damaged file opens as Repaired and not as ReplacedBadFile, because its rows still
        // read.
        ASSERT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::Repaired) << qPrintable(db.LastError());
        EXPECT_EQ(db.Repair().everyRowKept, c.everyRowKept);
        // All three appointments survive in every case: the damage hits only an index or the
        // program table's page.
        EXPECT_EQ(db.Repair().appointments, 3);
        EXPECT_EQ(db.Repair().programRows, c.programRows);
        EXPECT_EQ(db.KeptAsideAs(), fileName + ".bad");
        EXPECT_EQ(folder.ReadFile("programation.pro.bad"), damaged);
        // Found through the indexes again, as the dispatch finds them.
        const QList<Appointment> halfPast = db.AppointmentsStartingBetween(March(16, 10, 30), March(16, 10, 31));
        ASSERT_EQ(halfPast.size(), 1);
        EXPECT_EQ(halfPast[0].EventID, ids[1]);
        for (const QString& id : ids) {
            EXPECT_TRUE(db.FindAppointment(id));
            // A program row exists for every appointment when rows were recovered, and for none
            // when the zelmar page was lost.
            EXPECT_EQ(db.FindProgram(id).has_value(), c.programRows > 0);
        }
        // The repaired file takes a new write, and after reopening it counts 3 + 1 = 4
        // appointments.
        EXPECT_TRUE(db.SaveAppointment(Unsaved(March(16, 12, 0))));
        db.Close();
        EXPECT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::Opened) << "the repaired file is sound";
        EXPECT_EQ(db.AppointmentCount(), 4);
        db.Close();
    }
}

// A file cut short keeps every row the pages left still hold, wherever they
// lie among the pages that are gone; the file as it was stays beside it.
TEST_F(ScheduleDatabaseTest, AFileCutShortKeepsEveryRowOnThePagesLeft)
{
    // One program after another, as the editor saves them (in one transaction only to be quick).
    const auto programs = [&](int count, const QDateTime& from) {
        // InTransaction runs the lambda and uses its bool result. All the saves run in one
        // transaction only to go faster.
        ASSERT_TRUE(db.InTransaction([&] {
            for (int n = 0; n < count; ++n)
                Saved(from.addSecs(n * 900), QStringLiteral("Program %1").arg(n));
            return true;
        }));
    };
    // Where a file is cut: after a part of its pages, and bytes into the next one.
    struct Cut {
        // pages is a fraction of the file's page count, so a cut lands at the same part of the
        // file whatever its size. bytesMore adds part of the next page.
        double pages;
        int bytesMore = 0;
    };
    // At 20, 36, 50 and 60 pages of 72, the same parts of this file.
    const auto of72 = [](int pages, int bytesMore = 0) { return Cut{pages / 72.0, bytesMore}; };
    struct Case {
        const char* name;
        std::function<void()> make;
        QList<Cut> cuts;
        bool everyRowKept;
    } cases[] = {
        // A cut inside a page keeps what the whole pages before it hold.
        {"400 programs",
         [&] { programs(400, March(16, 0, 0)); },
         {of72(20), of72(20, 100), of72(36), of72(36, 8), of72(36, 100), of72(36, 2000), of72(50), of72(50, 3),
          of72(50, 100), of72(50, 1641), of72(60, 100)},
         false},
        // Old days purged and new programs added: the new rows take pages the
        // old ones freed, so the pages left lie among the missing ones.
        {"a schedule that has lived",
         [&] {
             programs(400, March(16, 0, 0));
             // Purging before March 18 takes the first two days: 2 × 96 = 192 appointments.
             ASSERT_EQ(db.DeleteAppointmentsBefore(QDate(2026, 3, 18)), 192);
             // Three hundred more from March 21 (75 hours' worth), written after the purge freed
             // pages.
             programs(300, March(21, 0, 0));
         },
         {{0.5}, {0.5, 100}},
         false},
        {"three programs whose index pages are gone", [&] { programs(3, March(16, 10, 0)); }, {{7.0 / 11.0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto removeFiles = [&] {
            for (const QString& name : QDir(folder.Path()).entryList({"programation.pro*"}))
                QFile::remove(folder.FilePath(name));
        };
        // Both the schedule and any ".bad" from the previous case go, so every case starts from
        // nothing.
        removeFiles();
        ASSERT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::Created);
        c.make();
        db.Close();
        // The page count of the whole file, before any cut.
        const int pages = schedtest::PageCount(fileName);
        const QByteArray whole = folder.ReadFile("programation.pro");
        for (const Cut& at : c.cuts) {
            // For example, a 72-page file and a fraction of 20/72 give 20 pages left.
            const int pagesLeft = qRound(pages * at.pages);
            SCOPED_TRACE(QStringLiteral("cut after %1 of %2 pages and %3 bytes")
                             .arg(pagesLeft)
                             .arg(pages)
                             .arg(at.bytesMore)
                             .toStdString());
            removeFiles();
            // What the whole pages left hold.
            folder.WriteFile("programation.pro", whole);
            schedtest::CutShort(fileName, pagesLeft);
            const int appointments = schedtest::RowsInPagesLeft(fileName, "EventDetails");
            const int programRows = schedtest::RowsInPagesLeft(fileName, "zelmar");
            ASSERT_GT(appointments, 0);
            // Only for the schedule that has lived: a plain read in rowid order must reach fewer
            // rows than the leaves hold, so the repair has to find rows a row-order read misses.
            if (QByteArray(c.name).startsWith("a schedule that has lived")) {
                EXPECT_LT(schedtest::RowsReadInOrder(fileName, "zelmar"), programRows)
                    << "pages left among missing ones";
            }
            // The whole file is cut again, this time with the extra bytes. The part page adds no
            // rows, so the counts from the clean cut still apply.
            folder.WriteFile("programation.pro", whole);
            schedtest::CutShort(fileName, pagesLeft, at.bytesMore);
            const QByteArray cut = folder.ReadFile("programation.pro");

            ASSERT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::Repaired) << qPrintable(db.LastError());
            EXPECT_TRUE(db.WasCutShort());
            EXPECT_EQ(db.Repair().everyRowKept, c.everyRowKept);
            EXPECT_EQ(db.Repair().appointments, appointments);
            EXPECT_EQ(db.Repair().programRows, programRows);
            EXPECT_EQ(db.AppointmentCount(), appointments);
            EXPECT_EQ(folder.ReadFile("programation.pro.bad"), cut);
            // entryList must show exactly the rebuilt file and its ".bad".
            EXPECT_EQ(QDir(folder.Path()).entryList({"programation.pro*"}),
                      QStringList({"programation.pro", "programation.pro.bad"}))
                << "nothing else of the repair is left behind";
            db.Close();
            // After a reopen, the rebuilt file opens as Opened, and WasCutShort no longer holds.
            EXPECT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::Opened) << "the rebuilt file is sound";
            EXPECT_FALSE(db.WasCutShort());
            db.Close();
        }
    }

    // Cut inside its first page, nothing of the schedule is left: kept aside as it is.
    ASSERT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::Opened);
    db.Close();
    ASSERT_TRUE(QFile::resize(fileName, 1000));
    const QByteArray cut = folder.ReadFile("programation.pro");
    EXPECT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::ReplacedBadFile);
    EXPECT_TRUE(db.WasCutShort());
    EXPECT_EQ(folder.ReadFile("programation.pro.bad2"), cut);
    // Nothing could be recovered, so a new, empty schedule replaces the file.
    EXPECT_EQ(db.AppointmentCount(), 0);
}

// What keeps a schedule from being used is said as it is: not the last
// statement's complaint that nothing is open.
TEST_F(ScheduleDatabaseTest, AScheduleThatCannotBeUsedSaysWhy)
{
    ASSERT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::Created);
    Saved(March(16, 10, 0));
    db.Close();
    // A short busy timeout, so Open gives up on the held lock instead of waiting for it.
    db.SetBusyTimeout(50);
    {
        // The lock lasts until the end of this block, when the destructor releases it.
        schedtest::HeldScheduleLock lock(fileName);
        EXPECT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::NotOpened);
        EXPECT_EQ(db.Failure(), ScheduleDatabase::OpenFailure::Locked);
        EXPECT_TRUE(db.FailureDetail().contains("locked")) << qPrintable(db.FailureDetail());
        EXPECT_TRUE(QFileInfo::exists(fileName)) << "a locked file is left alone";
        EXPECT_FALSE(QFileInfo::exists(fileName + ".bad"));
        // AppointmentCount gives -1 while no schedule is open.
        EXPECT_EQ(db.AppointmentCount(), -1);
        EXPECT_EQ(db.Failure(), ScheduleDatabase::OpenFailure::Locked) << "a later read does not change the reason";
    }
    // The same path opens normally once the lock is released, with its one saved appointment.
    EXPECT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::Opened) << "once the lock is gone";
    EXPECT_EQ(db.AppointmentCount(), 1);
    db.Close();

    // A folder given a schedule file's name.
    QDir(folder.Path()).mkdir("folder.pro");
    EXPECT_EQ(db.Open(folder.FilePath("folder.pro")), ScheduleDatabase::OpenResult::NotOpened);
    EXPECT_EQ(db.Failure(), ScheduleDatabase::OpenFailure::NotAFile);
}

TEST_F(ScheduleDatabaseTest, AnEmptyFileBecomesTheScheduleAndAFolderIsLeftAlone)
{
    // A file of zero bytes is used as the new schedule, and nothing is kept aside.
    folder.WriteFile("programation.pro", "");
    EXPECT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::Created);
    EXPECT_TRUE(db.KeptAsideAs().isEmpty());
    db.Close();

    QDir(folder.Path()).mkdir("folder.pro");
    EXPECT_EQ(db.Open(folder.FilePath("folder.pro")), ScheduleDatabase::OpenResult::NotOpened);
    EXPECT_FALSE(db.LastError().isEmpty());
    // The failed open leaves the folder in place.
    EXPECT_TRUE(QFileInfo(folder.FilePath("folder.pro")).isDir());
    EXPECT_FALSE(db.IsOpen());
    // With nothing open, a save returns false.
    EXPECT_FALSE(db.SaveAppointment(Unsaved(March(16, 10, 0))));
}

TEST_F(ScheduleDatabaseTest, ASeriesIsWrittenWholeOrNotAtAll)
{
    ASSERT_NE(db.Open(fileName), ScheduleDatabase::OpenResult::NotOpened);
    const Appointment a = Unsaved(March(16, 10, 0));
    TProgram p = DefaultProgram(a, Today);
    // Several times a day, every 60 minutes, ending on the start's own day: 10:00 to 23:00 gives
    // 14 appointments.
    p.WhenEmit = weSeveralTimes;
    p.RepitMinuts = 60;
    p.RepitionHastaDate = a.Start.date();
    // The file refuses the fifth program row, as a full disk would part-way.
    db.Close();
    // The trigger aborts any insert once zelmar already holds four rows. Four program rows are
    // written before the fifth fails.
    WithFile([](QSqlDatabase& raw) {
        ASSERT_TRUE(
            QSqlQuery(raw).exec("CREATE TRIGGER full BEFORE INSERT ON zelmar WHEN (SELECT count(*) FROM "
                                "zelmar) >= 4 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    });
    ASSERT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::Opened);
    // The failed save returns -1 and passes on the trigger's message. No appointment and no row of
    // the edited program remain, so the four rows written before the failure were undone.
    EXPECT_EQ(db.SaveEditedProgram(a, p, true), -1);
    EXPECT_TRUE(db.LastError().contains("disk full")) << qPrintable(db.LastError());
    EXPECT_EQ(db.AppointmentCount(), 0);
    EXPECT_FALSE(db.FindProgram(a.EventID));

    db.Close();
    WithFile([](QSqlDatabase& raw) { QSqlQuery(raw).exec("DROP TRIGGER full"); });
    ASSERT_EQ(db.Open(fileName), ScheduleDatabase::OpenResult::Opened);
    EXPECT_EQ(db.SaveEditedProgram(a, p, false), srSeveralTimes);
    EXPECT_EQ(db.AppointmentCount(), 14) << "10:00 to 23:00; the edited appointment itself is not saved";
    EXPECT_TRUE(db.FindProgram(a.EventID)) << "its row holds the series' settings";
}

TEST_F(ScheduleDatabaseTest, RangesRemindersAndCounts)
{
    ASSERT_NE(db.Open(fileName), ScheduleDatabase::OpenResult::NotOpened);
    const Appointment late = Saved(March(16, 23, 59), "late");
    const Appointment early = Saved(March(16, 0, 0), "early");
    Saved(March(17, 0, 0), "tomorrow");
    // The range takes 00:00 on the 16th and leaves out 00:00 on the 17th, so its start is included
    // and its end is not. The results come back sorted by start.
    const QList<Appointment> day = db.AppointmentsStartingBetween(March(16, 0, 0), March(17, 0, 0));
    ASSERT_EQ(day.size(), 2);
    EXPECT_EQ(day[0].EventID, early.EventID);
    EXPECT_EQ(day[1].EventID, late.EventID);
    EXPECT_EQ(db.AppointmentCount(), 3);

    Appointment warned = Unsaved(March(16, 10, 30), "warned");
    warned.Reminder = true;
    warned.ReminderLeadIndex = 1;
    warned.ReminderMoment = March(16, 10, 25);
    ASSERT_TRUE(db.SaveAppointment(warned));
    // A reminder at 10:25 is outside (10:24, 10:24:59] and (10:25, 10:26], but inside (10:24,
    // 10:25]. The window leaves out its start and includes its end.
    EXPECT_TRUE(db.RemindersBetween(March(16, 10, 24), March(16, 10, 24).addSecs(59)).isEmpty());
    ASSERT_EQ(db.RemindersBetween(March(16, 10, 24), March(16, 10, 25)).size(), 1);
    EXPECT_TRUE(db.RemindersBetween(March(16, 10, 25), March(16, 10, 26)).isEmpty());
}

TEST_F(ScheduleDatabaseTest, PurgeKeepsTodayAndTakesThePastDaysProgramRowsWithThem)
{
    ASSERT_NE(db.Open(fileName), ScheduleDatabase::OpenResult::NotOpened);
    const Appointment yesterday = Saved(March(15, 23, 59), "yesterday");
    const Appointment midnight = Saved(March(16, 0, 0), "midnight");
    Saved(March(14, 8, 0), "older");
    // Two rows fall before the 16th: 23:59 on the 15th and 08:00 on the 14th. Midnight on the 16th
    // stays, and a second purge finds nothing.
    EXPECT_EQ(db.DeleteAppointmentsBefore(Today), 2);
    EXPECT_FALSE(db.FindAppointment(yesterday.EventID));
    EXPECT_FALSE(db.FindProgram(yesterday.EventID));
    EXPECT_TRUE(db.FindAppointment(midnight.EventID));
    EXPECT_TRUE(db.FindProgram(midnight.EventID));
    EXPECT_EQ(db.DeleteAppointmentsBefore(Today), 0);
}

TEST_F(ScheduleDatabaseTest, MovingMakesAProgramDueAgainAndDeletingTakesItsRow)
{
    ASSERT_NE(db.Open(fileName), ScheduleDatabase::OpenResult::NotOpened);
    Appointment a = Unsaved(March(16, 10, 30));
    a.Reminder = true;
    a.ReminderLeadIndex = 2;
    a.ReminderMoment = March(16, 10, 20);
    TProgram p = DefaultProgram(a, Today);
    p.AlreadyEmited = true;
    ASSERT_EQ(db.SaveEditedProgram(a, p, true), srNothing);

    // The move shifts the start by 90 minutes, from 10:30 to 12:00. The 10-minute length and the
    // 10-minute reminder lead stay, so the end is 12:10 and the reminder 11:50.
    ASSERT_TRUE(db.MoveAppointment(a.EventID, March(16, 12, 0)));
    const std::optional<Appointment> moved = db.FindAppointment(a.EventID);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->Start, March(16, 12, 0));
    EXPECT_EQ(moved->End, March(16, 12, 10));
    EXPECT_EQ(moved->ReminderMoment, March(16, 11, 50));
    // The row saved as already emitted is due again after the move.
    EXPECT_FALSE(db.FindProgram(a.EventID)->AlreadyEmited);
    EXPECT_FALSE(db.MoveAppointment("no such id", March(16, 12, 0)));

    ASSERT_TRUE(db.DeleteAppointment(a.EventID));
    EXPECT_FALSE(db.FindAppointment(a.EventID));
    EXPECT_FALSE(db.FindProgram(a.EventID));
}

TEST_F(ScheduleDatabaseTest, DeleteAllCountsWhatItTook)
{
    ASSERT_NE(db.Open(fileName), ScheduleDatabase::OpenResult::NotOpened);
    // An empty schedule reports zero rows removed.
    EXPECT_EQ(db.DeleteAll(), 0);
    Saved(March(16, 10, 0));
    Saved(March(17, 10, 0));
    EXPECT_EQ(db.DeleteAll(), 2);
    EXPECT_EQ(db.AppointmentCount(), 0);
    db.Close();
    WithFile([](QSqlDatabase& raw) {
        QSqlQuery q(raw);
        // After DeleteAll, zelmar is empty but the Resources row remains.
        ASSERT_TRUE(q.exec("SELECT (SELECT count(*) FROM zelmar), (SELECT count(*) FROM Resources)") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
        EXPECT_EQ(q.value(1).toInt(), 1) << "the resource stays";
    });
}

TEST_F(ScheduleDatabaseTest, ConfirmingARepeatedProgramAgainMakesOnlyTheCopiesItLacks)
{
    ASSERT_NE(db.Open(fileName), ScheduleDatabase::OpenResult::NotOpened);
    const Appointment a = Unsaved(March(16, 10, 0));
    TProgram p = DefaultProgram(a, Today);
    p.WhenEmit = weDaily;
    p.RepitWeekdays.fill(true);
    p.RepitionHastaDate = Today.addDays(3);
    // Daily on every weekday from the 16th to Today + 3, four days counted inclusively, gives 4
    // appointments.
    ASSERT_EQ(db.SaveEditedProgram(a, p, true), srDaily);
    EXPECT_EQ(db.AppointmentCount(), 4);
    ASSERT_EQ(db.SaveEditedProgram(a, p, true), srDaily);
    EXPECT_EQ(db.AppointmentCount(), 4) << "the same series again doubles nothing";
    p.RepitionHastaDate = Today.addDays(5);
    // Moving the last date to Today + 5 adds only the 20th and 21st: 4 + 2 = 6.
    ASSERT_EQ(db.SaveEditedProgram(a, p, true), srDaily);
    EXPECT_EQ(db.AppointmentCount(), 6) << "a later last date adds its days";

    // Another program at the same minutes makes copies of its own.
    const Appointment other = Unsaved(March(16, 10, 0), "Other");
    TProgram q = DefaultProgram(other, Today);
    q.WhenEmit = weDaily;
    q.RepitWeekdays.fill(true);
    q.RepitionHastaDate = Today.addDays(1);
    ASSERT_EQ(db.SaveEditedProgram(other, q, true), srDaily);
    // The other program's two days (16th and 17th) add 2 more, 8 in all, despite sharing the first
    // program's times.
    EXPECT_EQ(db.AppointmentCount(), 8);

    // A saved several-times program has no second appointment at its own minute.
    const Appointment hourly = Unsaved(March(20, 21, 0), "Hourly");
    TProgram h = DefaultProgram(hourly, Today);
    h.WhenEmit = weSeveralTimes;
    h.EmitionHour = 21;
    h.RepitMinuts = 60;
    h.RepitionHastaDate = hourly.Start.date();
    ASSERT_EQ(db.SaveEditedProgram(hourly, h, true), srSeveralTimes);
    const QList<Appointment> evening = db.AppointmentsStartingBetween(March(20, 20, 0), March(21, 0, 0));
    // Hourly from 21:00 to the day's end gives 21:00, 22:00 and 23:00. The 21:00 one is the saved
    // appointment itself, not a copy beside it.
    ASSERT_EQ(evening.size(), 3);
    EXPECT_EQ(evening[0].EventID, hourly.EventID);
    EXPECT_EQ(evening[1].Start, March(20, 22, 0));
    EXPECT_EQ(evening[2].Start, March(20, 23, 0));
}
