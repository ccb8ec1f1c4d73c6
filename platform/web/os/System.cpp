// The page as the program's system: its folder, its seed, its console, its way in for tests.
#include "platform/System.h"

#include <emscripten.h>

#include <cmath>
#include <string>

namespace veltany::platform {

namespace {

std::function<std::string()> stateDump;
std::string lastDump;

// The seed a test asks for with #seed=N in the page's address, else 0.
EM_JS(double, SeedAskedFor, (), {
    var items = location.hash.substring(1).split("&");
    for (var i = 0; i < items.length; ++i) {
        var pair = items[i].split("=");
        if (pair[0] === "seed" && pair.length === 2 && pair[1] !== "" && !isNaN(Number(pair[1]))) return Number(pair[1]);
    }
    return -1;
});

EM_JS(void, OfferDumpToThePage, (), {
    Module.veltanyDump = function() { return UTF8ToString(Module._veltany_dump()); };
});

// What the program says to whoever started it, on the page where its picture would be (the
// canvas and its controls put away; as text, never as the page's markup) and in the console.
EM_JS(void, ShowMessage, (const char* text, int error), {
    var line = UTF8ToString(text);
    if (line.endsWith("\n")) line = line.slice(0, -1);
    (error ? console.error : console.log)(line);
    ["loading", "veltany", "controls"].forEach(function(id) {
        var e = document.getElementById(id);
        if (e) e.hidden = true;
    });
    document.documentElement.classList.remove("fullscreen");
    var message = document.getElementById("message");
    if (!message) return;
    message.textContent = line;
    message.hidden = false;
});

}  // namespace

// The settings' "file" is a key of the page's local storage: option.ini under the program's name.
std::string ProgramDirectory() { return "veltany/"; }

uint32_t StartupSeed() {
    const double asked = SeedAskedFor();
    if (asked >= 0) return static_cast<uint32_t>(std::fmod(asked, 4294967296.0));
    return static_cast<uint32_t>(std::fmod(emscripten_get_now() * 1000.0, 4294967296.0));
}

const HelpWords Help = {
    false, "not used on the page",
    "On the page the options are the address's items, joined by &: #mode=2&period=30&text=0\n"
    "(or #fullscreen, #scale=2; text=0 is --no-text, a switch takes =1 and =0 too).\n"
    "The mode and the period are kept in the page's local storage, as option.ini's text.\n",
    nullptr, true, "Put #help at the end of the page's address for the options."};

void TellTheUser(const std::string& text, bool error) { ShowMessage(text.c_str(), error ? 1 : 0); }

void OfferStateDump(std::function<std::string()> dump) {
    stateDump = std::move(dump);
    OfferDumpToThePage();
}

}  // namespace veltany::platform

// Module.veltanyDump() in the page: the state as the driver's dump prints it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* veltany_dump() {
    using veltany::platform::lastDump;
    lastDump = veltany::platform::stateDump ? veltany::platform::stateDump() : std::string();
    return lastDump.c_str();
}
