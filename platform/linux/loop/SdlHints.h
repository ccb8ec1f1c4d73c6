#pragma once

namespace veltany::platform {

// Every way this program wants SDL to behave, set once before SDL starts.
void SetSdlHints();

}  // namespace veltany::platform
