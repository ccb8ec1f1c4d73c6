#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

#include "animation/Surface.h"
#include "components/Clocks.h"

namespace veltany::platform {

// What a platform defines: the list each platform's folder fills (linux/, windows/, web/; the
// driver's headless/ fills the last line alone). A fourth platform is one more folder that fills
// it; a missing piece is a compile error here or a link error.
//
// 1. Three classes, the platform's own parts of the seam's three classes, each made and called by
//    the forwarding in platform/shared/*.inl, which the platform's source includes where its class
//    is complete, and which checks it against the concept below. What all three platforms' parts
//    hold alike is written once in platform/shared/NativeParts.h.
//      NativeWindow   for Window          (window/NativeWindow.h): its system's input turned into
//                     the window's neutral events for platform/shared/WindowRules.h, in one place
//      NativeSurface  for DrawingSurface  (output/NativeSurface.h): the one pixel buffer shown
//      NativeLoop     for Application     (declared once in platform/shared/NativeParts.h, defined
//                     by loop/NativeLoop.cpp): dispatch, timers, frames, the wait, the box
// 2. The functions the seam's headers declare:
//      Window.h         HostWindowFor
//      ErrorReports.h   the box behind ModalLoop::RunModal (the platform's errorbox/)
//      System.h         the program's folder, the start-up seed, telling the user, the signals
//      SettingsFiles.h  the settings' files
//      Screensaver.h    the screensaver's start and settings (platform/shared's "none" where the
//                       hosts pass no arguments of their own)
//      TraceOutput.h    the driver's streams and offscreen picture (trace/)

class Application;
class DrawingSurface;
class ErrorReports;
class Window;
struct WindowShape;

template <typename W>
concept PlatformWindow = std::constructible_from<W, Window&, const std::string&, int, int, WindowShape> &&
                         requires(W& w, const W& shown) {
                             w.Show();
                             { shown.Active() } -> std::same_as<bool>;  // frames run only then
                             { shown.CloseRequested() } -> std::same_as<bool>;
                             { shown.DrawsIntoAHostWindow() } -> std::same_as<bool>;
                         };

template <typename S, typename W>
concept PlatformSurface = std::constructible_from<S, DrawingSurface&, W&, ErrorReports&> &&
                          requires(S& s, const S& shown, bool on, uint32_t deviceValue) {
                              { shown.RefreshPeriod() } -> std::same_as<uint64_t>;
                              s.DrawText(on);
                              { shown.CanDraw() } -> std::same_as<bool>;
                              s.Fill(deviceValue);
                              { s.GetCanvas() } -> std::same_as<Canvas&>;
                              s.Flip();
                          };

template <typename L, typename W>
concept PlatformLoop = std::constructible_from<L, Application&> &&
                       requires(L& loop, W& main, ErrorReports& reports, components::FrameClock& clock,
                                components::WindowTimer& timer, const std::string& text,
                                const std::vector<std::string>& buttons) {
                           loop.SetFrameClock(clock);
                           loop.AddTimer(timer);
                           { loop.Run(main, reports) } -> std::same_as<int>;
                           { loop.RunModal(text, text, buttons) } -> std::same_as<int>;
                       };

}  // namespace veltany::platform
