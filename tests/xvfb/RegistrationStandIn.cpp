// registration_standin [/language=XX] [...]: stands in for the registration program in
// the launcher's Xvfb test. Opens a window titled "Registration stand-in (XX)" (EN when
// no language is given) showing its working folder, writes its process id to
// "standin.pid" in that folder, and runs until it is killed or its window closed.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::string language = "EN";
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (*word == '/' || *word == '-')
            ++word;
        if (std::strncmp(word, "language=", 9) == 0 && std::strlen(word) >= 11)
            language.assign(word + 9, 2);
    }
    char folder[4096] = "";
    if (!getcwd(folder, sizeof folder))
        return 1;
    if (FILE* pid = std::fopen("standin.pid", "w")) {
        std::fprintf(pid, "%d\n", static_cast<int>(getpid()));
        std::fclose(pid);
    }

    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 400, 120, 0,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    std::string title = "Registration stand-in (" + language + ")";
    XStoreName(display, window, title.c_str());
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);
    std::string lines[] = {title, folder};
    while (true) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
            break;
        if (event.type == Expose && event.xexpose.count == 0) {
            for (int i = 0; i < 2; ++i)
                XDrawString(display, window, gc, 12, 30 + 24 * i, lines[i].c_str(), static_cast<int>(lines[i].size()));
        }
    }
    XFreeGC(display, gc);
    XCloseDisplay(display);
    return 0;
}
