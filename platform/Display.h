#pragma once

#include <functional>

namespace veltany::platform {

// Throws "no display" where SDL fell back to a driver that shows nothing and the user did not
// ask for one.
void RequireVisibleDisplay();

// Where the window system's connection breaks (logout, server gone), this runs before the
// program exits with status 1; it must not come back to the window system.
void OnDisplayConnectionLost(std::function<void()> handler);

}  // namespace veltany::platform
