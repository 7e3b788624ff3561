#pragma once

#include "engine/media/graphics/StaticSprite.h"

#include <cstdint>
#include <memory>

class BlendBlitter;
class DrawableImage;
class HoloBoard;

// What the board shows of a move: the highlighted cells (a pulsing glow and a red spot
// clipped to each cell's hit rectangle) and the move paths as glowing lines, in the
// colour of the side to move. The paths are the board's shown paths.
class HoloBoardView : public StaticSprite {
public:
    static constexpr int16_t kLayer = 1990;
    static constexpr int32_t kSpotSlot = 164;
    static constexpr int32_t kGlowSlot = 165;
    static constexpr int32_t kPathSlot = 166;
    static constexpr uint8_t kLowGlow = 16;
    static constexpr uint8_t kHighGlow = 32;
    static constexpr uint8_t kPathColour = 160;

    explicit HoloBoardView(HoloBoard* board);
    ~HoloBoardView() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    void Tick(Animator* animator) override;

    // Reloads the spot, glow and path colour tables and recolours them to colour c of
    // the sides' colour table.
    void TintForPlayer(int32_t colour);
    // A pair of the board's shown paths (stored lower index first); the list keeps at
    // most 100.
    void AddPath(int32_t a, int32_t b);
    // No paths and no highlighted cells.
    void ClearPaths();

    uint8_t GlowLevel() const { return m_glowLevel; }

private:
    HoloBoard* m_board;
    std::unique_ptr<BlendBlitter> m_blitter;
    std::unique_ptr<DrawableImage> m_spot;
    std::unique_ptr<DrawableImage> m_glow;
    uint8_t m_glowLevel = kHighGlow;
    int32_t m_glowStep = -1;
    bool m_loadedTables = false;
    uint32_t m_drawnRevision = 0;
};
