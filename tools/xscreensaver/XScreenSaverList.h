#pragma once

#include <string>
#include <string_view>

namespace veltany::xscreensaver {

// Veltany in the hacks of a ~/.xscreensaver's text, as XScreenSaver reads them: the last
// programs: resource (a later one overrides an earlier), its entries separated by \n, a line
// continued by a backslash at its end, LF or CRLF line ends.
struct Listing {
    bool listed = false;    // an entry runs veltany (by any path) with -root or --root
    bool disabled = false;  // that entry starts with "-": the user turned it off
    int number = 0;         // its place among the entries, from 1, as -select counts them
    int entries = 0;
};
Listing FindVeltany(std::string_view text);

// XScreenSaver's own list from its app-defaults' text (the *programs: resource, as a
// programs: resource of a user's file); a bare "programs:" line where there is none.
std::string DefaultList(std::string_view appDefaults);

// The text with Veltany's entry last in its list; without a list, XScreenSaver's own is added
// (after a line end the text may lack) and Veltany put last in it. Every other byte stays.
std::string WithVeltany(std::string_view text, std::string_view defaultList);

// The text without Veltany's entries in the list XScreenSaver reads (turned off or not): each
// line that holds one and nothing else goes, and a continuation that led into a last line gone
// goes with it, so that the list ends where it did. Every other byte stays. An entry that
// shares its line with another hack's is left, and said (shared): no hack of the user's is cut.
struct Removal {
    std::string text;
    int removed = 0;
    bool shared = false;
};
Removal WithoutVeltany(std::string_view text);

}  // namespace veltany::xscreensaver
