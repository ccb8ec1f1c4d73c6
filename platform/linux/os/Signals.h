#pragma once

namespace veltany::platform {

// Every signal whose default would end the program (TERM, INT, HUP, QUIT, USR1, USR2, ALRM) asks
// it to end instead; USR1 is also a screen locker's request to start afresh (xsecurelock's reset).
// SIGPIPE is ignored. The loop looks at the requests each pass.
void WatchTerminationSignals();
bool TerminationRequested();
// Whether a USR1 came since the last call.
bool TakeResetRequest();
// Readable once a watched signal came: the loop's wait polls it beside the window system's
// connection, and drains it after each wait (-1 before WatchTerminationSignals).
int SignalWakeFd();
void DrainSignalWakes();
// The window system's connection: if a signal's ending has not gone through a second later (the
// loop stuck in a request to a server that does not answer), the connection is shut, so that
// the stuck request fails and the lost-connection path saves and ends.
void GuardEndingAgainstAStuckServer(int connection);

// Once the settings are saved, an ending must not wait on a window system that does not answer:
// the process exits with status 0 if it is still tearing down after that many seconds.
void ExitWithinSeconds(unsigned seconds);

}  // namespace veltany::platform
