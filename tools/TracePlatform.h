#pragma once

#include <memory>
#include <optional>
#include <string>

#include "animation/AnimationState.h"
#include "animation/Surface.h"

namespace veltany::trace {

// What the driver needs of the platform it is built for: its streams, its offscreen picture and
// the settings file. One implementation a platform; the build links the one it is for.

// The standard streams as bytes, with no line ends translated, so that every build prints the
// same bytes.
void UseByteStreams();

// One byte of the script, or EOF.
int ReadByte();

// The offscreen back surface the frames are drawn on, made at the first frame.
class Offscreen {
public:
    virtual ~Offscreen() = default;
    virtual Surface& Drawing() = 0;
    // The picture as last drawn, written as a PNG file; the reason when it cannot be.
    virtual std::optional<std::string> WritePng(const std::string& path) = 0;
};
std::unique_ptr<Offscreen> MakeOffscreen();

// "option.ini" read into the state, or written from it; the reason when that cannot be.
std::optional<std::string> LoadSettings(AnimationState& state, const std::string& path);
std::optional<std::string> SaveSettings(const AnimationState& state, const std::string& path);

}  // namespace veltany::trace
