#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltany::settings {

// Follows a file line by line, keeping the first value of each key asked for in the first
// matching section, so that a file of any size can be read without holding it.
class KeyScanner {
public:
    KeyScanner(std::string_view section, std::vector<std::string_view> keys);
    void Line(std::string_view text);  // one line's text without its break; the file's BOM removed
    bool Done() const { return done_; }  // the section has ended: nothing later can count
    const std::optional<std::string>& Value(std::size_t k) const { return values_[k]; }

private:
    std::string_view section_;
    std::vector<std::string_view> keys_;
    std::vector<std::optional<std::string>> values_;
    bool inSection_ = false, done_ = false;
};

// The value text of a key, trimmed and unquoted, from a whole file's bytes.
std::optional<std::string> FindValue(std::string_view file, std::string_view section, std::string_view key);

// The file's bytes with the key set to value, every other byte kept.
std::string WithValue(std::string_view file, std::string_view section, std::string_view key,
                      std::string_view value);

}  // namespace veltany::settings
