#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veltany::settings {

// A profile value as a 32-bit integer: decimal, or hexadecimal after "$", "x" or "0x";
// nothing when the text is not exactly one such number.
std::optional<int32_t> ParseInteger(std::string_view text);

}  // namespace veltany::settings
