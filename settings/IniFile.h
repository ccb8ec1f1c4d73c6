#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace veltany::settings {

// A value that could not be stored; the message names the file as it was given, the cause says
// what failed and in the system's words.
class IniWriteError : public std::runtime_error {
public:
    IniWriteError(const std::string& path, std::string cause)
        : std::runtime_error("Unable to write to " + path), cause_(std::move(cause)) {}
    const std::string& Cause() const { return cause_; }

private:
    std::string cause_;
};

// A profile (INI) file: keys read like the desktop's profile functions read them, and set
// together in one save, which leaves the old bytes or the whole new ones, whatever fails.
class IniFile {
public:
    // Files beyond these sizes are read only so far, and not rewritten.
    static constexpr std::size_t ReadLimit = 128u << 20;
    static constexpr std::size_t SaveLimit = 128u << 20;

    explicit IniFile(std::string path) : path_(std::move(path)) {}

    // The first matching key of the first matching section, in one reading of the file; a key
    // that is missing, or a file that cannot be read, gives the fallback. Never fails; false
    // where there was nothing to read (no file, an empty one, one that cannot be read).
    bool ReadIntegers(std::string_view section, std::initializer_list<std::pair<std::string_view, int32_t*>> keys) const;

    // Sets the keys in one save; every other byte stays, and so do the file's owner, mode and
    // links. Throws IniWriteError, and then the file is as it was.
    void WriteIntegers(std::string_view section,
                       std::initializer_list<std::pair<std::string_view, int32_t>> values);

private:
    std::string path_;
};

}  // namespace veltany::settings
