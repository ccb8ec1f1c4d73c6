#pragma once

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace veltany::settings {

// A value that could not be stored; the message names the file as it was given.
class IniWriteError : public std::runtime_error {
public:
    explicit IniWriteError(const std::string& path) : std::runtime_error("Unable to write to " + path) {}
};

// A profile (INI) file: keys read like the desktop's profile functions read them, and set
// together in one replacement of the file, so a save is whole or not at all.
class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    // The first matching key of the first matching section, or fallback; never fails. The file
    // is read once per IniFile, so all keys come from the same content.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;

    // Replaces the file whole with the keys set; every other byte stays. Throws IniWriteError.
    void WriteIntegers(std::string_view section,
                       std::initializer_list<std::pair<std::string_view, int32_t>> values);


private:
    std::string path_;
    mutable std::optional<std::optional<std::string>> content_;  // the file's bytes once read, if any
};

}  // namespace veltany::settings
