#pragma once

// A schedule file in a bad state, made for real: locked by another
// connection (as another program, a backup, would hold it), or with bytes of
// one of its pages overwritten (a damaged index or table).

#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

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

// The byte offset of the root page of a table or index of the file, and the page size.
inline std::pair<qint64, int> PageOf(const QString& fileName, const QString& object)
{
    qint64 offset = -1;
    int pageSize = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("page-of"));
        db.setDatabaseName(fileName);
        EXPECT_TRUE(db.open());
        QSqlQuery size(db);
        EXPECT_TRUE(size.exec(QStringLiteral("PRAGMA page_size")) && size.next());
        pageSize = size.value(0).toInt();
        QSqlQuery root(db);
        root.prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"));
        root.addBindValue(object);
        EXPECT_TRUE(root.exec() && root.next()) << qPrintable(object);
        offset = (root.value(0).toLongLong() - 1) * pageSize;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("page-of"));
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

} // namespace schedtest
