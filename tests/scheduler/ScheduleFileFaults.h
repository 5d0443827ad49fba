#pragma once

// A schedule file in a bad state, made for real: locked by another
// connection (as another program, a backup, would hold it), with bytes of
// one of its pages overwritten (a damaged index or table), or cut short after
// some of its pages (a copy or a disk that stopped part-way).

#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>

#include <gtest/gtest.h>

namespace schedtest {

// Holds the schedule file locked from a connection of its own (an exclusive
// transaction: nobody else reads or writes it) until released.
class HeldScheduleLock {
public:
    explicit HeldScheduleLock(const QString& fileName)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(fileName);
        EXPECT_TRUE(db.open());
        QSqlQuery begin(db);
        EXPECT_TRUE(begin.exec(QStringLiteral("BEGIN EXCLUSIVE"))) << qPrintable(begin.lastError().text());
    }
    ~HeldScheduleLock() { Release(); }
    HeldScheduleLock(const HeldScheduleLock&) = delete;
    HeldScheduleLock& operator=(const HeldScheduleLock&) = delete;

    void Release()
    {
        if (!QSqlDatabase::contains(Name))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(Name, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(Name);
    }

private:
    static inline const QString Name = QStringLiteral("held-schedule-lock");
};

// Runs work on a connection of the test's own to the file. One that only
// reads leaves the file as it is, and reads past pages a cut took.
enum class Access {
    ReadWrite,
    ReadPastMissingPages
};
inline void WithConnection(const QString& fileName, Access access, const std::function<void(QSqlDatabase&)>& work)
{
    const QString name = QStringLiteral("schedule-file-fault");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        if (access == Access::ReadPastMissingPages)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        EXPECT_TRUE(db.open());
        if (access == Access::ReadPastMissingPages) {
            EXPECT_TRUE(QSqlQuery(db).exec(QStringLiteral("PRAGMA writable_schema = ON")));
        }
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The byte offset of the root page of a table or index of the file, and the page size.
inline std::pair<qint64, int> PageOf(const QString& fileName, const QString& object)
{
    qint64 offset = -1;
    int pageSize = 0;
    WithConnection(fileName, Access::ReadWrite, [&](QSqlDatabase& db) {
        QSqlQuery size(db);
        EXPECT_TRUE(size.exec(QStringLiteral("PRAGMA page_size")) && size.next());
        pageSize = size.value(0).toInt();
        QSqlQuery root(db);
        root.prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"));
        root.addBindValue(object);
        EXPECT_TRUE(root.exec() && root.next()) << qPrintable(object);
        offset = (root.value(0).toLongLong() - 1) * pageSize;
    });
    return {offset, pageSize};
}

// Overwrites the start of the root page of a table or index (its header: the
// page no longer reads).
inline void OverwritePageHeader(const QString& fileName, const QString& object)
{
    const qint64 offset = PageOf(fileName, object).first;
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(QByteArray(16, '\xff')), 16);
}

// Replaces a text inside the root page of a table or index by another of the
// same length: the page still reads, its content is wrong.
inline void ReplaceInPage(const QString& fileName, const QString& object, const QByteArray& from, const QByteArray& to)
{
    ASSERT_EQ(from.size(), to.size());
    const auto [offset, pageSize] = PageOf(fileName, object);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    QByteArray page = file.read(pageSize);
    const qsizetype at = page.indexOf(from);
    ASSERT_GE(at, 0) << from.constData();
    page.replace(at, to.size(), to);
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(page), page.size());
}

// How many pages the file holds.
inline int PageCount(const QString& fileName)
{
    int pages = 0;
    WithConnection(fileName, Access::ReadWrite, [&](QSqlDatabase& db) {
        QSqlQuery count(db);
        EXPECT_TRUE(count.exec(QStringLiteral("PRAGMA page_count")) && count.next());
        pages = count.value(0).toInt();
    });
    return pages;
}

// Cuts the file short after its first pages, and bytesMore into the next one.
inline void CutShort(const QString& fileName, int pagesLeft, int bytesMore = 0)
{
    const int pageSize = PageOf(fileName, QStringLiteral("EventDetails")).second;
    ASSERT_TRUE(QFile::resize(fileName, qint64(pagesLeft) * pageSize + bytesMore));
}

// How many rows of a table the pages left in a cut file still hold: the
// cells of the table's leaf pages that are there.
inline int RowsInPagesLeft(const QString& fileName, const QString& table)
{
    int rows = -1;
    WithConnection(fileName, Access::ReadPastMissingPages, [&](QSqlDatabase& db) {
        QSqlQuery count(db);
        count.prepare(QStringLiteral("SELECT total(ncell) FROM dbstat WHERE name = ? AND pagetype = 'leaf'"));
        count.addBindValue(table);
        EXPECT_TRUE(count.exec() && count.next()) << qPrintable(count.lastError().text());
        rows = count.value(0).toInt();
    });
    return rows;
}

// How many rows of a table a read in row order reaches in a cut file, going
// on from the end backwards where it stops (as the sqlite3 tool's dump reads).
inline int RowsReadInOrder(const QString& fileName, const QString& table)
{
    int rows = 0;
    WithConnection(fileName, Access::ReadPastMissingPages, [&](QSqlDatabase& db) {
        QSqlQuery forward(db);
        forward.setForwardOnly(true);
        EXPECT_TRUE(forward.exec(QStringLiteral("SELECT rowid FROM \"%1\" ORDER BY rowid").arg(table)));
        qint64 last = -1;
        for (; forward.next(); ++rows)
            last = forward.value(0).toLongLong();
        QSqlQuery backward(db);
        backward.setForwardOnly(true);
        backward.prepare(QStringLiteral("SELECT rowid FROM \"%1\" WHERE rowid > ? ORDER BY rowid DESC").arg(table));
        backward.addBindValue(last);
        // Where the last page is gone, not even the first row reads.
        backward.exec();
        while (backward.next())
            ++rows;
    });
    return rows;
}

} // namespace schedtest
