#pragma once

#include <string>
#include <vector>

namespace platform {

// The titles (UTF-8) of the visible top-level windows of the running X desktop: the
// windows of the window manager's client list (_NET_CLIENT_LIST) when it keeps one,
// else the client windows among the root window's children. A window counts as visible
// while it is viewable (mapped, and its frame too). False, with no titles, when no
// display can be opened (none named in the environment, or none answering).
bool VisibleWindowTitles(std::vector<std::string>& titles);

// Whether a window manager runs on the X desktop of the environment's DISPLAY: one that
// announces itself on the root window (_NET_SUPPORTING_WM_CHECK naming a window that
// exists). Without one, nothing makes a window full screen on request. True when no
// display can be opened, since then there is nothing to say against one.
bool DesktopHasWindowManager();

} // namespace platform
