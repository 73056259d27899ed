/*
 * Carries a caught signal from the handler to the event loop through file-scope state. The
 * constructor opens the pipe, publishes its write end in g_writeFd and only then installs the
 * handler, which sends the signal number as one byte. readPipe drains the pipe, emits received and
 * then runs the callback or quits the application.
 */
#include "platform/desktop/TerminationSignals.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the notifier. -1 while no instance exists.
volatile sig_atomic_t g_writeFd = -1;
int g_pipe[2] = {-1, -1};
// One slot per entry of kSignals, in the same order, so its size must follow that list.
struct sigaction g_previous[3];

extern "C" void onTerminationSignal(int signal)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const int fd = g_writeFd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        // A full pipe already holds a pending quit: the byte may be dropped.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject *parent)
    : QObject(parent), m_onSignal(std::move(onSignal))
{
    if (g_pipe[0] >= 0) {
        qWarning("[APP] termination signals are already handled");
        return;
    }
    // O_NONBLOCK keeps the handler from hanging on a full pipe and lets the loop in readPipe end
    // once the pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("[APP] no pipe for termination signals: they end the process without a clean quit");
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    g_writeFd = g_pipe[1];
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    m_installed = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!m_installed)
        return;
    // Old handlers return before the pipe is taken down, and the notifier goes before its
    // descriptor closes.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_writeFd = -1;
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readPipe()
{
    unsigned char bytes[16];
    int signal = 0;
    ssize_t n;
    // Signals waiting together end in one quit: with bytes 2 and 15 queued, signal becomes 15.
    while ((n = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
        signal = bytes[n - 1];
    if (signal == 0)
        return;
    m_lastSignal = signal;
    qInfo().noquote() << "[APP] signal" << signal << "received: quitting";
    Q_EMIT received(signal);
    if (m_onSignal)
        m_onSignal(signal);
    else
        QCoreApplication::quit();
}
