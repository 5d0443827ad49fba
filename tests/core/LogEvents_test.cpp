// The activity log's events carry the level and the four values that the
// station's log readers know them by.

#include "core/LogEvents.h"
#include "core/uZelmarGeneral.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs an event factory and its argument with the level the event must carry and its
// four values as ValuesText writes them: space-separated, with -1 for a value the event does not
// set.
TEST(LogEventsTest, EveryEventCarriesItsLevelAndValues)
{
    const struct {
        TLogEvent event;
        int level;
        const char* values;
    } cases[] = {
        {LogEvents::FileStarted(1), LogLevelSimple, "0 10 100 1"},
        {LogEvents::FileFailed(3), LogLevelSimple, "1 10 100 3"},
        {LogEvents::StreamLost(2), LogLevelSimple, "1 10 114 2"},
        {LogEvents::StreamReopenFailed(2), LogLevelComplex, "1 10 115 2"},
        {LogEvents::StreamBack(2), LogLevelSimple, "0 10 114 2"},
        {LogEvents::ChannelStopped(2), LogLevelComplex, "0 10 113 2"},
        {LogEvents::ChannelPaused(1), LogLevelComplex, "0 10 103 1"},
        {LogEvents::ChannelResumed(1), LogLevelComplex, "0 10 101 1"},
        {LogEvents::ListRepeatedOrShuffled(1), LogLevelSimple, "0 200 1 -1"},
        {LogEvents::ListRepeatedOrShuffled(3), LogLevelSimple, "0 202 3 -1"},
        {LogEvents::FileUnreadable(2), LogLevelSimple, "1 2 -1 -1"},
        {LogEvents::ClockSet(false), LogLevelSimple, "0 11 104 -1"},
        {LogEvents::ClockSet(true), LogLevelSimple, "1 11 104 -1"},
        {LogEvents::HotKeyPressed(), LogLevelComplex, "0 12 105 -1"},
        {LogEvents::HotKeyFoundNoJingle(), LogLevelSimple, "1 -1 -1 -1"},
        {LogEvents::SkinLoaded(), LogLevelComplex, "0 15 111 -1"},
        {LogEvents::ProgramSent(), LogLevelSimple, "0 16 112 -1"},
        {LogEvents::FileHandedOver(), LogLevelSimple, "0 -1 -1 -1"},
        {LogEvents::PluginReported(false), LogLevelSimple, "0 -1 -1 -1"},
        {LogEvents::PluginReported(true), LogLevelSimple, "1 -1 -1 -1"},
    };
    // The values text is attached to a failing level check, so the failure message shows which row
    // failed.
    for (const auto& c : cases) {
        EXPECT_EQ(c.event.Level, c.level) << c.values;
        EXPECT_EQ(c.event.ValuesText(), QString::fromLatin1(c.values));
    }
}

TEST(LogEventsTest, ALineOfAnEventCarriesItsValuesBeforeTheText)
{
    TempProgramFolder folder;
    ASSERT_TRUE(StartLog());
    // At the simple level, a complex event is not written to the log at all.
    Log.Level = LogLevelSimple;
    QStringList lines;
    // LogLines() emits each line as it is written, and the lambda collects those lines for the
    // checks below.
    const auto connection =
        QObject::connect(LogLines(), &LogLineSignal::LineWritten, [&](const QString& line) { lines << line; });
    WriteLogLine(LogEvents::ChannelStopped(1), "complex: not written at the simple level");
    WriteLogLine(LogEvents::FileStarted(2), "song.mp3 (1)");
    // The connection must be removed before this test returns, because the lambda holds a
    // reference to the local list.
    QObject::disconnect(connection);
    CloseLogFile();
    // Clearing the level, the file name and the folder resets the global log, so later tests start
    // with logging off.
    Log.Level = LogLevelNone;
    Log.FileName.clear();
    LogFolder.clear();
    ASSERT_EQ(lines.size(), 1);
    // Only the FileStarted(2) line was written, and its values come before the text.
    EXPECT_TRUE(lines[0].endsWith(" 0 10 100 2 song.mp3 (1)")) << qPrintable(lines[0]);
}

} // namespace
