#include <cstdio>

#include "platform/System.h"

namespace veltany::platform {

const HelpWords Help = {
    true, "decimal or 0x hex",
    "Options take one dash too (-root, -window-id ID), as screensaver hacks' do.\n"
    "The mode and the period are kept in option.ini (see veltany(1): man veltany,\n"
    "or before it is installed man -l build/desktop/man/veltany.1); drawn into\n"
    "another program's window, Veltany reads them and never writes them.\n"};

void TellTheUser(const std::string& text, bool error) { std::fputs(text.c_str(), error ? stderr : stdout); }

// The driver dumps the same swarm from a script; a window needs no way in.
void OfferStateDump(std::function<std::string()>) {}

}  // namespace veltany::platform
