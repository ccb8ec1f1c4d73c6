// Replays the swarm from a script on standard input and prints state dumps, so that anyone
// can check the animation exactly against a model of their own.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "animation/AnimationState.h"
#include "animation/FrameStep.h"
#include "animation/MotionRules.h"
#include "animation/Random.h"
#include "animation/Seed.h"
#include "animation/StateDump.h"
#include "control/AutoChange.h"
#include "control/Commands.h"
#include "platform/TraceOutput.h"
#include "settings/IniFile.h"
#include "settings/Params.h"
#include "tools/Invariants.h"

namespace {

using veltany::AnimationState;
using veltany::Axis;

constexpr const char* Usage =
    "Usage: veltany-trace [--check] < SCRIPT\n"
    "Replays Veltany's swarm from a script and prints state dumps (see veltany-trace(1)).\n"
    "\n"
    "  --check      stop with status 3 at the first broken promise of the state\n"
    "  --help       show this help and exit\n"
    "  --version    show the name and version and exit\n"
    "\n"
    "Exit status: 0 done, 2 a line it cannot understand or longer than 64 KiB,\n"
    "3 a broken promise (--check), 4 a png or save that failed, 5 the script could\n"
    "not be read or the output not written.\n";

// Longer lines are no script's: an endless one (a device of zeros) must not take all memory.
constexpr std::size_t LongestLine = 64 * 1024;

enum class Read { Line, End, TooLong, Failed };

// One line of standard input without its newline, at most LongestLine bytes.
Read ReadLine(std::string& line) {
    line.clear();
    for (int c; (c = veltany::trace::ReadByte()) != EOF;) {
        if (c == '\n') return Read::Line;
        if (line.size() == LongestLine) return Read::TooLong;
        line += static_cast<char>(c);
    }
    if (std::ferror(stdin)) return Read::Failed;
    return line.empty() ? Read::End : Read::Line;
}

// The dumps must have reached their reader; a full disk or a closed pipe is an error.
int Finish(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "veltany-trace: cannot write the output: %s\n", std::strerror(errno));
        return 5;
    }
    return status;
}

struct Malformed {};

// A promise of the program's state that failed under --check.
struct Broken {
    std::string what;
};

std::optional<int64_t> ParseWhole(const std::string& text, int64_t low, int64_t high) {
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return std::nullopt;
    return value;
}

int64_t Whole(const std::string& text, int64_t low, int64_t high) {
    auto value = ParseWhole(text, low, high);
    if (!value) throw Malformed{};
    return *value;
}

// One verb's repeat count is bounded, so that no line of a script runs for days: a million frames
// take about a minute here, ten million ticks about a second.
constexpr int64_t MostFrames = 1000000;
constexpr int64_t MostTicks = 10000000;

struct TooMany {
    int64_t most;
};

int64_t Count(const std::string& text, int64_t most) {
    const int64_t n = Whole(text, 0, INT64_MAX);
    if (n > most) throw TooMany{most};
    return n;
}

void Expect(bool ok) {
    if (!ok) throw Malformed{};
}

void Dump(const AnimationState& s) { std::fputs(veltany::StateDump(s).c_str(), stdout); }

// "up"/"down" (or "other" for keys) followed by the modifier words in any order.
struct Command {
    int direction = 0;
    veltany::control::Modifiers held;
};

Command ParseCommand(const std::vector<std::string>& words, bool allowOther) {
    Expect(words.size() >= 2 && words.size() <= 4);
    Command c;
    if (words[1] == "up") c.direction = 1;
    else if (words[1] == "down") c.direction = -1;
    else Expect(allowOther && words[1] == "other");
    for (std::size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "shift" && !c.held.shift) c.held.shift = true;
        else if (words[i] == "alt" && !c.held.alt) c.held.alt = true;
        else throw Malformed{};
    }
    return c;
}

class Trace {
public:
    explicit Trace(bool check) : check_(check) {}

    // A script's line: its verb, then its arguments split into words, or the rest of the line as
    // one path (which may hold spaces).
    void Run(const std::string& line);

    // A png or save that failed: the run goes on, and its status tells.
    bool Failed() const { return failed_; }

private:
    using Words = std::vector<std::string>;
    struct Verb {
        const char* name;
        std::size_t fewest, most;  // how many words may follow it
        void (Trace::*run)(const Words&);
        bool takesAPath = false;  // its one argument is the rest of the line
    };
    static const Verb Verbs[];

    void Seed(const Words& w) { veltany::SetRandSeed(static_cast<uint32_t>(Whole(w[1], 0, UINT32_MAX))); }

    void Set(const Words& w) {
        const auto value = static_cast<int32_t>(Whole(w[2], INT32_MIN, INT32_MAX));
        if (w[1] == "time") state_.time = value;
        else if (w[1] == "rm") state_.rm = value;
        else if (w[1] == "timer") state_.timer = value;
        else throw Malformed{};
    }

    void Start(const Words&) {
        veltany::StartUp(state_, nullptr);  // the script loads its settings before, if at all
        started_ = true;
        Check(veltany::trace::AfterStart(state_));
    }

    void Frame(const Words& w) {
        const int64_t n = w.size() == 2 ? Count(w[1], MostFrames) : 1;
        veltany::Surface& surface = Offscreen().Drawing();
        for (int64_t k = 0; k < n; ++k) {
            veltany::FrameStep(state_, surface);
            Check(veltany::trace::AfterFrame(state_));
        }
    }

    void DumpState(const Words&) { Dump(state_); }

    // One step of the motion rules alone, its ratios drawn from the seed given, the phase given
    // by its 64 bits (so that no build reads it differently): "0x" and 16 hex digits of either case;
    // as seed, it leaves the generator there.
    void Step(const Words& w) {
        const auto rm = static_cast<int32_t>(Whole(w[1], INT32_MIN, INT32_MAX));
        const auto p = static_cast<double>(Whole(w[2], 0, 3));
        Expect(w[3] == "x" || w[3] == "y");
        const auto T = static_cast<double>(Whole(w[4], INT32_MIN, INT32_MAX));
        const auto seed = static_cast<uint32_t>(Whole(w[5], 0, UINT32_MAX));
        Expect(w[6].size() == 18 && w[6].compare(0, 2, "0x") == 0 &&
               w[6].find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos);
        const uint64_t bits = std::strtoull(w[6].c_str() + 2, nullptr, 16);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        veltany::SetRandSeed(seed);
        const Axis axis = w[3] == "x" ? Axis::X : Axis::Y;
        std::printf("step %" PRId32 "\n", veltany::Displacement(rm, veltany::PatternInUse{p, T}, axis, v));
    }

    void Png(const Words& w) { Report(Offscreen().WritePng(w[1])); }

    void Key(const Words& w) {
        const Command c = ParseCommand(w, true);
        const int key = c.direction > 0 ? veltany::control::VkUp : c.direction < 0 ? veltany::control::VkDown : 'A';
        veltany::control::KeyCommand(state_, key, c.held);
        Check(veltany::trace::AfterCommand(state_));
    }

    void Wheel(const Words& w) {
        const Command c = ParseCommand(w, false);
        veltany::control::WheelCommand(state_, c.direction > 0 ? veltany::control::Wheel::Up : veltany::control::Wheel::Down,
                                       c.held);
        Check(veltany::trace::AfterCommand(state_));
    }

    void Tick(const Words& w) {
        const int64_t n = w.size() == 2 ? Count(w[1], MostTicks) : 1;
        for (int64_t k = 0; k < n; ++k) {
            const AnimationState before = state_;
            veltany::control::AutoChangeTick(state_);
            Check(veltany::trace::AfterTick(before, state_));
        }
    }

    void Load(const Words& w) { veltany::settings::ReadParams(state_, w[1]); }

    void Save(const Words& w) {
        try {
            veltany::settings::WriteParams(state_, w[1]);
        } catch (const veltany::settings::IniWriteError& e) {
            Report(std::string(e.what()) + (e.Cause().empty() ? "" : " (" + e.Cause() + ")"));
        }
    }

    // A png, load or save that failed says why; the run goes on and ends with status 4.
    void Report(const std::optional<std::string>& failure) {
        if (!failure) return;
        std::fprintf(stderr, "%s\n", failure->c_str());
        failed_ = true;
    }

    // Only from the start-up seeding on: before it the state is all zeros, not yet the program's.
    void Check(const std::optional<std::string>& broken) const {
        if (check_ && started_ && broken) throw Broken{*broken};
    }

    veltany::trace::Offscreen& Offscreen() {
        if (!offscreen_) offscreen_ = veltany::trace::MakeOffscreen();
        return *offscreen_;
    }

    bool check_;
    bool started_ = false;
    bool failed_ = false;
    AnimationState state_;
    std::unique_ptr<veltany::trace::Offscreen> offscreen_;
};

// The script's verbs; the manual page describes each.
const Trace::Verb Trace::Verbs[] = {
    {"seed", 1, 1, &Trace::Seed},   {"set", 2, 2, &Trace::Set},   {"start", 0, 0, &Trace::Start},
    {"frame", 0, 1, &Trace::Frame}, {"dump", 0, 0, &Trace::DumpState}, {"png", 1, 1, &Trace::Png, true},
    {"key", 1, 3, &Trace::Key},     {"wheel", 1, 3, &Trace::Wheel}, {"tick", 0, 1, &Trace::Tick},
    {"load", 1, 1, &Trace::Load, true}, {"save", 1, 1, &Trace::Save, true}, {"step", 6, 6, &Trace::Step},
};

constexpr const char* Blanks = " \t\v\f\r";

std::vector<std::string> SplitWords(const std::string& text) {
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    return w;
}

void Trace::Run(const std::string& line) {
    const std::size_t start = line.find_first_not_of(Blanks);
    const std::size_t end = line.find_first_of(Blanks, start);
    const std::string name = line.substr(start, end - start);
    const std::string rest = end == std::string::npos ? "" : line.substr(end);
    for (const Verb& verb : Verbs) {
        if (name != verb.name) continue;
        Words w{name};
        if (verb.takesAPath) {
            // The path as written, spaces inside it included; only the blanks around it go.
            const std::size_t first = rest.find_first_not_of(Blanks);
            if (first != std::string::npos) w.push_back(rest.substr(first, rest.find_last_not_of(Blanks) + 1 - first));
        } else {
            for (std::string& word : SplitWords(rest)) w.push_back(std::move(word));
        }
        Expect(w.size() >= verb.fewest + 1 && w.size() <= verb.most + 1);
        (this->*verb.run)(w);
        return;
    }
    throw Malformed{};
}

// A line as echoed in a message: long lines are cut, and control bytes shown as '?'.
std::string Excerpt(const std::string& line) {
    constexpr std::size_t Longest = 80;
    std::string out;
    for (std::size_t i = 0; i < line.size() && i < Longest; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        out += c < 0x20 || c == 0x7F ? '?' : line[i];
    }
    if (line.size() > Longest) out += "...";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    veltany::trace::UseByteStreams();
    const std::string arg = argc == 2 ? argv[1] : "";
    if (arg == "--help") {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (arg == "--version") {
        std::puts("veltany-trace " VELTANY_VERSION);
        return 0;
    }
    const bool check = arg == "--check";
    if (argc > 2 || (argc == 2 && !check)) {
        std::fprintf(stderr, "veltany-trace: unknown option: %s\n%s", argc > 2 ? argv[2] : argv[1], Usage);
        return 2;
    }
    Trace trace(check);
    std::string line;
    long number = 0;
    for (;;) {
        const Read got = ReadLine(line);
        if (got == Read::End) break;
        ++number;
        if (got == Read::Failed) {
            std::fprintf(stderr, "veltany-trace: cannot read the script: %s\n", std::strerror(errno));
            return Finish(5);
        }
        if (got == Read::TooLong) {
            std::fprintf(stderr, "veltany-trace: line %ld: longer than %zu bytes\n", number, LongestLine);
            return Finish(2);
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // No word of a script holds a NUL: a line with one is malformed, not cut short at it.
        if (line.find('\0') != std::string::npos) {
            std::fflush(stdout);
            std::fprintf(stderr, "veltany-trace: line %ld: cannot understand: %s\n", number, Excerpt(line).c_str());
            return Finish(2);
        }
        const std::size_t first = line.find_first_not_of(Blanks);
        if (first == std::string::npos || line[first] == '#') continue;
        try {
            trace.Run(line);
        } catch (const Malformed&) {
            std::fflush(stdout);
            std::fprintf(stderr, "veltany-trace: line %ld: cannot understand: %s\n", number, Excerpt(line).c_str());
            return Finish(2);
        } catch (const TooMany& t) {
            std::fflush(stdout);
            std::fprintf(stderr, "veltany-trace: line %ld: at most %" PRId64 " at once: %s\n", number, t.most,
                         Excerpt(line).c_str());
            return Finish(2);
        } catch (const Broken& b) {
            std::fflush(stdout);
            std::fprintf(stderr, "veltany-trace: line %ld: %s\n", number, b.what.c_str());
            return Finish(3);
        }
    }
    return Finish(trace.Failed() ? 4 : 0);
}
