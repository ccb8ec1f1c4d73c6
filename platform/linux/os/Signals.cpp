#include "platform/linux/os/Signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace veltany::platform {

namespace {
// Lock-free atomics: a signal may come on any thread of the process (the libraries start some),
// and the loop's thread reads what the handler wrote.
std::atomic<int> ending{0};
std::atomic<int> reset{0};
std::atomic<int> connection{-1};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may touch only lock-free atomics");
// The self-pipe: a signal writes a byte, so that a wait that began just after the loop looked at
// the flags ends at once all the same.
int wake[2] = {-1, -1};

void Wake() {
    if (wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake[1], &byte, 1);  // full: a wake is pending already
    }
}

void Catch(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);  // no SA_RESTART: the loop's poll returns at once
}

// The handlers are the program's own, not symbols of the library: plain functions of this file.
void OnStuck(int) {
    if (connection >= 0) ::shutdown(connection, SHUT_RDWR);
}

// Only what is safe in a handler: flags, sigaction, alarm.
void OnEnd(int) {
    if (!ending && connection >= 0) {
        Catch(SIGALRM, OnStuck);
        ::alarm(1);
    }
    ending = 1;
    Wake();
}
void OnReset(int) {
    reset = 1;
    Wake();
}
}  // namespace

void WatchTerminationSignals() {
    if (wake[0] < 0 && ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR2, SIGALRM}) Catch(sig, OnEnd);
    Catch(SIGUSR1, OnReset);
    std::signal(SIGPIPE, SIG_IGN);  // a closed pipe is an error to report, not an end
    std::signal(SIGXFSZ, SIG_IGN);  // so is a file past the size limit (ulimit -f): the write fails with EFBIG
}

bool TerminationRequested() { return ending != 0; }

void GuardEndingAgainstAStuckServer(int fd) { connection = fd; }

void ExitWithinSeconds(unsigned seconds) {
    Catch(SIGALRM, [](int) { ::_exit(0); });
    ::alarm(seconds);
}

int SignalWakeFd() { return wake[0]; }

void DrainSignalWakes() {
    char bytes[64];
    if (wake[0] >= 0) {
        while (::read(wake[0], bytes, sizeof bytes) > 0) {
        }
    }
}

bool TakeResetRequest() { return reset.exchange(0) != 0; }

}  // namespace veltany::platform
