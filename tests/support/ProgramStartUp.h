#pragma once

// For tests that start the program's windows in the test, or the built program
// itself: settings and fakes that keep it off the machine's sound cards and
// mixer lines.

#include "core/IniFile.h"
#include "core/LogEvents.h"
#include "core/Program.h"
#include "core/audio/SourceLineMixer.h"
#include "shell/uMainZelmar.h"
#include "tests/support/FakeAudioMixer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace startup {

// The built program, as the test environment names its folder.
inline QString BuiltProgramPath()
{
    return qEnvironmentVariable("ZELMAR_TEST_PROGRAM_DIR") + QStringLiteral("/zelmarprof");
}

// Settings that put every player on the silent device, so a started program
// never opens a sound card or switches a mixer line of the machine; nobody
// has to log in ("nologin.txt").
// The weather tables come along, as the weather window reads them when it is made.
inline void WriteSilentSettings(const QString& programFolder)
{
    for (const char* table : {"/accids.txt", "/forecasts.txt"})
        QFile::copy(qEnvironmentVariable("ZELMAR_TEST_PROGRAM_DIR") + QLatin1String(table),
                    programFolder + QLatin1String(table));
    IniFile settings(programFolder + QStringLiteral("/Zelmarprof.ini"));
    for (const char* section : {"channel1", "channel2", "channel3", "PFL"})
        settings.WriteString(section, "device_out", "No sound");
    ASSERT_TRUE(settings.UpdateFile());
    QFile noLogin(programFolder + QStringLiteral("/nologin.txt"));
    ASSERT_TRUE(noLogin.open(QIODevice::WriteOnly));
}

// The activity log a program wrote in its program folder, every day's file.
inline QByteArray ProgramLog(const QString& programFolder)
{
    QByteArray all;
    for (const QFileInfo& file :
         QDir(programFolder + QStringLiteral("/logs")).entryInfoList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile log(file.filePath());
        if (log.open(QIODevice::ReadOnly))
            all += log.readAll();
    }
    return all;
}

// The texts that follow this marker in the lines of a program's log, in order.
inline QStringList ProgramLogTexts(const QString& programFolder, const QString& marker)
{
    QStringList texts;
    for (const QByteArray& raw : ProgramLog(programFolder).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype at = line.indexOf(marker);
        if (at >= 0)
            texts << line.mid(at + marker.size());
    }
    return texts;
}

// The files a channel of the program started, in order, as its log names them.
inline QStringList StartedFiles(const QString& programFolder, int channel = 1)
{
    QStringList paths;
    for (const QString& text : ProgramLogTexts(programFolder, " " + LogEvents::FileStarted(channel).ValuesText() + " "))
        paths << text.left(text.lastIndexOf(" ("));
    return paths;
}

// The files handed over to the program, in the order it took them.
inline QStringList HandedOverFiles(const QString& programFolder)
{
    return ProgramLogTexts(programFolder, QStringLiteral("File handed over: "));
}

// The environment of the built program started on top of `base` (a
// display's, say): its program folder and a runtime folder of its own, and
// the machine's mixer volumes left alone.
inline QProcessEnvironment ProgramEnvironment(QProcessEnvironment base, const QString& programFolder,
                                              const QString& runtimeFolder)
{
    base.insert(QStringLiteral("ZELMAR_HOME"), programFolder);
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    base.insert(QStringLiteral("ZELMAR_MIXER"), QStringLiteral("none"));
    return base;
}

// Windows made in the test: the login window goes on without a login once
// the event loop runs, and the settings window's first show loads the
// settings. False when that did not happen in time.
inline bool SettingsLoaded()
{
    return RunEventsUntil([] { return TheProgram().FMainZelmar && TheProgram().FMainZelmar->Settings().IsLoaded(); });
}

// The operator's way to a skin and back: the skin's entry of the settings
// window's list (none for "(no skin)"), then "Load skin".
inline void LoadSkin(const QString& skin)
{
    TFMainZelmar* settings = TheProgram().FMainZelmar;
    auto* list = settings->findChild<QListWidget*>(QStringLiteral("LBSkin"));
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toString() == skin)
            list->setCurrentRow(row);
    ASSERT_EQ(list->currentItem()->data(Qt::UserRole).toString(), skin);
    settings->findChild<QAbstractButton*>(QStringLiteral("BSkinLoad"))->click();
    QCoreApplication::processEvents();
}

// "Set language" in the settings window, as the operator gives it.
inline void SetLanguage(const QString& language)
{
    TFMainZelmar* settings = TheProgram().FMainZelmar;
    auto* list = settings->findChild<QListWidget*>(QStringLiteral("LBLanguages"));
    const QList<QListWidgetItem*> items = list->findItems(language, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << qPrintable(language);
    list->setCurrentItem(items.first());
    settings->findChild<QAbstractButton*>(QStringLiteral("BLanguageSet"))->click();
}

// An exit ends the application's event loop (QCoreApplication::exit), which leaves every later event loop of this
// process ended at once. Running the application's own loop and leaving it again takes that back.
inline void RunTheApplicationLoopAgain()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// A machine with no mixer lines and no microphone.
class NoLinesMixer : public SourceLineMixer {
public:
    int MixerCount() const override { return 0; }
    void SelectMixer(int) override {}
    QString ProductName() const override { return {}; }
    int SourceLineCount(int) const override { return 0; }
    MixerLineInfo SourceLine(int, int) const override { return {}; }
    void SetLineMute(int, int, bool) override {}
};

// The program's registry with the machine's mixers and recording inputs
// replaced (one sound card's mixer in memory) and the desktop's file
// associations left alone while it lives; the start-up keeps what a test put
// there.
class MachineKeptAway {
public:
    MachineKeptAway() : program_(WithoutLines(mixer_, mixers_)) {}

private:
    static Program WithoutLines(NoLinesMixer& mixer, FakeAudioMixer& mixers)
    {
        Program program;
        program.LineMixer = &mixer;
        program.RecordInput = [](int, bool) { return false; };
        program.RegisterFileAssociations = [] {};
        mixers.Devices.push_back(FakeAudioMixer::SoundCard(QStringLiteral("Card")));
        program.Mixers = &mixers;
        return program;
    }

    NoLinesMixer mixer_;
    FakeAudioMixer mixers_;
    ScopedProgram program_;
};

} // namespace startup
