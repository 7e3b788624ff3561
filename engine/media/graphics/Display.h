#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/Geometry.h"
#include "engine/core/Obj.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/DisplayMode.h"

#include <array>
#include <cstdint>
#include <memory>

class MemorySurface;
class OvkSprite;
class PaletteTable;
class ScreenSurface;
class String;

namespace platform {
class InputSink;
class Window;
} // namespace platform

// The display's failures.
inline constexpr ErrorCode kErrDisplayDepth = -11001;        // the desktop has fewer than 8 bits a pixel
inline constexpr ErrorCode kErrDisplayVersion = -11002;      // the video library is too old
inline constexpr ErrorCode kErrDisplayUnavailable = -11003;  // the display kind or its device cannot be used
inline constexpr ErrorCode kErrDisplaySetup = -11004;        // the renderer or a surface could not be made
inline constexpr ErrorCode kErrDisplayBadMode = -11005;      // a width, height or depth of 0
inline constexpr ErrorCode kErrDisplayModeSwitch = -11006;   // the mode or the palette could not be set
inline constexpr ErrorCode kErrDisplayWindow = -11007;       // the main window could not be made
inline constexpr ErrorCode kErrDisplayNoMemory = -11008;     // no memory for the back surface
inline constexpr ErrorCode kErrDisplayOtherCopy = -11009;    // another copy of the program is running

// The engine's abstract screen: the one object through which everything reaches the
// 640 x 480 picture. It holds the mode, the 256 colour entries last sent to the
// screen, the numbered colour tables, the gamma and a software cursor drawn over the
// picture at each screen update. The concrete display derives from it (through
// DisplayWindow) and owns the window. Main thread only.
class Display : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::Display:";
    const char* ClassPath() const override { return kClassPath; }

    static constexpr int32_t kEntryCount = 256;

    // Empty mode, every entry magenta (255, 0, 255, 0), gamma 1.0, no cursor, the
    // cursor on at (0, 0).
    Display();
    // Deletes an owned cursor, the palette table with its palettes and the save-under
    // surface; a gamma it set for the palettes goes back to 1.0.
    ~Display() override;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Makes the palette table (the application's from then on); 0, or
    // kErrDisplayNoMemory when it cannot be made.
    virtual ErrorCode Open(const DisplayConfig& config);
    // True when a page flip can be issued now.
    virtual bool CanFlip() = 0;
    // Shows the back buffer; true when presented.
    virtual bool Flip() = 0;
    virtual void WaitVerticalBlank() = 0;
    // The operations below that reach the screen do nothing here (a display without a
    // screen, as tests use); the concrete display gives them their work.
    // The page of the flip chain shown next, 0 or 1.
    virtual uint8_t GetPageIndex() { return 0; }
    virtual ErrorCode SetMode(const DisplayMode& mode);
    // The window title, Windows-1252; false without a window.
    virtual bool SetTitle(const String& text);
    // Stores the gamma and rebuilds every palette's colour and blend tables.
    virtual bool SetGamma(double gamma);
    // Nothing when the drawable is already the cursor; otherwise an owned cursor is
    // deleted and the new one (null allowed) stored, its visibility and position as
    // they are.
    virtual void SetCursorImage(OvkSprite* drawable, bool owned);
    // Entries 0 and 255 never change: a range from 0 starts at 1 with the entries'
    // second element, and stops at 254. The entries are copied into the display's.
    virtual bool SetPalette(int32_t first, int32_t count, const ColorEntry* entries);
    virtual bool FadeToPalette(int32_t first, int32_t count, const ColorEntry* entries, double seconds);
    virtual bool FadeToColor(int32_t first, int32_t count, const ColorEntry& color, double seconds);
    // Takes (activate) or gives back the system palette; only 8-bit screens have one.
    virtual void UseSystemPalette(bool /*activate*/) {}
    // Presents the frame drawn into the back surface with the software cursor on top,
    // without leaving the cursor in the back surface: the current page's dirty
    // rectangles are presented and the list then holds the cursor's rectangle alone
    // (nothing without a visible cursor), so the next update shows it moved.
    virtual void UpdateScreen();
    // Null until a mode is set.
    virtual ScreenSurface* GetBackSurface() = 0;
    // A back-surface rectangle to the screen at (x, y).
    virtual bool PresentCoordsAt(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y);
    bool PresentRectAt(const Rect& rect, const Point& point);
    virtual bool PresentCoords(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool PresentRect(const Rect& rect);
    // Copies a back-surface rectangle to a screen rectangle, stretched when their
    // sizes differ; true on success.
    virtual bool BlitToScreen(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom,
                              int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom);
    bool BlitToScreenRects(const Rect& source, const Rect& dest);
    // The main window; null without one.
    virtual platform::Window* GetWindow() { return nullptr; }
    // Hands the waiting input to the application; false when the program is to quit.
    // A display without a window hands it to the fallback.
    virtual bool PumpMessages(platform::InputSink& fallback);

    void SetCursorPosition(const Point& point);
    // Shows the cursor drawable (force: whatever its hide count) and sets cursor-on.
    void ShowCursor(bool force);
    // Hides the cursor drawable (the flag goes to its Hide) and clears cursor-on.
    void HideCursor(bool flag);
    // A cursor drawable with hide count 0, and cursor-on set.
    bool IsCursorVisible() const;
    // The cursor-on flag alone: ShowCursor sets it, HideCursor clears it.
    bool IsCursorOn() const { return m_cursorOn; }
    // Copies entries first .. first + count - 1, count cut at entry 255; nothing for a
    // first outside 0 .. 255. True.
    bool GetEntries(int32_t first, int32_t count, ColorEntry* buffer) const;

    OvkSprite* GetCursor() const { return m_cursor; }
    const Point& CursorPosition() const { return m_cursorPosition; }
    const DisplayMode& GetMode() const { return m_mode; }
    PaletteTable* GetPaletteTable() const { return m_paletteTable.get(); }
    double GetGamma() const { return m_gamma; }
    const ColorEntry* Entries() const { return m_entries.data(); }
    // The save-under surface of the cursor, null until the cursor is first drawn.
    const MemorySurface* SaveUnder() const { return m_saveUnder.get(); }

protected:
    void StoreMode(const DisplayMode& mode) { m_mode = mode; }
    ColorEntry* MutableEntries() { return m_entries.data(); }

private:
    // Draws the cursor into the back surface after saving what lies under it; false
    // when the save-under surface cannot be had (the cursor is skipped that frame).
    bool DrawCursor(ScreenSurface& back);
    void RestoreUnderCursor(ScreenSurface& back);

    DisplayMode m_mode;
    std::unique_ptr<PaletteTable> m_paletteTable;
    std::array<ColorEntry, kEntryCount> m_entries;
    double m_gamma = 1.0;
    // The gamma was handed to the palettes (SetDisplayGamma), to be taken back at the end.
    bool m_gammaShared = false;
    OvkSprite* m_cursor = nullptr;
    std::unique_ptr<OvkSprite> m_ownedCursor;
    bool m_cursorOn = true;
    Point m_cursorPosition;
    std::unique_ptr<MemorySurface> m_saveUnder;
};
