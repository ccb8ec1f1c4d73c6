// Adds Veltany to the user's XScreenSaver list (the programs: resource of ~/.xscreensaver), by
// the rules of the program's own saves: the file read whole or not changed at all, replaced
// whole or not at all, its owner, mode, links and attributes kept, never through another user's
// link, never a folder, device or read-only file; a change another program made meanwhile is
// never lost. Every other byte stays, and Veltany goes last, so the numbers of the hacks already
// listed do not change. With --remove it takes Veltany's entry out again, by the same rules.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/SettingsFiles.h"
#include "platform/linux/files/SafeWrite.h"
#include "tools/xscreensaver/XScreenSaverList.h"

namespace {

namespace files = veltany::platform;
namespace list = veltany::xscreensaver;

constexpr std::size_t Limit = 64u << 20;  // far above any hand-written settings file
constexpr int Attempts = 5;               // starts again when another program changed the file meanwhile

std::string Slurp(const char* path) {
    std::string text;
    files::ReadFileChunks(path, Limit, [&text](std::string_view bytes) {
        text += bytes;
        return true;
    });
    return text;
}

// XScreenSaver's own list, from the resources it falls back on.
std::string Defaults() {
    for (const char* path : {"/etc/X11/app-defaults/XScreenSaver", "/usr/share/X11/app-defaults/XScreenSaver"}) {
        const std::string text = Slurp(path);
        if (!text.empty()) return list::DefaultList(text);
    }
    return list::DefaultList("");
}

void Shown(const std::string& rc, const list::Listing& at) {
    std::printf("Veltany is hack number %d in the list of %s: pick it in xscreensaver-settings, or\n", at.number,
                rc.c_str());
    std::printf("show it at once with: xscreensaver-command -select %d   (while xscreensaver runs)\n", at.number);
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "veltany-add-to-xscreensaver: %s\n", what.c_str());
    return 1;
}

int Usage(std::FILE* to, int status) {
    std::fputs("Usage: veltany-add-to-xscreensaver [--remove]\n"
               "Adds Veltany to the hacks listed in ~/.xscreensaver, keeping everything else of it;\n"
               "with --remove, takes it out of that list again.\n", to);
    return status;
}

// Veltany's entry out of the list, the rest of the file as it was; no file is made.
int Remove(const std::string& rc) {
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (!list::FindVeltany(Slurp(rc.c_str())).listed) {
            std::printf("Veltany is not in the list of %s: nothing changed.\n", rc.c_str());
            return 0;
        }
        auto target = files::OpenForSave(rc, Limit);
        if (!target) return Fail("cannot change " + rc + " (" + files::LastSaveFailure() + "): nothing changed");
        const list::Removal removal = list::WithoutVeltany(target->bytes);
        if (removal.removed == 0 && !removal.shared) continue;  // changed since it was looked at
        if (removal.removed == 0) {
            return Fail("Veltany's entry in " + rc + " shares its line with another hack's: nothing changed; take it "
                        "out of the programs: list by hand");
        }
        const files::SaveResult saved = files::SaveOverRead(*target, removal.text);
        if (saved == files::SaveResult::ChangedMeanwhile) continue;  // another program wrote it: read it again
        if (saved == files::SaveResult::Failed) return Fail("cannot write " + rc + " (" + files::LastSaveFailure() + "): it is as it was");
        if (list::FindVeltany(Slurp(rc.c_str())).listed) {
            return Fail("Veltany is still in the list of " + rc + " (an entry shares its line with another hack's, "
                        "or the file changed meanwhile): take it out by hand");
        }
        std::printf("Veltany is no longer in the list of %s.\n", rc.c_str());
        return 0;
    }
    return Fail(rc + " kept changing while Veltany was taken out: nothing changed");
}

}  // namespace

int main(int argc, char** argv) {
    bool remove = false;
    if (argc > 2) {
        std::fprintf(stderr, "veltany-add-to-xscreensaver: unexpected argument: %s\n", argv[2]);
        return Usage(stderr, 2);
    }
    if (argc > 1) {
        if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) return Usage(stdout, 0);
        remove = !std::strcmp(argv[1], "--remove");
        if (!std::strcmp(argv[1], "--version")) {
            std::puts("veltany-add-to-xscreensaver " VELTANY_VERSION);
            return 0;
        }
        if (!remove) {
            std::fprintf(stderr, "veltany-add-to-xscreensaver: unknown option: %s\n", argv[1]);
            return Usage(stderr, 2);
        }
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) return Fail("HOME is not set");
    const std::string rc = std::string(home) + "/.xscreensaver";
    if (remove) return Remove(rc);
    const std::string defaults = Defaults();
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        auto target = files::OpenForSave(rc, Limit);
        if (!target) {
            return Fail("cannot change " + rc + " (" + files::LastSaveFailure() + "): nothing changed");
        }
        const list::Listing before = list::FindVeltany(target->bytes);
        if (before.listed) {
            if (before.disabled) {
                std::printf("Veltany is in the list of %s, turned off (the \"-\" before it): turn it on in "
                            "xscreensaver-settings, or remove the \"-\".\n", rc.c_str());
                return 0;
            }
            std::printf("Veltany is in the list of %s already.\n", rc.c_str());
            Shown(rc, before);
            return 0;
        }
        const std::string changed = list::WithVeltany(target->bytes, defaults);
        const files::SaveResult saved = files::SaveOverRead(*target, changed);
        if (saved == files::SaveResult::ChangedMeanwhile) continue;  // another program wrote it: read it again
        if (saved == files::SaveResult::Failed) return Fail("cannot write " + rc + " (" + files::LastSaveFailure() + "): it is as it was");
        // The truth, from the file itself.
        const list::Listing after = list::FindVeltany(Slurp(rc.c_str()));
        if (!after.listed) return Fail(rc + " changed while Veltany was added, and Veltany is not in its list: run again");
        std::printf("Veltany is now in the list of %s.\n", rc.c_str());
        Shown(rc, after);
        return 0;
    }
    return Fail(rc + " kept changing while Veltany was added: nothing changed");
}
