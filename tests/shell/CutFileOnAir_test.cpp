// The built program with a file whose sound ends long before its header says (a WAV cut to its first 100 bytes, as
// a broken copy leaves it) queued on channel 1 behind the song on air: the cut file plays what it holds and the list
// goes on with the file after it.

#include "tests/support/AudioFixtures.h"
#include "tests/support/ProgramStartUp.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

std::string Joined(const QStringList& paths)
{
    return paths.join(QStringLiteral(" | ")).toStdString();
}

TEST(CutFileOnAir, TheListGoesOnPastAFileThatEndsJustAfterItsHeader)
{
    ASSERT_TRUE(QFileInfo(startup::BuiltProgramPath()).isExecutable());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString programFolder = root.filePath("program");
    const QString runtime = root.filePath("runtime");
    ASSERT_TRUE(QDir().mkpath(programFolder) && QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    startup::WriteSilentSettings(programFolder);

    constexpr qint64 SongMs = 4000;
    const QString song = root.filePath("song.wav");
    const QString whole = root.filePath("whole.wav");
    const QString cut = root.filePath("cut.wav");
    const QString next = root.filePath("next.wav");
    ASSERT_TRUE(MakeTone(song, double(SongMs) / 1000, 44100, 2, 440));
    ASSERT_TRUE(MakeTone(whole, 5, 44100, 2, 500, {"-b", "16"}));
    ASSERT_TRUE(MakeTone(next, 1, 44100, 2, 660));
    {
        QFile in(whole);
        QFile out(cut);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(in.read(100)), 100);
    }

    QProcessEnvironment environment =
        startup::ProgramEnvironment(QProcessEnvironment::systemEnvironment(), programFolder, runtime);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(startup::BuiltProgramPath(), {song});
    ASSERT_TRUE(program.waitForStarted());
    const auto ended = qScopeGuard([&] { EndProcess(program); });
    const auto started = [&] { return startup::StartedFiles(programFolder); };
    ASSERT_TRUE(RunEventsUntil([&] { return !started().isEmpty(); }, 60000));
    QElapsedTimer onAir;
    onAir.start();

    // The desktop queues the cut file and one after it while the song plays.
    QProcess queue;
    queue.setProcessEnvironment(environment);
    queue.start(startup::BuiltProgramPath(), {"--enqueue", cut, next});
    ASSERT_TRUE(queue.waitForFinished(30000));
    EXPECT_EQ(queue.exitCode(), 0);
    ASSERT_TRUE(RunEventsUntil([&] { return startup::HandedOverFiles(programFolder).size() == 2; }, 30000));
    ASSERT_LT(onAir.elapsed(), SongMs - 1000) << "the machine took too long to tell";

    ASSERT_TRUE(RunEventsUntil([&] { return started().size() == 3; }, 30000)) << Joined(started());
    EXPECT_EQ(Joined(started()), Joined({song, cut, next}));
}

} // namespace
