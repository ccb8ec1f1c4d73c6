#pragma once

namespace veltany::platform {

// Before SDL starts: no session bus is ever launched on our behalf.
void NeverLaunchASessionBus();

}  // namespace veltany::platform
