#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltany::settings {

// The value text of a key, trimmed and unquoted, from a whole file's bytes.
std::optional<std::string> FindValue(std::string_view file, std::string_view section, std::string_view key);

// The file's bytes with the key set to value, every other byte kept.
std::string WithValue(std::string_view file, std::string_view section, std::string_view key,
                      std::string_view value);

}  // namespace veltany::settings
