// Runs the fuzz targets' corpus through every reader in the ordinary build,
// so each input that once mattered to a fuzzer is checked on every test run
// (the sanitizers of a fuzzing build are not needed to catch a crash or hang
// here; a hang shows as the test's timeout).
#include "tests/core/media/fuzz/ReaderExercises.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

QStringList CorpusFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(ZELMAR_READER_CORPUS), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

void RunEveryReader(const QByteArray& bytes)
{
    ReaderExercises::ExerciseID3(bytes);
    ReaderExercises::ExerciseMpeg(bytes);
    ReaderExercises::ExerciseWav(bytes);
    ReaderExercises::ExerciseOgg(bytes);
    ReaderExercises::ExerciseWma(bytes);
    ReaderExercises::ExerciseCombinations(bytes);
}

} // namespace

TEST(FuzzCorpusReplayTest, CorpusHasInputsForEveryReader)
{
    for (const char* reader : {"id3", "mpeg", "wav", "ogg", "wma", "combinations"}) {
        const QDir dir(QStringLiteral(ZELMAR_READER_CORPUS "/") + reader);
        EXPECT_GE(dir.entryList(QDir::Files).size(), 8) << reader;
    }
}

TEST(FuzzCorpusReplayTest, EveryReaderSurvivesEveryCorpusFile)
{
    const QStringList files = CorpusFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        RunEveryReader(file.readAll());
    }
}

// Every file cut short at many points: the end of the file falls inside each
// header and table at some cut.
TEST(FuzzCorpusReplayTest, EveryReaderSurvivesTruncatedCorpusFiles)
{
    for (const QString& path : CorpusFiles()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (qsizetype length = 0; length < bytes.size(); length += (length < 160 ? 1 : 61))
            RunEveryReader(bytes.left(length));
    }
}
