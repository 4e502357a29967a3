// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/ShutdownSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {

// Carries a Unix signal out of its handler and into the event loop. The handler writes a byte to
// one end of a socket pair, a notifier on the other end wakes the event loop, and the read there
// empties the socket and emits requested(). The sockets and the previous handlers belong to the
// whole process, not to an instance. On other platforms the bodies are empty and requested() is
// not emitted.
constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

int g_sockets[2] = { -1, -1 };
struct sigaction g_previous[kSignalCount];

// Only async-signal-safe calls here: one byte into the socket, errno left as it was.
void onSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_sockets[0], &byte, 1);
    errno = savedErrno;
}

void setHeld(bool held)
{
    // The mask is that of the calling thread alone; a thread started later inherits it.
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals)
        sigaddset(&set, signal);
    ::pthread_sigmask(held ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

bool openSockets()
{
    if (g_sockets[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_sockets) != 0)
        return false;
    // A full socket must never block the handler; extra bytes are as good as one.
    for (const int socket : g_sockets)
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    return true;
}

} // namespace
#endif

ShutdownSignals::ShutdownSignals(QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (!openSockets())
        return;
    m_notifier = new QSocketNotifier(g_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ShutdownSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    // A signal held since the start arrives now, at the handler.
    setHeld(false);
#endif
}

void ShutdownSignals::holdUntilTaken()
{
#ifdef Q_OS_UNIX
    setHeld(true);
#endif
}

void ShutdownSignals::stopHolding()
{
#ifdef Q_OS_UNIX
    setHeld(false);
#endif
}

ShutdownSignals::~ShutdownSignals()
{
#ifdef Q_OS_UNIX
    // Without a notifier the constructor returned before it put in any handler, so g_previous
    // holds nothing to give back.
    if (m_notifier) {
        for (int i = 0; i < kSignalCount; ++i)
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
    }
#endif
}

void ShutdownSignals::readSignal()
{
#ifdef Q_OS_UNIX
    // The socket does not block, so the loop ends once it is empty. Signals that came close
    // together become one request: three waiting bytes are read in one go and requested() is
    // emitted once.
    char buffer[64];
    bool received = false;
    while (::read(g_sockets[1], buffer, sizeof(buffer)) > 0)
        received = true;
    if (received)
        Q_EMIT requested();
#endif
}
