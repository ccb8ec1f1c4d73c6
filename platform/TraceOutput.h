#pragma once

#include <memory>
#include <optional>
#include <string>

#include "animation/Surface.h"

namespace veltany::trace {

// What the driver needs of the platform it is built for: its streams and its offscreen picture.
// One implementation a platform; the build links the one it is for.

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

}  // namespace veltany::trace
