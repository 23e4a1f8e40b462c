/*
 * Moves a termination signal out of the handler and into the event loop. The handler stores the
 * signal and writes one byte to a socket pair; a notifier on the other end wakes the loop, calls
 * end and leaves with code 1. The application object must exist first, as it owns the notifier.
 */
#include "Termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace ui {

#ifdef Q_OS_UNIX
namespace {

int pipeFds[2] = {-1, -1};
volatile std::sig_atomic_t received = 0;

void handler(int signal) {
    if (received) _exit(1); // asked again: end now
    received = signal;
    const char c = static_cast<char>(signal);
    // Only async-signal-safe calls are allowed here, hence a byte instead of calling end.
    [[maybe_unused]] const auto n = ::write(pipeFds[0], &c, 1);
}

} // namespace

void onTermination(std::function<void(const char*)> end) {
    static QSocketNotifier* notifier = nullptr;
    if (!notifier && !end) return;
    if (!notifier) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pipeFds) != 0) return;
        notifier = new QSocketNotifier(pipeFds[1], QSocketNotifier::Read, QCoreApplication::instance());
    }
    // A later call replaces the earlier end, even with an empty one; the process still ends.
    QObject::disconnect(notifier, nullptr, nullptr, nullptr);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [end = std::move(end)] {
        char c = 0;
        [[maybe_unused]] const auto n = ::read(pipeFds[1], &c, 1);
        if (end) end(c == SIGINT ? "SIGINT" : "SIGTERM");
        std::_Exit(1);
    });
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}
#else
void onTermination(std::function<void(const char*)>) {}
#endif

} // namespace ui
