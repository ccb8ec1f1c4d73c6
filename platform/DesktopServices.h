#pragma once

namespace veltany::platform {

// Before SDL starts: the desktop's screensaver is never held off, Veltany is the name any
// desktop service hears, and no session bus is ever launched on our behalf.
void StayOutOfTheDesktopsWay();

}  // namespace veltany::platform
