#include "platform/os/Signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace veltany::platform {

namespace {
volatile std::sig_atomic_t ending = 0;
volatile std::sig_atomic_t reset = 0;
volatile std::sig_atomic_t connection = -1;

void Catch(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);  // no SA_RESTART: the loop's poll returns at once
}

extern "C" void OnStuck(int) {
    if (connection >= 0) ::shutdown(connection, SHUT_RDWR);
}

// Only what is safe in a handler: flags, sigaction, alarm.
extern "C" void OnEnd(int) {
    if (!ending && connection >= 0) {
        Catch(SIGALRM, OnStuck);
        ::alarm(1);
    }
    ending = 1;
}
extern "C" void OnReset(int) { reset = 1; }
}  // namespace

void WatchTerminationSignals() {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR2, SIGALRM}) Catch(sig, OnEnd);
    Catch(SIGUSR1, OnReset);
    std::signal(SIGPIPE, SIG_IGN);  // a closed pipe is an error to report, not an end
}

bool TerminationRequested() { return ending != 0; }

void GuardEndingAgainstAStuckServer(int fd) { connection = fd; }

void ExitWithinSeconds(unsigned seconds) {
    Catch(SIGALRM, [](int) { ::_exit(0); });
    ::alarm(seconds);
}

bool TakeResetRequest() {
    if (!reset) return false;
    reset = 0;
    return true;
}

}  // namespace veltany::platform
