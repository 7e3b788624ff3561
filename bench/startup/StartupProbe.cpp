// Starts a program on the X display and measures, from its start, the time to its first
// non-black picture on the screen, then its resident size once it has settled.
//
//   startup_probe <settle seconds> <program> [arguments...]
//
// Prints "first_frame_ms=<ms> resident_kb=<kB>" and ends the program (SIGTERM). The
// screen must be black before the start (an Xvfb started with -br).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Whether any pixel of the root window (every other one on every other row) is lit.
bool ScreenShowsSomething(Display* display)
{
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool lit = false;
    for (int y = 0; y < image->height && !lit; y += 2) {
        for (int x = 0; x < image->width; x += 2) {
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != 0) {
                lit = true;
                break;
            }
        }
    }
    XDestroyImage(image);
    return lit;
}

long ResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

void End(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <settle seconds> <program> [arguments...]\n", argv[0]);
        return 2;
    }
    const double settle = std::atof(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    if (ScreenShowsSomething(display)) {
        std::fprintf(stderr, "the screen is not black before the start\n");
        return 2;
    }
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[2]);
        return 2;
    }
    const Clock::time_point deadline = start + std::chrono::seconds(30);
    while (!ScreenShowsSomething(display)) {
        if (Clock::now() > deadline || waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "%s showed nothing\n", argv[2]);
            End(pid);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    const long resident = ResidentKb(pid);
    End(pid);
    XCloseDisplay(display);
    std::printf("first_frame_ms=%.1f resident_kb=%ld\n", ms, resident);
    return 0;
}
