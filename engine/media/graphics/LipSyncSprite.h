#pragma once

#include "engine/media/graphics/TalkingSprite.h"

#include <cstdint>

class SoundFkt;

// A talking sprite whose mouth follows a voice: while it talks, each tick picks its
// frame from a grid of frames by the two lip-sync values of the sound it follows (the
// first chooses the row, the second the column), or at random when the sound gives
// none. The grid is copied into the sprite and holds at most 16 frames.
class LipSyncSprite : public TalkingSprite {
public:
    static constexpr int32_t kMaxGridFrames = 16;

    // The empty script, an empty grid, no sound, not talking.
    LipSyncSprite(FrameImage* image, bool owned, const Point* position, int16_t layer);

    // Rows of columns frame numbers, row after row. Rows beyond 16 frames in all are
    // dropped.
    void SetGrid(int32_t columns, int32_t rows, const int32_t* frames);
    int32_t GridColumns() const { return m_columns; }
    int32_t GridRows() const { return m_rows; }

    void Tick(Animator* animator) override;
    // Talking on, following the sound (not owned).
    virtual void StartTalking(SoundFkt* sound);
    // When talking: talking off and the grid's first frame shown.
    virtual void StopTalking();
    bool IsTalking() const { return m_talking; }
    SoundFkt* FollowedSound() const { return m_sound; }

private:
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    int32_t m_grid[kMaxGridFrames] = {};
    SoundFkt* m_sound = nullptr;
    bool m_talking = false;
};
