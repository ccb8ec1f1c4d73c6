#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace veltany::settings {

// A value that could not be stored; the message names the file as it was given.
class IniWriteError : public std::runtime_error {
public:
    explicit IniWriteError(const std::string& path) : std::runtime_error("Unable to write to " + path) {}
};

// A profile (INI) file read and written key by key, like the desktop's profile functions.
class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    // The first matching key of the first matching section, or fallback; never fails.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;

    // Replaces the file whole with the key set; every other byte stays. Throws IniWriteError.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);

    const std::string& FileName() const { return path_; }

private:
    std::string path_;
};

}  // namespace veltany::settings
