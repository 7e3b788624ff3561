/*
 * Runs the program's main window and turns its events into calls on the application. Open settles
 * whether this copy may run, CreateMainWindow makes or restyles the window, and PumpMessages
 * passes this object to the event pump as the sink, so the On... handlers forward what arrives to
 * m_input. The fades copy the current entries from the base class, blend them in a local array and
 * send each step through SetPalette, blocking on the engine clock in between.
 */
#include "engine/media/graphics/DisplayWindow.h"

#include "engine/core/EngineClock.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/String.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "engine/media/graphics/WindowInput.h"
#include "platform/Clock.h"
#include "platform/DisplayInstance.h"
#include "platform/SystemUi.h"
#include "platform/TextEncoding.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

// The key handlers pass key and modifier codes on unchanged, so both sets of constants have to
// agree; a mismatch stops the build here.
static_assert(platform::kInputModControl == kModControl && platform::kInputModAlt == kModAlt &&
                  platform::kInputModShift == kModShift && platform::kInputModCapsLock == kModCapsLock &&
                  platform::kInputKeyF10 == kKeyF10,
              "the input pump delivers the engine's codes");

namespace {

struct StaticColor {
    uint8_t index;
    ColorEntry color;
};

// The 20 static colours of the Windows system palette.
constexpr StaticColor kStaticColors[] = {
    {0, {0, 0, 0, 0}},         {1, {128, 0, 0, 0}},       {2, {0, 128, 0, 0}},     {3, {128, 128, 0, 0}},
    {4, {0, 0, 128, 0}},       {5, {128, 0, 128, 0}},     {6, {0, 128, 128, 0}},   {7, {192, 192, 192, 0}},
    {8, {192, 220, 192, 0}},   {9, {166, 202, 240, 0}},   {246, {255, 251, 240, 0}}, {247, {160, 160, 164, 0}},
    {248, {128, 128, 128, 0}}, {249, {255, 0, 0, 0}},     {250, {0, 255, 0, 0}},   {251, {255, 255, 0, 0}},
    {252, {0, 0, 255, 0}},     {253, {255, 0, 255, 0}},   {254, {0, 255, 255, 0}}, {255, {255, 255, 255, 0}},
};

// The ramp fills the gap between the static colours at 0 to 9 and 246 to 255: 236 greys and 20
// colours make 256 entries, with none left unset.
constexpr uint8_t kGreyRampFirst = 10;
constexpr uint8_t kGreyRampLast = 245;

// Has to match the 30.0 that both fades multiply their seconds by, or a fade no longer lasts the
// time asked for.
constexpr double kFadeStepSeconds = 1.0 / 30.0;

// Waits until the engine clock reaches the deadline; a fade step that took longer
// stretches the fade instead of dropping steps.
void WaitUntil(double deadline)
{
    platform::CurrentClock().SleepUntil(deadline);
}

// The difference is taken in 32 bits so that it can be negative, and multiplied before the
// division to keep its precision. From 200 to 100 at step 1 of 3 gives 200 + (-100 / 3) = 167; at
// step == steps the result is exactly `to`. Steps must not be 0, which the callers' loops ensure.
uint8_t Between(uint8_t from, uint8_t to, int32_t step, int32_t steps)
{
    return static_cast<uint8_t>(from + (static_cast<int32_t>(to) - from) * step / steps);
}

ColorEntry Blend(const ColorEntry& from, const ColorEntry& to, int32_t step, int32_t steps)
{
    return ColorEntry{Between(from.red, to.red, step, steps), Between(from.green, to.green, step, steps),
                      Between(from.blue, to.blue, step, steps), 0};
}

// Point holds 16-bit coordinates. Clamping pins a far-off position to the edge, so 40000 becomes
// 32767, where a bare cast would wrap it to a negative number.
int16_t ToCoordinate(int32_t value)
{
    return static_cast<int16_t>(
        std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Entries 0 and 255 never change: the range is cut to 1 .. 254. False when nothing is
// left.
bool ClampFadeRange(int32_t& first, int32_t& count, const ColorEntry** entries)
{
    if (first < 0)
        return false;
    if (first == 0) {
        // Dropping entry 0 must also move the source pointer on, or each remaining entry would
        // take its neighbour's colour.
        first = 1;
        --count;
        if (entries)
            ++*entries;
    }
    // The full range (0, 256) arrives here as (1, 255); 1 + 255 is above 255, so count becomes 254
    // and the range ends at entry 254. A first beyond 254 leaves a count of 0 or less, which is
    // reported as nothing left.
    if (first + count > Display::kEntryCount - 1)
        count = Display::kEntryCount - 1 - first;
    return count > 0;
}

} // namespace

DisplayWindow::DisplayWindow(WindowInput* input) : m_input(input) {}

// Defined here because the unique_ptr members need the complete window and instance types. The
// window is destroyed before the instance object, as it is declared after it.
DisplayWindow::~DisplayWindow() = default;

ErrorCode DisplayWindow::Open(const DisplayConfig& config)
{
    if (ErrorCode err = Display::Open(config))
        return err;
    if (config.instanceMode == 2)
        return kNoError;
    auto instance = std::make_unique<platform::DisplayInstance>();
    if (!instance->Acquire(kInstanceName)) {
        if (config.instanceMode == 0)
            platform::DisplayInstance::RequestRaise(kInstanceName);
        return kErrDisplayOtherCopy;
    }
    // Kept only once the mark is acquired; after a failure or in mode 2 it stays null, which
    // PumpMessages checks for.
    m_instance = std::move(instance);
    return kNoError;
}

bool DisplayWindow::CreateMainWindow(const DisplayMode& mode)
{
    bool fullscreen = !mode.IsWindowed();
    if (!m_window) {
        platform::Window::Options options;
        options.width = mode.width;
        options.height = mode.height;
        options.fullscreen = fullscreen;
        // The display index is read only when the window is first opened; a later mode change goes
        // through SetMode without it.
        options.displayIndex = m_displayIndex;
        m_window = platform::Window::Open(options);
    } else {
        m_window->SetMode(fullscreen, mode.width, mode.height);
    }
    if (!m_window)
        return false;
    m_window->Show();
    // The system cursor's show count decides over the new window too.
    platform::ApplySystemCursorVisibility();
    return true;
}

bool DisplayWindow::SetTitle(const String& text)
{
    if (!m_window)
        return false;
    m_window->SetTitle(platform::Cp1252ToUtf8(text.CStr()));
    return true;
}

bool DisplayWindow::SetGamma(double gamma)
{
    // The new gamma has to be stored before the entries are sent again, because GammaCorrect reads
    // it through GetGamma.
    Display::SetGamma(gamma);
    SetPalette(0, kEntryCount, Entries());
    return true;
}

bool DisplayWindow::FadeToPalette(int32_t first, int32_t count, const ColorEntry* entries, double seconds)
{
    if (!ClampFadeRange(first, count, &entries))
        return true;
    ColorEntry start[kEntryCount];
    ColorEntry step[kEntryCount];
    // A copy is needed because each SetPalette below overwrites the display's own entries. Index 0
    // of the local arrays stands for entry `first`.
    GetEntries(first, count, start);
    // Truncated: 0.5 seconds gives 15 steps. With 0 or 1 steps the loop is skipped and the target
    // is sent at once.
    auto steps = static_cast<int32_t>(seconds * 30.0);
    for (int32_t i = 1; i < steps; ++i) {
        // Taken before the blending and sending, so the time they need counts towards the step and
        // is not added to it.
        double deadline = GetTimeSeconds() + kFadeStepSeconds;
        for (int32_t e = 0; e < count; ++e)
            step[e] = Blend(start[e], entries[e], i, steps);
        SetPalette(first, count, step);
        WaitUntil(deadline);
    }
    // The last step sends the caller's entries themselves, and nothing is waited for after it.
    SetPalette(first, count, entries);
    return true;
}

bool DisplayWindow::FadeToColor(int32_t first, int32_t count, const ColorEntry& color, double seconds)
{
    // A single colour has no source pointer to move along, hence the null.
    if (!ClampFadeRange(first, count, nullptr))
        return true;
    ColorEntry start[kEntryCount];
    ColorEntry step[kEntryCount];
    GetEntries(first, count, start);
    auto steps = static_cast<int32_t>(seconds * 30.0);
    // Runs up to and including `steps`, since the final blend yields the colour itself; that last
    // step is waited out too.
    for (int32_t i = 1; i <= steps; ++i) {
        double deadline = GetTimeSeconds() + kFadeStepSeconds;
        for (int32_t e = 0; e < count; ++e)
            step[e] = Blend(start[e], color, i, steps);
        SetPalette(first, count, step);
        WaitUntil(deadline);
    }
    return true;
}

// With gamma 2.0 a value of 64 becomes 256 x sqrt(0.25) = 128, and with gamma 1.0 a value stays as
// it is. The clamp keeps the result within a byte before the cast.
uint8_t DisplayWindow::GammaCorrect(uint8_t value) const
{
    double corrected = 256.0 * std::pow(value / 256.0, 1.0 / GetGamma());
    return static_cast<uint8_t>(std::clamp(corrected, 0.0, 255.0));
}

// The fallback goes unused because this object is the sink. A raise request from a second copy is
// polled here, so it is answered only while the application keeps pumping.
bool DisplayWindow::PumpMessages(platform::InputSink&)
{
    if (m_instance && m_instance->TakeRaiseRequest())
        OnRaiseRequest();
    return platform::PumpEvents(*this);
}

void DisplayWindow::OnRaiseRequest()
{
    if (m_window)
        m_window->Raise();
}

void DisplayWindow::OnCloseRequest()
{
    // Without an input object there is nobody to ask, so the request quits; otherwise QueryClose
    // can refuse by returning false.
    if (!m_input || m_input->QueryClose())
        platform::PostQuit();
}

void DisplayWindow::OnKeyDown(int16_t key, uint16_t modifiers)
{
    if (m_input)
        m_input->WindowKeyDown(key, modifiers);
}

void DisplayWindow::OnKeyUp(int16_t key, uint16_t modifiers)
{
    if (m_input)
        m_input->WindowKeyUp(key, modifiers);
}

void DisplayWindow::OnMouseMove(int32_t x, int32_t y)
{
    if (m_input)
        m_input->MouseMove(Point(ToCoordinate(x), ToCoordinate(y)));
}

void DisplayWindow::OnMouseDown(int32_t x, int32_t y, int16_t button, uint16_t modifiers)
{
    if (m_input)
        m_input->MouseDown(Point(ToCoordinate(x), ToCoordinate(y)), button, modifiers);
}

void DisplayWindow::OnMouseUp(int32_t x, int32_t y, int16_t button)
{
    if (m_input)
        m_input->MouseUp(Point(ToCoordinate(x), ToCoordinate(y)), button);
}

void DisplayWindow::OnFocusLost()
{
    // The suspended state makes repeated focus events act once, and pairs each palette release
    // with the take in OnFocusGained. The palette is given back before the application is
    // suspended and taken again before it resumes.
    if (m_input && !m_input->IsSuspended()) {
        UseSystemPalette(false);
        m_input->Suspend();
    }
}

void DisplayWindow::OnFocusGained()
{
    if (m_input && m_input->IsSuspended()) {
        UseSystemPalette(true);
        m_input->Resume();
    }
}

void DisplayWindow::OnExpose()
{
    if (!m_input)
        return;
    // There is no back surface before a mode is set. Source and destination are the same
    // rectangle, so nothing is stretched.
    if (ScreenSurface* back = GetBackSurface())
        BlitToScreen(0, 0, back->Width(), back->Height(), 0, 0, back->Width(), back->Height());
}

// Only fills the stored entries; nothing is sent to the screen until SetPalette is called.
void DisplayWindow::SetStaticEntries()
{
    ColorEntry* entries = MutableEntries();
    for (const StaticColor& s : kStaticColors)
        entries[s.index] = s.color;
    for (int i = kGreyRampFirst; i <= kGreyRampLast; ++i) {
        auto v = static_cast<uint8_t>(i);
        entries[i] = ColorEntry{v, v, v, 0};
    }
}
