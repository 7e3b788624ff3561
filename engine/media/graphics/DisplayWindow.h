#pragma once

#include "engine/media/graphics/Display.h"
#include "platform/EventPump.h"

#include <cstdint>
#include <memory>

class WindowInput;

namespace platform {
class DisplayInstance;
}

// The display that owns the program's one main window: it keeps a second copy of the
// program from starting, makes and sizes the window for a mode, sets its title, fades
// the colour entries, and is the window's input procedure, turning the system's input
// into calls on the application (WindowInput). The concrete display derives from it
// and adds the drawing surfaces.
class DisplayWindow : public Display, protected platform::InputSink {
public:
    // The name of the single-instance mark that a running display holds.
    static constexpr char kInstanceName[] = "OvkDISPLAY";

    // The input goes to `input` (not owned; null: input is dropped and a close
    // request quits).
    explicit DisplayWindow(WindowInput* input);
    ~DisplayWindow() override;

    // The palette table, then the single-instance check: with instance mode 2 none;
    // when another copy holds the mark, kErrDisplayOtherCopy, after asking that copy
    // to raise its window in instance mode 0.
    ErrorCode Open(const DisplayConfig& config) override;
    // Makes the main window for the mode (a centred window of the mode's size when
    // windowed, else full screen), or restyles and re-centres the one there is, and
    // shows it. False when there is no window afterwards.
    bool CreateMainWindow(const DisplayMode& mode);
    bool SetTitle(const String& text) override;
    // The base, then all 256 entries sent again.
    bool SetGamma(double gamma) override;
    // Fades the entries of the range (entries 0 and 255 never change) from their
    // current colours to the target entries in steps of at least 1/30 s: seconds x 30
    // steps, the last of which sends the target itself. Blocks while it runs.
    bool FadeToPalette(int32_t first, int32_t count, const ColorEntry* entries, double seconds) override;
    // As FadeToPalette towards one colour; under 1/30 s nothing is sent.
    bool FadeToColor(int32_t first, int32_t count, const ColorEntry& color, double seconds) override;
    platform::Window* GetWindow() override { return m_window.get(); }
    bool PumpMessages(platform::InputSink& fallback) override;

    // 256 x (value / 256) ^ (1 / gamma), truncated: the colours an 8-bit screen's
    // hardware palette is given.
    uint8_t GammaCorrect(uint8_t value) const;
    virtual void RealizePalette() = 0;
    virtual bool PreparePalette() = 0;

    WindowInput* Input() const { return m_input; }
    // The attached display the main window opens on.
    void SetDisplayIndex(int index) { m_displayIndex = index; }
    void SetInput(WindowInput* input) { m_input = input; }

protected:
    // The 20 static colours of the system palette and a grey ramp at 10 to 245 into
    // the display's entries.
    void SetStaticEntries();
    // The window procedure.
    void OnCloseRequest() override;
    void OnKeyDown(int16_t key, uint16_t modifiers) override;
    void OnKeyUp(int16_t key, uint16_t modifiers) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y, int16_t button, uint16_t modifiers) override;
    void OnMouseUp(int32_t x, int32_t y, int16_t button) override;
    void OnFocusLost() override;
    void OnFocusGained() override;
    // The whole back surface to the screen again.
    void OnExpose() override;
    // Brings the window to the front, asked by a second copy.
    virtual void OnRaiseRequest();

private:
    WindowInput* m_input;
    int m_displayIndex = 0;
    std::unique_ptr<platform::DisplayInstance> m_instance;
    std::unique_ptr<platform::Window> m_window;
};
