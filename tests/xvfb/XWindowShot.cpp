// xwindow_shot <title> <timeout seconds> [--ppm <file>] [--size WxH] [--solid RRGGBB]
//
// Test helper for the Xvfb tests: waits (polling, up to the timeout) for a viewable
// top-level window of exactly that title and takes its picture from the X server.
// With --size and --solid it keeps polling until the picture has that size and every
// pixel that colour; --ppm writes the last picture taken as a binary PPM. Exit status
// 0 when the window was found and every condition met, 1 otherwise.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Windows come and go while the tree is walked (SDL makes and drops helper windows);
// a request about one that is gone fails, and the walk goes on.
int IgnoreErrors(Display*, XErrorEvent*)
{
    // Xlib's default handler prints the error and exits the process, so returning at all is what
    // keeps the walk alive. The value is ignored; the failed call reports through its own zero or
    // null result, which the callers below test.
    return 0;
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to the older WM_NAME; a window with neither gives
// an empty string.
std::string TitleOf(Display* display, Window window)
{
    std::string title;
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length 1024 counts 32-bit units, so up to 4096 bytes of title are read. A missing
    // property still returns Success but leaves data null, hence the second test.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Looks at the root's direct children only, without descending. XQueryTree lists them from bottom
// to top, so of two viewable windows with the same title the lower one is taken. Returns 0 when
// none matches.
Window FindWindow(Display* display, Window root, const std::string& title)
{
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // The attributes are filled only if the call succeeds, so it must come first; unmapped
        // windows are dropped before their title is fetched.
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            TitleOf(display, children[i]) == title)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

// Pixels run row by row from the top, three bytes each with no padding, which is the layout a
// binary PPM body needs.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// Both failure returns come before the picture is touched, so a window that vanishes between polls
// leaves the caller's previous picture whole.
bool Take(Display* display, Window window, Picture& picture)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            // With a width of 400, the pixel at x 5, y 2 starts at byte (2 * 400 + 5) * 3 = 2415.
            unsigned char* out = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            // The mask picks the channel and its trailing zero count shifts it down: with red mask
            // FF0000, pixel 123456 gives 120000, shifted by 16 to 12 (hex).
            out[0] = static_cast<unsigned char>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            out[1] = static_cast<unsigned char>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            out[2] = static_cast<unsigned char>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        }
    XDestroyImage(image);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <title> <timeout> [--ppm file] [--size WxH] [--solid RRGGBB]\n", argv[0]);
        return 2;
    }
    std::string title = argv[1];
    double timeout = std::atof(argv[2]);
    const char* ppm = nullptr;
    // A width of 0 means that no size was asked for.
    int wantWidth = 0;
    int wantHeight = 0;
    bool solid = false;
    unsigned long colour = 0;
    // Options are read in pairs, so a last word without a value is skipped, as is a pair with an
    // unknown name.
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--ppm") == 0)
            ppm = argv[i + 1];
        else if (std::strcmp(argv[i], "--size") == 0)
            std::sscanf(argv[i + 1], "%dx%d", &wantWidth, &wantHeight);
        else if (std::strcmp(argv[i], "--solid") == 0) {
            solid = true;
            colour = std::strtoul(argv[i + 1], nullptr, 16);
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    // The steady clock keeps the wait unaffected by changes of the system time, and the double
    // keeps fractions: "0.5" waits half a second. A timeout of 0 ends the loop before its first
    // try.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    Picture picture;
    bool found = false;
    bool met = false;
    std::string why = "window not found";
    while (!met && std::chrono::steady_clock::now() < deadline) {
        // Looked up afresh in each round, since the program under test may replace its window.
        Window window = FindWindow(display, DefaultRootWindow(display), title);
        if (window && Take(display, window, picture)) {
            found = true;
            met = true;
            if (wantWidth && (picture.width != wantWidth || picture.height != wantHeight)) {
                met = false;
                why = "size " + std::to_string(picture.width) + "x" + std::to_string(picture.height);
            }
            // Runs only while the size check holds, so a wrong size stays the reported reason; it
            // stops at the first differing pixel.
            for (size_t i = 0; met && solid && i < picture.rgb.size(); i += 3) {
                unsigned long p = (static_cast<unsigned long>(picture.rgb[i]) << 16) | (picture.rgb[i + 1] << 8) |
                                  picture.rgb[i + 2];
                if (p != colour) {
                    met = false;
                    char text[64];
                    // Dividing by 3 turns the byte offset into a pixel number: offset 2415 is
                    // pixel 805, which at width 400 is row 2, column 5.
                    std::snprintf(text, sizeof text, "pixel %zu is %06lx", i / 3, p);
                    why = text;
                }
            }
        }
        if (!met)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Depends on found, not met, so a picture that failed its conditions is still written for
    // inspection.
    if (found && ppm) {
        if (FILE* f = std::fopen(ppm, "wb")) {
            std::fprintf(f, "P6\n%d %d\n255\n", picture.width, picture.height);
            std::fwrite(picture.rgb.data(), 1, picture.rgb.size(), f);
            std::fclose(f);
        }
    }
    XCloseDisplay(display);
    if (!met)
        std::fprintf(stderr, "xwindow_shot: %s: %s\n", title.c_str(), why.c_str());
    return met ? 0 : 1;
}
