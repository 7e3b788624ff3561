#include "platform/DesktopWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {

// Windows come and go while the list is read; a request about one that is gone fails
// and the walk goes on. Xlib's handler is process-wide, so the caller's own is put back
// when the walk ends.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct XFreer {
    void operator()(void* data) const { XFree(data); }
};

class ErrorHandlerScope {
public:
    ErrorHandlerScope() : m_previous(XSetErrorHandler(IgnoreErrors)) {}
    ~ErrorHandlerScope() { XSetErrorHandler(m_previous); }
    ErrorHandlerScope(const ErrorHandlerScope&) = delete;
    ErrorHandlerScope& operator=(const ErrorHandlerScope&) = delete;

private:
    XErrorHandler m_previous;
};

// A property of `type` as raw items; false when the window has none of that type.
bool ReadProperty(Display* display, Window window, Atom property, Atom type, std::unique_ptr<unsigned char, XFreer>& data,
                  unsigned long& count)
{
    Atom actualType = None;
    int format = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 65536, False, type, &actualType, &format, &count, &after,
                           &raw) != Success)
        return false;
    data.reset(raw);
    return raw && actualType == type;
}

// The window's title: _NET_WM_NAME (UTF-8) when set, else WM_NAME. Whether it has one
// at all says whether the window is a client window.
bool TitleOf(Display* display, Window window, std::string& title)
{
    std::unique_ptr<unsigned char, XFreer> data;
    unsigned long count = 0;
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (ReadProperty(display, window, netName, utf8, data, count)) {
        title.assign(reinterpret_cast<const char*>(data.get()), count);
        return true;
    }
    XTextProperty text{};
    if (!XGetWMName(display, window, &text) || !text.value)
        return false;
    std::unique_ptr<unsigned char, XFreer> owned(text.value);
    char** list = nullptr;
    int listCount = 0;
    if (Xutf8TextPropertyToTextList(display, &text, &list, &listCount) >= Success && list && listCount > 0)
        title = list[0];
    else
        title.assign(reinterpret_cast<const char*>(text.value), text.nitems);
    if (list)
        XFreeStringList(list);
    return true;
}

bool IsShown(Display* display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
           !attributes.override_redirect;
}

// The client window inside a top-level window: the window itself when it has a title,
// else the first descendant that a window manager marked with WM_STATE.
Window ClientOf(Display* display, Window window, Atom wmState, int depth = 0)
{
    std::unique_ptr<unsigned char, XFreer> data;
    unsigned long count = 0;
    if (ReadProperty(display, window, wmState, wmState, data, count))
        return window;
    if (depth > 4)
        return None;
    Window root = None, parent = None, *children = nullptr;
    unsigned int childCount = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &childCount))
        return None;
    std::unique_ptr<Window, XFreer> owned(children);
    for (unsigned int i = 0; i < childCount; ++i) {
        if (Window client = ClientOf(display, children[i], wmState, depth + 1))
            return client;
    }
    return None;
}

void ClientListTitles(Display* display, Window root, std::vector<std::string>& titles)
{
    std::unique_ptr<unsigned char, XFreer> data;
    unsigned long count = 0;
    Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    if (ReadProperty(display, root, clientList, XA_WINDOW, data, count)) {
        // Format 32 items come as longs on the client side.
        const auto* windows = reinterpret_cast<const unsigned long*>(data.get());
        for (unsigned long i = 0; i < count; ++i) {
            std::string title;
            if (IsShown(display, windows[i]) && TitleOf(display, windows[i], title))
                titles.push_back(std::move(title));
        }
        return;
    }
    Atom wmState = XInternAtom(display, "WM_STATE", False);
    Window rootReturn = None, parent = None, *children = nullptr;
    unsigned int childCount = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &childCount))
        return;
    std::unique_ptr<Window, XFreer> owned(children);
    for (unsigned int i = 0; i < childCount; ++i) {
        if (!IsShown(display, children[i]))
            continue;
        std::string title;
        if (TitleOf(display, children[i], title)) {
            titles.push_back(std::move(title));
            continue;
        }
        Window client = ClientOf(display, children[i], wmState);
        if (client && TitleOf(display, client, title))
            titles.push_back(std::move(title));
    }
}

// The X display the environment names; null when none is named or none answers.
std::unique_ptr<Display, DisplayCloser> OpenDesktop()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return nullptr;
    return std::unique_ptr<Display, DisplayCloser>(XOpenDisplay(name));
}

} // namespace

bool DesktopHasWindowManager()
{
    std::unique_ptr<Display, DisplayCloser> display = OpenDesktop();
    if (!display)
        return true;
    ErrorHandlerScope errors;
    Atom check = XInternAtom(display.get(), "_NET_SUPPORTING_WM_CHECK", False);
    std::unique_ptr<unsigned char, XFreer> data;
    unsigned long count = 0;
    bool found = false;
    if (ReadProperty(display.get(), DefaultRootWindow(display.get()), check, XA_WINDOW, data, count) && count > 0) {
        // A manager that has gone may leave the property behind; its window goes with it.
        XWindowAttributes attributes{};
        const auto window = static_cast<Window>(reinterpret_cast<const unsigned long*>(data.get())[0]);
        found = XGetWindowAttributes(display.get(), window, &attributes) != 0;
    }
    XSync(display.get(), False);
    return found;
}

bool VisibleWindowTitles(std::vector<std::string>& titles)
{
    titles.clear();
    std::unique_ptr<Display, DisplayCloser> display = OpenDesktop();
    if (!display)
        return false;
    ErrorHandlerScope errors;
    ClientListTitles(display.get(), DefaultRootWindow(display.get()), titles);
    XSync(display.get(), False);
    return true;
}

} // namespace platform
