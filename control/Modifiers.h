#pragma once

namespace veltany::control {

// The held state of the two modifiers at the moment a command is handled; Ctrl never counts.
struct Modifiers {
    bool shift = false;
    bool alt = false;
};

}  // namespace veltany::control
