/*
 * Shows a message or a Yes/No/Cancel question with bare Xlib, and falls back to the terminal when
 * no display opens. The message goes to stderr first in either case. With a display, XBox measures
 * the text, builds a window of fixed size around it and runs its own event loop until a key, a
 * click or the window manager gives an answer. Text arrives as Windows-1252 and is turned into
 * Latin-1 for drawing and UTF-8 for the terminal and the window title.
 */
#include "platform/PlainMessageBox.h"

#include "platform/TextEncoding.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace {

struct ButtonInfo {
    const char* label;
    BoxAnswer answer;
    // The unshifted key symbol, as Run looks it up.
    KeySym key;
};

constexpr ButtonInfo kOkButtons[] = {{"OK", BoxAnswer::Ok, XK_o}};
// The order matters: buttons are drawn left to right in it, and the first one answers Return and
// Enter.
constexpr ButtonInfo kQuestionButtons[] = {
    {"Yes", BoxAnswer::Yes, XK_y}, {"No", BoxAnswer::No, XK_n}, {"Cancel", BoxAnswer::Cancel, XK_c}};

constexpr int kMargin = 16;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;

const char* KindLabel(MessageKind kind)
{
    return kind == MessageKind::Error ? "error" : kind == MessageKind::Warning ? "warning" : "note";
}

// Keeps empty lines, so there is at least one line even for empty text: "a\n" gives "a" and an
// empty line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

// The core font draws Latin-1: the Windows-1252 letters outside it become '?'.
std::string ToLatin1(std::string_view cp1252)
{
    std::string out(cp1252);
    for (char& c : out) {
        // Plain char may be signed, and a byte such as 0x80 would then be negative and miss the
        // range below. That range, 0x80 to 0x9F, is where Windows-1252 and Latin-1 differ.
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte < 0xA0)
            c = '?';
    }
    return out;
}

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Repeats the question until the reply is understood. A null stream or the end of input counts as
// Cancel, so the loop cannot spin without a reader.
BoxAnswer AskOnTerminal(std::FILE* answers)
{
    char line[256];
    while (true) {
        std::fputs("[Y]es, [N]o or [C]ancel? ", stderr);
        std::fflush(stderr);
        if (!answers || !std::fgets(line, sizeof line, answers))
            return BoxAnswer::Cancel;
        std::string word = line;
        // Drops all white space, including the newline fgets keeps: " Yes\n" ends up as "yes"
        // after lowering.
        word.erase(std::remove_if(word.begin(), word.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                   word.end());
        word = Lowered(word);
        if (word == "y" || word == "yes")
            return BoxAnswer::Yes;
        if (word == "n" || word == "no")
            return BoxAnswer::No;
        if (word == "c" || word == "cancel")
            return BoxAnswer::Cancel;
    }
}

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// One box on an open display, from mapping to the answer.
class XBox {
public:
    // Does the whole layout once, then creates and maps the window; drawing waits for the first
    // Expose in Run.
    XBox(Display* display, const std::vector<std::string>& lines, const std::string& title, const ButtonInfo* buttons,
         int buttonCount, BoxAnswer closeAnswer)
        : m_display(display), m_lines(lines), m_buttons(buttons), m_buttonCount(buttonCount), m_closeAnswer(closeAnswer)
    {
        int screen = DefaultScreen(display);
        m_font = XLoadQueryFont(display, "fixed");
        int ascent = m_font ? m_font->ascent : 11;
        int descent = m_font ? m_font->descent : 2;
        m_lineHeight = ascent + descent + 2;
        m_ascent = ascent;
        int textWidth = 0;
        for (const std::string& line : m_lines)
            textWidth = std::max(textWidth, TextWidth(line));
        int buttonsWidth = m_buttonCount * kButtonWidth + (m_buttonCount - 1) * kButtonGap;
        // The wider of text and button row decides. Three buttons need 3 * 80 + 2 * 10 = 260, so a
        // short question is 292 wide and its buttons start at 16.
        m_width = std::max(textWidth, buttonsWidth) + 2 * kMargin;
        // One line at the fallback line height of 15 gives 16 + 15 + 16 + 26 + 16 = 89, with the
        // buttons' top at 47.
        m_height = kMargin + static_cast<int>(m_lines.size()) * m_lineHeight + kMargin + kButtonHeight + kMargin;
        m_buttonsLeft = (m_width - buttonsWidth) / 2;
        m_buttonsTop = m_height - kMargin - kButtonHeight;

        // Centred on the screen; a box larger than the screen starts at 0 so that its top left
        // corner stays visible.
        int x = std::max(0, (DisplayWidth(display, screen) - m_width) / 2);
        int y = std::max(0, (DisplayHeight(display, screen) - m_height) / 2);
        m_window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(m_width),
                                       static_cast<unsigned>(m_height), 1, BlackPixel(display, screen),
                                       WhitePixel(display, screen));
        // Chosen before the window is mapped, or the first MapNotify and Expose could be missed
        // and the box stay blank.
        XSelectInput(display, m_window, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);

        // The title is set twice: in Latin-1 for old window managers, and in UTF-8, which keeps
        // all its letters, for those that read _NET_WM_NAME.
        XStoreName(display, m_window, ToLatin1(title).c_str());
        std::string utf8Title = Cp1252ToUtf8(title);
        Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8Title.data()), static_cast<int>(utf8Title.size()));
        Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        // Xlib reads items of format 32 as longs, whatever a long's size; an Atom has that size,
        // so its address can be passed as it is.
        XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&dialogType), 1);
        XSizeHints hints{};
        hints.flags = PPosition | PMinSize | PMaxSize;
        hints.x = x;
        hints.y = y;
        // Equal smallest and largest sizes ask the window manager not to resize the box, as the
        // layout is not worked out again.
        hints.min_width = hints.max_width = m_width;
        hints.min_height = hints.max_height = m_height;
        XSetWMNormalHints(display, m_window, &hints);
        m_deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        // Asks for a message when the user closes the window; otherwise the window manager may cut
        // the whole connection.
        XSetWMProtocols(display, m_window, &m_deleteWindow, 1);

        m_gc = XCreateGC(display, m_window, 0, nullptr);
        if (m_font)
            XSetFont(display, m_gc, m_font->fid);
        XMapRaised(display, m_window);
    }

    ~XBox()
    {
        XFreeGC(m_display, m_gc);
        if (m_font)
            XFreeFont(m_display, m_font);
        XDestroyWindow(m_display, m_window);
        // Waits until the server has taken the window away, so the box is gone before the caller
        // goes on.
        XSync(m_display, False);
    }

    XBox(const XBox&) = delete;
    XBox& operator=(const XBox&) = delete;

    // Blocks until there is an answer. Return or Enter picks the first button, Escape and closing
    // the window give the close answer, and a letter picks its button.
    BoxAnswer Run()
    {
        int pressed = -1;
        while (true) {
            XEvent event;
            XNextEvent(m_display, &event);
            switch (event.type) {
            case Expose:
                // Exposes come in runs with a falling count. Draw repaints the whole window, so
                // once, at the last of them, is enough.
                if (event.xexpose.count == 0)
                    Draw(pressed);
                break;
            case MapNotify:
                // X refuses the focus to a window that is not viewable, so this cannot be done
                // right after the map request.
                XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
                break;
            case KeyPress: {
                // Index 0 ignores Shift and Caps Lock, so Y and y both match XK_y.
                KeySym key = XLookupKeysym(&event.xkey, 0);
                if (key == XK_Return || key == XK_KP_Enter)
                    return m_buttons[0].answer;
                if (key == XK_Escape)
                    return m_closeAnswer;
                for (int i = 0; i < m_buttonCount; ++i) {
                    if (key == m_buttons[i].key)
                        return m_buttons[i].answer;
                }
                break;
            }
            case ButtonPress:
                if (event.xbutton.button == Button1) {
                    pressed = ButtonAt(event.xbutton.x, event.xbutton.y);
                    Draw(pressed);
                }
                break;
            case ButtonRelease:
                // A click counts when press and release hit the same button; sliding off before
                // letting go cancels it. The test for pressed >= 0 also keeps a press and release
                // outside the buttons, both -1, from matching and indexing the array with -1.
                if (event.xbutton.button == Button1 && pressed >= 0) {
                    int released = ButtonAt(event.xbutton.x, event.xbutton.y);
                    if (released == pressed)
                        return m_buttons[released].answer;
                    pressed = -1;
                    Draw(pressed);
                }
                break;
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow)
                    return m_closeAnswer;
                break;
            default: break;
            }
        }
    }

private:
    int TextWidth(const std::string& line) const
    {
        std::string latin = ToLatin1(line);
        return m_font ? XTextWidth(m_font, latin.data(), static_cast<int>(latin.size()))
                      : static_cast<int>(latin.size()) * 6;
    }

    // Gives the index of the button under a point, or -1. With the row starting at 16 the buttons
    // cover x 16 to 95, 106 to 185 and 196 to 275, so x = 100 falls in a gap.
    int ButtonAt(int x, int y) const
    {
        if (y < m_buttonsTop || y >= m_buttonsTop + kButtonHeight)
            return -1;
        for (int i = 0; i < m_buttonCount; ++i) {
            int left = m_buttonsLeft + i * (kButtonWidth + kButtonGap);
            if (x >= left && x < left + kButtonWidth)
                return i;
        }
        return -1;
    }

    void Draw(int pressed)
    {
        XClearWindow(m_display, m_window);
        // XDrawString takes the baseline, not the top, so the ascent is added to the margin.
        int y = kMargin + m_ascent;
        for (const std::string& line : m_lines) {
            std::string latin = ToLatin1(line);
            XDrawString(m_display, m_window, m_gc, kMargin, y, latin.data(), static_cast<int>(latin.size()));
            y += m_lineHeight;
        }
        for (int i = 0; i < m_buttonCount; ++i) {
            int left = m_buttonsLeft + i * (kButtonWidth + kButtonGap);
            // X outlines reach one pixel past the given width and height; the 1 taken off keeps
            // the frame within the area ButtonAt tests.
            XDrawRectangle(m_display, m_window, m_gc, left, m_buttonsTop, kButtonWidth - 1, kButtonHeight - 1);
            // The first button is the default: a second frame inside marks it.
            if (i == 0)
                XDrawRectangle(m_display, m_window, m_gc, left + 2, m_buttonsTop + 2, kButtonWidth - 5, kButtonHeight - 5);
            // A held button is marked by a bar two pixels high near its lower edge.
            if (i == pressed)
                XFillRectangle(m_display, m_window, m_gc, left + 4, m_buttonsTop + kButtonHeight - 6, kButtonWidth - 8, 2);
            int labelWidth = TextWidth(m_buttons[i].label);
            XDrawString(m_display, m_window, m_gc, left + (kButtonWidth - labelWidth) / 2,
                        m_buttonsTop + (kButtonHeight + m_ascent) / 2 - 1, m_buttons[i].label,
                        static_cast<int>(std::char_traits<char>::length(m_buttons[i].label)));
        }
        XFlush(m_display);
    }

    Display* m_display;
    // A copy, since the caller passes a temporary that is gone by the time Run draws.
    std::vector<std::string> m_lines;
    // Not owned: points at one of the constant tables above.
    const ButtonInfo* m_buttons;
    int m_buttonCount;
    BoxAnswer m_closeAnswer;
    XFontStruct* m_font = nullptr;
    int m_lineHeight = 0;
    int m_ascent = 0;
    int m_width = 0;
    int m_height = 0;
    int m_buttonsLeft = 0;
    int m_buttonsTop = 0;
    Window m_window = None;
    GC m_gc = nullptr;
    Atom m_deleteWindow = None;
};

} // namespace

void WriteMessageLine(MessageKind kind, std::string_view titleCp1252, std::string_view textCp1252)
{
    std::string title = Cp1252ToUtf8(titleCp1252);
    std::string text = Cp1252ToUtf8(textCp1252);
    // The title and its colon are left out together when the title is empty: "error: text", not
    // "error: : text".
    std::fprintf(stderr, "%s: %s%s%s\n", KindLabel(kind), title.c_str(), title.empty() ? "" : ": ", text.c_str());
    std::fflush(stderr);
}

BoxAnswer ShowPlainMessageBox(MessageKind kind, BoxButtons buttons, std::string_view titleCp1252,
                              std::string_view textCp1252, std::FILE* answers)
{
    WriteMessageLine(kind, titleCp1252, textCp1252);

    bool question = buttons == BoxButtons::YesNoCancel;
    BoxAnswer closeAnswer = question ? BoxAnswer::Cancel : BoxAnswer::Ok;
    const char* name = std::getenv("DISPLAY");
    // An unset or empty DISPLAY is treated like a display that does not open. A question then goes
    // to the terminal, while a plain message returns Ok without waiting.
    std::unique_ptr<Display, DisplayCloser> display(name && *name ? XOpenDisplay(name) : nullptr);
    if (!display)
        return question ? AskOnTerminal(answers) : BoxAnswer::Ok;
    // Declared after the display, so the window, font and drawing context are freed while the
    // connection is still open.
    XBox box(display.get(), SplitLines(std::string(textCp1252)), std::string(titleCp1252),
             question ? kQuestionButtons : kOkButtons, question ? 3 : 1, closeAnswer);
    return box.Run();
}

} // namespace platform
