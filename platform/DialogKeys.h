#pragma once

namespace veltany::platform {

// Tab and Shift+Tab move the focus on, as the desktop's dialog keys do, and reach no key handler;
// with Ctrl or Alt held they are the program's. Every platform asks this of its own key.
inline bool IsDialogKey(bool tab, bool control, bool alt) { return tab && !control && !alt; }

}  // namespace veltany::platform
