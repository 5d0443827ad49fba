// The one save path of every file the program keeps: a file is replaced whole or not at all, keeps its permissions,
// and a failure (a real full disk among them) leaves the old file and says why.
#include "core/WholeFileSave.h"
#include "tests/support/FileFaults.h"
#include "tests/support/SmallTmpfs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

namespace {

const QByteArray OldBytes = "the station's own file\r\n";

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every name in the folder, hidden ones too: a save leaves nothing of its own behind.
QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t Mode(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

// A disk that is full fails a save at its first write, however small the file; the file that was there keeps every
// byte and the reason is the system's own. Once there is room again, the same save succeeds.
TEST(WholeFileSave, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    if (SmallTmpfsFolder().isEmpty())
        return RunThisTestOnSmallTmpfs(512 * 1024);
    const QByteArray many(100 * 1024, 'n');
    const struct {
        const char* name;
        std::function<bool(const QString& file, QString& error)> save;
        QByteArray saved;
    } cases[] = {
        {"a few bytes", [](const QString& file, QString& error) { return SaveWholeFile(file, "new\r\n", error); },
         "new\r\n"},
        {"many blocks", [&](const QString& file, QString& error) { return SaveWholeFile(file, many, error); }, many},
        {"written in parts",
         [](const QString& file, QString& error) {
             WholeFileSave save(file);
             const bool saved = save.Write("one\r\n") && save.Write("two\r\n") && save.Finish();
             error = save.Error();
             return saved;
         },
         "one\r\ntwo\r\n"},
        {"a copy",
         [](const QString& file, QString& error) {
             return CopyWholeFile(QFileInfo(file).path() + "/source", file, WholeFileSave::Existing::Replace, error);
         },
         "the copied file\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath("combinations.dat");
        Write(file, OldBytes);
        Write(dir.filePath("source"), "the copied file\r\n");
        const QStringList before = Names(dir.path());
        ASSERT_TRUE(FillFileSystem(dir.path()));

        QString error;
        EXPECT_FALSE(c.save(file, error));
        EXPECT_EQ(error, qt_error_string(ENOSPC));
        EXPECT_EQ(Read(file), OldBytes);
        QStringList filled = before + QStringList{"filler"};
        filled.sort();
        EXPECT_EQ(Names(dir.path()), filled);

        ASSERT_TRUE(QFile::remove(dir.filePath("filler")));
        error.clear();
        EXPECT_TRUE(c.save(file, error)) << qPrintable(error);
        EXPECT_EQ(Read(file), c.saved);
        EXPECT_EQ(Names(dir.path()), before);
    }
}

// A file kept owner-only (the streaming plug-in's settings hold a password) stays so; a file of the station's group
// stays readable to it; a new file gets what any new file of the program gets. A link stays a link to the saved file.
TEST(WholeFileSave, TheNewFileKeepsTheOldOnesPermissionsAndLinks)
{
    QTemporaryDir dir;
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
        const QString file = dir.filePath(QString::number(mode, 8));
        Write(file, OldBytes);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
        QString error;
        ASSERT_TRUE(SaveWholeFile(file, "new", error)) << qPrintable(error);
        EXPECT_EQ(Read(file), "new");
        EXPECT_EQ(Mode(file), mode) << qPrintable(file);
    }

    const mode_t mask = ::umask(022);
    QString error;
    ASSERT_TRUE(SaveWholeFile(dir.filePath("new file"), "new", error)) << qPrintable(error);
    EXPECT_EQ(Mode(dir.filePath("new file")), mode_t(0644));
    ::umask(mask);

    Write(dir.filePath("target"), OldBytes);
    ASSERT_TRUE(QFile::link(dir.filePath("target"), dir.filePath("link")));
    ASSERT_TRUE(SaveWholeFile(dir.filePath("link"), "through the link", error)) << qPrintable(error);
    EXPECT_TRUE(QFileInfo(dir.filePath("link")).isSymLink());
    EXPECT_EQ(Read(dir.filePath("target")), "through the link");
}

// What a save may not replace stays as it is, and the save says why: something that is no file, a file it was told to
// keep, a file beyond the size the process may write (a quota), and a save dropped before it was finished.
TEST(WholeFileSave, WhatItMayNotReplaceStays)
{
    const struct {
        const char* name;
        std::function<void(const QString& path)> make;
        std::function<bool(const QString& path, QString& error)> save;
        QString error;
    } cases[] = {
        {"a folder", [](const QString& path) { QDir().mkpath(path); },
         [](const QString& path, QString& error) { return SaveWholeFile(path, "new", error); }, "Not a regular file"},
        {"a named pipe", [](const QString& path) { ASSERT_TRUE(MakeNamedPipe(path)); },
         [](const QString& path, QString& error) { return SaveWholeFile(path, "new", error); }, "Not a regular file"},
        {"a file to keep", [](const QString& path) { Write(path, OldBytes); },
         [](const QString& path, QString& error) {
             WholeFileSave save(path, WholeFileSave::Existing::Keep);
             const bool saved = save.Write("new") && save.Finish();
             error = save.Error();
             return saved;
         },
         qt_error_string(EEXIST)},
        {"a file too large to write", [](const QString& path) { Write(path, OldBytes); },
         [](const QString& path, QString& error) {
             const ScopedFileSizeLimit limit(16);
             return SaveWholeFile(path, QByteArray(64, 'n'), error);
         },
         qt_error_string(EFBIG)},
        {"a save dropped unfinished", [](const QString& path) { Write(path, OldBytes); },
         [](const QString& path, QString&) {
             WholeFileSave save(path);
             return !save.Write("new");
         },
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("Zelmarprof.ini");
        c.make(path);
        const QStringList before = Names(dir.path());
        const QFileInfo was(path);
        QString error;
        EXPECT_FALSE(c.save(path, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Names(dir.path()), before);
        const QFileInfo is(path);
        EXPECT_EQ(is.isDir(), was.isDir());
        EXPECT_EQ(is.isFile(), was.isFile());
        if (was.isFile()) {
            EXPECT_EQ(Read(path), OldBytes);
        }
    }
}
