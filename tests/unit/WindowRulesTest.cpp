/*
 * Feeds the windows' shared input rules with made-up events and checks the answers. The first two
 * tests try the wheel's notch counting and the hint box's placing on their own. The others build a
 * WindowRules around an Owner, and look at the Reaction each call returns, at what the Owner wrote
 * down in heard, or at its Hint. Time is a number passed in with the events, so half a second
 * needs no waiting. What went before counts: the tables make a new object for each case, then play
 * that case's steps in order on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/shared/WindowRules.h"

using namespace veltany::platform;

// The wheel's one rule, for every unit and every browser's and mouse's notch.
TEST(WindowRules, WheelDeltasToNotches) {
    struct Turn {
        double delta;
        WheelUnit unit;
    };
    struct Case {
        const char* what;
        std::vector<Turn> turns;
        // One entry for each turn, since a part of a notch gives 0 and counts later: 60, 30 and 30
        // at 120 a notch give 0, 0, 1.
        std::vector<int> notches;  // after each turn
    };
    constexpr WheelUnit N = WheelUnit::Notches, V = WheelUnit::Value120, L = WheelUnit::Lines, P = WheelUnit::Pixels;
    const Case cases[] = {
        {"X's buttons", {{1, N}, {-1, N}, {1, N}}, {1, -1, 1}},
        {"Win32: 120 a notch", {{120, V}, {-120, V}, {240, V}}, {1, -1, 2}},
        {"Win32: a fine wheel's parts add up", {{60, V}, {30, V}, {30, V}, {-60, V}, {-60, V}}, {0, 0, 1, 0, -1}},
        {"a line-mode event a notch", {{1, L}, {-1, L}, {3, L}, {-3, L}}, {1, -1, 1, -1}},
        {"Firefox's line notch, 3 lines, and two in one event", {{3, L}, {6, L}, {-9, L}}, {1, 2, -3}},
        {"parts of a line add up at 3 lines a notch", {{0.5, L}, {0.5, L}, {0.5, L}, {1.5, L}}, {0, 0, 0, 1}},
        {"Chromium: 120 px a notch", {{120, P}, {-120, P}}, {1, -1}},
        {"Firefox: 114 px a notch", {{114, P}, {114, P}, {-114, P}}, {1, 1, -1}},
        {"zoomed or scaled: 100 px", {{100, P}, {100, P}, {-100, P}}, {1, 1, -1}},
        {"zoomed or scaled: 125 px", {{125, P}, {-125, P}}, {1, -1}},
        {"a zoomed page's notch: 60 px", {{60, P}, {-60, P}}, {1, -1}},
        {"two notches in one event", {{240, P}, {-228, P}}, {2, -2}},
        {"three notches of 100 px in one event", {{300, P}}, {3}},
        {"a trackpad's small steps add up", {{30, P}, {30, P}, {45, P}, {15, P}, {-20, P}}, {0, 0, 0, 1, 0}},
        {"a swipe's moves down", {{-45, P}, {-45, P}, {-45, P}}, {0, 0, -1}},
        {"a notch after a trackpad's part the other way is whole", {{-30, P}, {120, P}}, {0, 1}},
        {"no number", {{NAN, P}, {INFINITY, V}, {1, N}}, {0, 0, 1}},
        {"far too much", {{1e12, P}, {-1e12, V}}, {100, -100}},
    };
    // One wheel serves a whole case, so parts left by one turn reach the next. Pixels are more
    // than a plain sum: 60 in one event is a notch, while 30, 30 and 45 give nothing until 15 more
    // make 120. And after -30 a move of 120 is still a whole notch, where the sum would be only
    // 90. NAN and infinity give 0 and leave nothing behind that spoils the next notch.
    for (const Case& c : cases) {
        WheelNotches wheel;
        std::vector<int> got;
        for (const Turn& t : c.turns) got.push_back(wheel.Add(t.delta, t.unit));
        EXPECT_EQ(got, c.notches) << c.what;
    }
}

// The hint's one place: below the pointer, on the screen at all four edges.
TEST(WindowRules, HintBoxStaysOnTheScreen) {
    struct Case {
        const char* what;
        int x, y;  // the pointer's place
        Area screen;
        // Stretches the distance between pointer and box, not the box itself: the expected boxes
        // stay W by H at a scale of 2.
        double scale;
        Area box;
    };
    // At a scale of 1 the box opens 20 below the pointer, or ends 2 above it when it would pass
    // the bottom. On the 600-high screen a pointer at 560 gives 580 to 600, which just fits; at
    // 561 it gives 561 - 2 - 20 = 539. Where neither place fits, the screen's top wins; sideways
    // the box is pushed back inside, and the left edge wins.
    constexpr int W = 120, H = 20;
    const Area screen{0, 0, 800, 600};
    const Case cases[] = {
        {"in the middle: below the pointer", 300, 200, screen, 1, {300, 220, W, H}},
        {"at the left edge", 0, 200, screen, 1, {0, 220, W, H}},
        {"at the top edge", 300, 0, screen, 1, {300, 20, W, H}},
        {"at the right edge: moved left", 790, 200, screen, 1, {680, 220, W, H}},
        {"at the bottom edge: above the pointer", 300, 590, screen, 1, {300, 568, W, H}},
        {"just fits below", 300, 560, screen, 1, {300, 580, W, H}},
        {"one pixel too low", 300, 561, screen, 1, {300, 539, W, H}},
        {"bottom right corner", 799, 599, screen, 1, {680, 577, W, H}},
        {"a screen not at 0, 0: left of it", -1280, 100, {-1280, 0, 1280, 1024}, 1, {-1280, 120, W, H}},
        {"a screen not at 0, 0: its right edge", -5, 100, {-1280, 0, 1280, 1024}, 1, {-W, 120, W, H}},
        {"a screen lower than the box: at its top", 10, 15, {0, 0, 400, 30}, 1, {10, 0, W, H}},
        {"a screen narrower than the box: at its left", 50, 0, {0, 0, 100, 600}, 1, {0, 20, W, H}},
        {"magnified twice: twice as far", 300, 200, screen, 2, {300, 240, W, H}},
        {"magnified twice, at the bottom", 300, 590, screen, 2, {300, 566, W, H}},
    };
    for (const Case& c : cases) EXPECT_EQ(HintBox(c.x, c.y, W, H, c.screen, c.scale), c.box) << c.what;
}

namespace {

// A window's owner that writes down what reached it.
struct Owner : WindowEvents {
    std::vector<std::string> heard;
    bool allowClose = true;
    Owner() {
        Hint.Text = "hint";
        // Ctrl is not written down, so Ctrl+Tab is heard as plain "key 9".
        OnKeyDown = [this](int key, veltany::control::Modifiers m) {
            heard.push_back("key " + std::to_string(key) + (m.shift ? " shift" : "") + (m.alt ? " alt" : ""));
        };
        OnMouseWheelUp = [this](veltany::control::Modifiers m) { heard.push_back(std::string("up") + (m.alt ? " alt" : "")); };
        OnMouseWheelDown = [this](veltany::control::Modifiers) { heard.push_back("down"); };
        OnClose = [this] {
            heard.push_back("close");
            // Read at each call, so a test can change the answer after the rules are built.
            return allowClose;
        };
    }
};

}  // namespace

TEST(WindowRules, KeysEscapeAndTheDialogKeys) {
    struct Case {
        const char* what;
        KeyDown key;
        bool fullscreen;
        // Whether the Reaction tells the window to leave full screen. It stands apart from heard,
        // because Escape in full screen does both: it leaves, and the program still gets key 27.
        bool leaves;
        // Empty means the key was kept from the program, as Tab and Shift+Tab are; with Ctrl or
        // Alt, Tab does reach it.
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"Up", {VkUp}, false, false, {"key 38"}},
        {"Down with Shift and Alt", {VkDown, true, true}, false, false, {"key 40 shift alt"}},
        {"Escape in full screen leaves it, and goes on", {VkEscape}, true, true, {"key 27"}},
        {"Escape in a window", {VkEscape}, false, false, {"key 27"}},
        {"Tab: the dialog's", {VkTab}, false, false, {}},
        {"Shift+Tab: the dialog's", {VkTab, true}, false, false, {}},
        {"Ctrl+Tab: the program's", {VkTab, false, false, true}, false, false, {"key 9"}},
        {"Alt+Tab: the program's", {VkTab, false, true}, false, false, {"key 9 alt"}},
        {"another key", {0}, true, false, {"key 0"}},
    };
    for (const Case& c : cases) {
        Owner owner;
        WindowRules rules(owner);
        EXPECT_EQ(rules.Key(c.key, c.fullscreen).leaveFullscreen, c.leaves) << c.what;
        EXPECT_EQ(owner.heard, c.heard) << c.what;
    }
}

TEST(WindowRules, NoInputUnderAModalBox) {
    Owner owner;
    WindowRules rules(owner);
    // Starts the hint's half second before the box opens, so that the tick at 500 can show whether
    // anything below disturbed it.
    rules.PointerEntered(0, 10, 10);
    rules.SetModal(true);
    EXPECT_FALSE(rules.Key({VkEscape}, true).leaveFullscreen);
    rules.Wheel({1, WheelUnit::Notches});
    EXPECT_FALSE(rules.CloseAsked().close);
    // Had this move counted, the hint would wait until 600 and open at 50; had the click counted,
    // it would not open at all.
    rules.PointerMoved(100, 50, 50);
    EXPECT_FALSE(rules.Click().hintChanged);
    EXPECT_TRUE(owner.heard.empty());
    EXPECT_TRUE(rules.Tick(500).hintChanged);  // the hint's time goes on: it opens where it rested
    EXPECT_EQ(owner.Hint.X(), 10);
    EXPECT_TRUE(rules.PointerLeft().hintChanged);  // and the pointer leaving puts it away
    rules.SetModal(false);
    // The list below starts with "down", so the notch up made under the box was dropped, not kept
    // for later.
    rules.Wheel({-1, WheelUnit::Lines, false, true});
    EXPECT_TRUE(rules.CloseAsked().close);
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"down", "close"}));
    // Without a modal box the owner's own answer decides, and a no keeps the window open.
    owner.allowClose = false;
    EXPECT_FALSE(rules.CloseAsked().close);
}

TEST(WindowRules, TheHintsEventsAndTiming) {
    struct Step {
        const char* event;  // enter, move, leave, click, tick
        uint32_t now;
        // Whether this very event showed or hid the hint, not whether it is up: the tick at 2999
        // has false here, with the hint still visible.
        bool changed;
        bool visible;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // The times are milliseconds. The hint opens 500 after the last enter or move and stays 2500,
    // so an enter at 0 shows it from 500 until 3000, and a move at 400 puts the opening off to
    // 900. After a click, moves and ticks do not bring it back; it takes a leave and a new enter.
    const Case cases[] = {
        {"rests half a second, shows two and a half",
         {{"enter", 0, false, false}, {"tick", 499, false, false}, {"tick", 500, true, true}, {"tick", 2999, false, true},
          {"tick", 3000, true, false}}},
        {"a move without an enter counts as one (Win32 tells no enter)",
         {{"move", 0, false, false}, {"tick", 500, true, true}}},
        {"moving puts it off", {{"enter", 0, false, false}, {"move", 400, false, false}, {"tick", 800, false, false},
                                {"tick", 900, true, true}}},
        {"a click puts it away until the pointer comes back",
         {{"enter", 0, false, false}, {"tick", 500, true, true}, {"click", 600, true, false}, {"move", 700, false, false},
          {"tick", 1300, false, false}, {"leave", 1400, false, false}, {"enter", 1500, false, false},
          {"tick", 2000, true, true}}},
        {"leaving puts it away", {{"enter", 0, false, false}, {"tick", 500, true, true}, {"leave", 600, true, false}}},
        {"a click before it shows: none", {{"enter", 0, false, false}, {"click", 100, false, false},
                                           {"tick", 600, false, false}}},
    };
    for (const Case& c : cases) {
        Owner owner;
        WindowRules rules(owner);
        for (const Step& s : c.steps) {
            // Made a string so that == compares the letters; two const char* would compare
            // addresses. An event name not in the chain below is taken as a tick.
            const std::string e = s.event;
            const Reaction r = e == "enter"   ? rules.PointerEntered(s.now, 5, 5)
                               : e == "move"  ? rules.PointerMoved(s.now, 6, 6)
                               : e == "leave" ? rules.PointerLeft()
                               : e == "click" ? rules.Click()
                                              : rules.Tick(s.now);
            EXPECT_EQ(r.hintChanged, s.changed) << c.what << ": " << e << " at " << s.now;
            EXPECT_EQ(owner.Hint.Visible(), s.visible) << c.what << ": " << e << " at " << s.now;
        }
    }
}

TEST(WindowRules, TheFocusAndTheWindowsSize) {
    Owner owner;
    WindowRules rules(owner);
    // Active needs both focus and a shown window; either one lost is enough to end it, and both
    // count as given before any event comes.
    EXPECT_TRUE(rules.Active());  // from the start
    rules.Focused(false);
    EXPECT_FALSE(rules.Active());
    rules.Focused(true);
    rules.Shown(false);
    EXPECT_FALSE(rules.Active());
    rules.Shown(true);
    EXPECT_TRUE(rules.Active());
    EXPECT_TRUE(rules.Exposed().repaint);
    EXPECT_TRUE(rules.Resized(401, 411).repaint);
    // The same size again asks for no repaint, while a change of width alone does.
    EXPECT_FALSE(rules.Resized(401, 411).repaint);
    EXPECT_TRUE(rules.Resized(600, 411).repaint);
}
