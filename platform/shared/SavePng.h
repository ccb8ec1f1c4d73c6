#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "platform/SettingsFiles.h"

namespace veltany::platform {

// The driver's picture, encoded as PNG by the platform (empty where it could not be), saved as
// the settings are saved; what went wrong where it was not. The dumps printed before it come
// first, where the picture goes to standard output.
inline std::optional<std::string> SavePng(const std::string& path, const std::string& png) {
    std::fflush(stdout);
    if (!png.empty() && SaveFile(path, png)) return std::nullopt;
    const std::string cause = png.empty() ? "the picture could not be encoded" : LastSaveFailure();
    return "cannot write " + path + (cause.empty() ? "" : " (" + cause + ")");
}

}  // namespace veltany::platform
