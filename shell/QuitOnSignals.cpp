#include "shell/QuitOnSignals.h"

#include "core/MessageBoxes.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace {

int pipeEnds[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[0], &byte, 1);
}

} // namespace

QuitOnSignals::QuitOnSignals(std::initializer_list<int> signalNumbers, QObject* parent) : QObject(parent)
{
    if (pipeEnds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitOnSignals::Quit);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : signalNumbers)
        ::sigaction(number, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals() = default;

void QuitOnSignals::Quit()
{
    char buffer[16];
    while (::read(pipeEnds[1], buffer, sizeof(buffer)) > 0) {}
    requested_ = true;
    // A start-up message box would otherwise hold the program for ever.
    AnswerMessageBoxesByDefault();
    // exit(), not quit(): quit() closes the windows first, and a window that
    // asks before closing would hold the shutdown.
    QCoreApplication::exit(0);
}
