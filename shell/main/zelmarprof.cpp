#include "core/uLog.h"
#include "core/uZelmarGeneral.h"
#include "core/widgets/DesktopDialogs.h"
#include "shell/ProgramExit.h"
#include "shell/ProgramWindows.h"
#include "shell/QuitOnSignals.h"
#include "shell/uCheckPreviousInstance.h"
#include "shell/uDDE.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

// What a second start says about its file: the whole of a normal path, the
// start of an overlong one.
QByteArray Shown(const QByteArray& argument)
{
    constexpr int MaxShown = 300;
    return argument.size() <= MaxShown
               ? argument
               : argument.left(MaxShown) + "... (" + QByteArray::number(argument.size()) + " bytes)";
}

// Exit status of a second start: 0 handed over, 1 not handed over, 2 not known.
int ReportHandOver(InstanceCheck check, const QByteArray& argument)
{
    const char* what = nullptr;
    int status = 1;
    switch (check) {
    case InstanceCheck::Running:
    case InstanceCheck::HandedOver:
        return 0;
    case InstanceCheck::Refused:
        what = "Zelmar Professional is running and refused the file";
        break;
    case InstanceCheck::NotReached:
        what = "Zelmar Professional is running but could not be reached; the file was not handed over";
        break;
    case InstanceCheck::NoAnswer:
        what = "Zelmar Professional is running but did not confirm in time; it may still take the file";
        status = 2;
        break;
    }
    std::fprintf(stderr, "%s: %s\n", what, Shown(argument).constData());
    return status;
}

using HandOvers = QList<std::pair<char, QByteArray>>;

// The files a start queues, in their order: runs of them as macros (in as
// many hand-overs as they need), and a name holding a double quote on its
// own, since a macro ends its file name at the next double quote.
HandOvers QueuedHandOvers(const QList<QByteArray>& files)
{
    HandOvers handOvers;
    QList<QByteArray> run;
    const auto endRun = [&] {
        for (const QByteArray& macros : OpenMacros(run, HandOver::MaxPayload))
            if (!macros.isEmpty())
                handOvers.append({HandOver::KindMacros, macros});
        run.clear();
    };
    for (const QByteArray& file : files) {
        if (!file.contains('"')) {
            run << file;
            continue;
        }
        endRun();
        handOvers.append({HandOver::KindQueuedFile, file});
    }
    endRun();
    return handOvers;
}

// What this start hands to a running instance: the first argument, or the
// files it queues ("--enqueue FILE..."). Never empty. Paths are made absolute
// now: the running instance has another current folder.
HandOvers HandOversOfThisStart(int argc, char** argv)
{
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    if (const std::optional<QList<QByteArray>> queued = FilesToEnqueue(arguments)) {
        QList<QByteArray> files;
        for (const QByteArray& file : *queued)
            files << AbsoluteArgument(file);
        HandOvers handOvers = QueuedHandOvers(files);
        if (handOvers.isEmpty())
            handOvers.append({HandOver::KindMacros, QByteArray()});
        return handOvers;
    }
    return {{HandOver::KindFile, argc > 1 ? AbsoluteArgument(arguments.at(1)) : QByteArray()}};
}

} // namespace

int main(int argc, char** argv)
{
    // Real dialogs and message boxes for every question from here on (before
    // the desktop exists, a box is written to stderr and takes its default).
    InstallDesktopDialogs();
    const HandOvers handOvers = HandOversOfThisStart(argc, argv);

    // Another instance running: it gets the file (or only comes to the front)
    // and this start ends without a window or a log line.
    SingleInstance instance;
    InstanceCheck check = instance.CheckPreviousInstance(handOvers.first().first, handOvers.first().second);
    for (qsizetype i = 1; i < handOvers.size() && check == InstanceCheck::HandedOver; ++i) {
        check = instance.HandOverMore(handOvers.at(i).first, handOvers.at(i).second);
        if (check != InstanceCheck::HandedOver)
            return ReportHandOver(check, handOvers.at(i).second);
    }
    if (check != InstanceCheck::Running)
        return ReportHandOver(check, handOvers.first().second);

    QApplication app(argc, argv);
    QuitOnSignals quitOnSignals({SIGTERM, SIGINT, SIGHUP});

    // Hand-overs are taken from the first moment: a start made while this one
    // loads its windows waits in the event queue, then in channel 1's list.
    ProgramWindows windows;
    instance.Listen([&windows](const QString& path) { windows.ReceiveHandOver(path); },
                    [&windows](const QString& macros) { windows.ReceiveMacros(macros); },
                    [&windows](const QString& path) { windows.ReceiveQueuedFile(path); });
    windows.ShowSplash();

    AudioFileFilter = DefaultAudioFileFilter();
    // Every caption starts with the program's name itself (TitlePrefix). No
    // display name is set: the X11 platform would append it to each caption
    // a second time.
    QApplication::setApplicationName(QStringLiteral("Zelmar Professional"));

    windows.CreateWindows();
    // Files this start queues wait for channel 1 like those queued later.
    for (const auto& [kind, payload] : handOvers) {
        if (kind == HandOver::KindMacros)
            windows.ReceiveMacros(QString::fromUtf8(payload));
        else if (kind == HandOver::KindQueuedFile)
            windows.ReceiveQueuedFile(QString::fromUtf8(payload));
    }

    // A signal during the start-up cannot end a loop that was not running yet.
    const int result = quitOnSignals.Requested() ? 0 : app.exec();
    instance.StopListening();
    // A quit by signal skips the exit question but not the save.
    ShutDownProgram();
    CloseLogFile();
    return result;
}
