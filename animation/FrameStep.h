#pragma once

#include <string>

#include "animation/AnimationState.h"
#include "animation/Surface.h"

namespace veltany {

inline constexpr uint32_t White = 0xFFFFFF;
inline constexpr uint32_t BlueDeviceValue = 255;
inline constexpr std::string_view TitleText = "Вельтаны - свет ";

// The second text line: mode, period and seconds left.
std::string StatusText(const AnimationState& s);

// One point's move: phases, pattern slot, motion, phase running, countdown, re-scatter of a stray.
void UpdatePoint(AnimationState& s, int i);

// One frame: draw the swarm where it stands, move it, write the text, present.
void FrameStep(AnimationState& s, Surface& surface);

}  // namespace veltany
