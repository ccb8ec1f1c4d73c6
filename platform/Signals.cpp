/*
 * Turns four termination signals into one flag: the handler only stores a sig_atomic_t, and
 * nothing here clears it, so later polls keep seeing the request.
 */
#include "platform/Signals.h"

#include <csignal>
#include <initializer_list>

namespace veltany::platform {

namespace {
volatile std::sig_atomic_t requested = 0;

extern "C" void OnSignal(int) { requested = 1; }
}  // namespace

void WatchTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaction(sig, &action, nullptr);
}

bool TerminationRequested() { return requested != 0; }

}  // namespace veltany::platform
