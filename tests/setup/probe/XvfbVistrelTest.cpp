// Runs only under Xvfb (ZM_XVFB set, see tests/CMakeLists.txt): the window probe finds
// a real titled window on a real X server, and not a hidden one.
#include "setup/probe/Probes.h"

#include "support/RunProgram.h"

#include <gtest/gtest.h>

// After gtest, whose names Xlib's macros (None, Bool) would otherwise replace.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace {

// A top-level window with a title, shown or left unmapped, for as long as it lives.
class TitledWindow {
public:
    TitledWindow(Display* display, const char* title, bool shown) : m_display(display)
    {
        m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0);
        XStoreName(display, m_window, title);
        if (shown) {
            XSelectInput(display, m_window, StructureNotifyMask);
            XMapWindow(display, m_window);
            XEvent event;
            do
                XNextEvent(display, &event);
            while (event.type != MapNotify);
        }
        XSync(display, False);
    }
    ~TitledWindow() { XDestroyWindow(m_display, m_window); }
    TitledWindow(const TitledWindow&) = delete;
    TitledWindow& operator=(const TitledWindow&) = delete;

private:
    Display* m_display;
    Window m_window;
};

TEST(XvfbVistrel, FindsAVisibleWindowByItsWholeTitle)
{
    if (!std::getenv("ZM_XVFB"))
        GTEST_SKIP() << "needs Xvfb";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    {
        TitledWindow shown(display, "Vistrel Probe Window", true);
        TitledWindow hidden(display, "Hidden Probe Window", false);
        EXPECT_TRUE(setup::IsWindowTitleShown("Vistrel Probe Window"));
        EXPECT_TRUE(setup::IsWindowTitleShown("VISTREL probe window"));
        EXPECT_FALSE(setup::IsWindowTitleShown("Vistrel Probe"));
        EXPECT_FALSE(setup::IsWindowTitleShown("Hidden Probe Window"));
        // A Latin-1 title (WM_NAME as STRING) compared in the system's text.
        TitledWindow accented(display, "Caf\xE9 Probe", true);
        EXPECT_TRUE(setup::IsWindowTitleShown("CAF\xC9 PROBE"));

        // The tool, through the library, as a setup script would ask.
        std::string tool = (BuiltProgramsFolder() / "vistrel").string();
        EXPECT_EQ(RunProgram(tool, {"window", "Vistrel Probe Window"}).exitCode, 0);
        EXPECT_EQ(RunProgram(tool, {"window", "Hidden Probe Window"}).exitCode, 1);
    }
    XSync(display, False);
    EXPECT_FALSE(setup::IsWindowTitleShown("Vistrel Probe Window"));
    XCloseDisplay(display);
}

} // namespace
