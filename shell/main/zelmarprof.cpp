#include "core/uLog.h"
#include "core/uZelmarGeneral.h"
#include "shell/ProgramExit.h"
#include "shell/ProgramWindows.h"
#include "shell/QuitOnSignals.h"
#include "shell/uCheckPreviousInstance.h"

#include <QApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    // Made absolute now: the running instance has another current folder.
    const QByteArray firstArgument = argc > 1 ? AbsoluteArgument(QByteArray(argv[1])) : QByteArray();

    // Another instance running: it gets the file (or only comes to the front)
    // and this start ends without a window or a log line.
    SingleInstance instance;
    switch (instance.CheckPreviousInstance(firstArgument)) {
    case InstanceCheck::HandedOver:
        return 0;
    case InstanceCheck::NoAnswer:
        std::fprintf(stderr, "Zelmar Professional is running but did not answer; not handed over: %s\n",
                     firstArgument.constData());
        return 1;
    case InstanceCheck::Running:
        break;
    }

    QApplication app(argc, argv);
    QuitOnSignals quitOnSignals({SIGTERM, SIGINT, SIGHUP});

    ProgramWindows windows;
    windows.ShowSplash();

    AudioFileFilter = DefaultAudioFileFilter();
    QApplication::setApplicationName(QStringLiteral("Zelmar Professional"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zelmar Professional"));

    windows.CreateWindows();

    if (InstanceServer* server = instance.Listen())
        QObject::connect(server, &InstanceServer::HandedOver, &windows, &ProgramWindows::ReceiveHandOver);

    const int result = app.exec();
    // A quit by signal skips the exit question but not the save.
    ShutDownProgram();
    CloseLogFile();
    return result;
}
