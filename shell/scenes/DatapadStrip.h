#pragma once

#include "engine/core/Geometry.h"
#include "engine/media/graphics/OvkSprite.h"

#include <array>
#include <cstdint>
#include <memory>

class Animator;
class ResImage;
class SoundPlayList;
class StaticSprite;
class StdButton;

// The control scene's slide-out strip: the host's picture, which slides 171 pixels in
// 32-pixel steps, and four buttons shown through sprites of the control scene's
// animator once it is open (help, the host's head, difficulty, quit).
class DatapadStrip : public OvkSprite {
public:
    static constexpr int32_t kHosts = 7;
    static constexpr int32_t kClosedOffset = -171;
    static constexpr int32_t kStep = 32;
    static constexpr int16_t kStripLayer = 20000;
    static constexpr int16_t kButtonLayer = 20002;
    static constexpr int32_t kPaletteSlot = 300;
    static constexpr int32_t kHelpMessage = 20001;
    static constexpr int32_t kHeadMessage = 20002;
    static constexpr int32_t kDifficultyMessage = 20003;
    static constexpr int32_t kQuitMessage = 20004;

    enum State : int32_t { kClosed = 0, kOpen = 1, kClosing = 2, kOpening = 3 };
    enum Slot : int32_t { kHelpSlot = 0, kHeadSlot = 1, kDifficultySlot = 2, kQuitSlot = 3, kSlots = 4 };

    // The button sprites go into the animator (which owns them); the help and quit
    // buttons click with sound 1 of the list.
    DatapadStrip(Animator* animator, EventHandler* owner, SoundPlayList* sounds);
    ~DatapadStrip() override;

    // With a current scene and neither open nor opening: the open bounds, opening, the
    // host from the scene's panel style, and the opening sound.
    void Open();
    // Neither closed nor closing: closing, and the closing sound.
    void Close();
    // Closed at once, its buttons hidden.
    void Reset();
    // The new current scene's host (and head, while open).
    void AdaptToScene();
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsLocked() const { return m_locked; }

    void Tick(Animator* animator) override;
    void Draw(const DrawTarget& target, const Rect& clip) override;
    // Everything the slide can cover while shown.
    const Rect& GetUpdateRect() override;

    State GetState() const { return m_state; }
    int32_t GetOffset() const { return m_offset; }
    int32_t HostIndex() const { return m_hostIndex; }
    StaticSprite* SlotSprite(int32_t slot) const { return m_slots[slot]; }
    StdButton* Head(int32_t host) const { return m_heads[host].get(); }
    Rect OpenRect() const { return m_openRect; }
    Rect ClosedRect() const;

private:
    void ShowButtons(bool show);
    void ShowHead();
    StdButton* CurrentHead() const;

    std::array<std::unique_ptr<ResImage>, kHosts> m_pictures;
    std::array<std::unique_ptr<StdButton>, kHosts> m_heads;
    std::unique_ptr<StdButton> m_help;
    std::unique_ptr<StdButton> m_difficulty;
    std::unique_ptr<StdButton> m_quit;
    std::array<StaticSprite*, kSlots> m_slots{};
    int32_t m_hostIndex = 0;
    State m_state = kClosed;
    int32_t m_offset = kClosedOffset;
    bool m_locked = false;
    Rect m_openRect;
    Rect m_updateRect;
};
