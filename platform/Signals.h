#pragma once

namespace veltany::platform {

// TERM, INT, HUP and QUIT all ask the program to end; the loop looks at the request each pass.
void WatchTerminationSignals();
bool TerminationRequested();

}  // namespace veltany::platform
