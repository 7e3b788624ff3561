/*
 * Animates a mouth while a sound plays. SetGrid supplies the frames, StartTalking names the sound,
 * and each Tick then shows one grid cell until StopTalking returns to the first.
 */
#include "engine/media/graphics/LipSyncSprite.h"

#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/media/MediaServices.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"

LipSyncSprite::LipSyncSprite(FrameImage* image, bool owned, const Point* position, int16_t layer)
    : TalkingSprite(kEmptyScript, image, owned, position, layer)
{
}

void LipSyncSprite::SetGrid(int32_t columns, int32_t rows, const int32_t* frames)
{
    m_columns = 0;
    m_rows = 0;
    if (!frames || columns <= 0 || rows <= 0 || columns > kMaxGridFrames)
        return;
    m_columns = columns;
    // Whole rows only: 5 columns and 4 rows keep 16 / 5 = 3 rows, 15 frames.
    m_rows = rows < kMaxGridFrames / columns ? rows : kMaxGridFrames / columns;
    for (int32_t i = 0; i < m_columns * m_rows; ++i)
        m_grid[i] = frames[i];
}

void LipSyncSprite::StartTalking(SoundFkt* sound)
{
    m_talking = true;
    m_sound = sound;
}

void LipSyncSprite::StopTalking()
{
    if (!m_talking)
        return;
    m_talking = false;
    SetFrame(m_grid[0]);
}

void LipSyncSprite::Tick(Animator* animator)
{
    TalkingSprite::Tick(animator);
    if (!m_talking)
        return;
    const SoundChannelPool* pool = GetAppSoundPool();
    // The sound is not owned, so the pool must confirm it before GetLipSync is called on it.
    if (!pool || !pool->HoldsSound(m_sound)) {
        Trace("\nEerk - bad soundfkt in talking sprite!");
        return;
    }
    if (m_rows == 0)
        return;
    uint8_t first = 0;
    uint8_t second = 0;
    int32_t row = 0;
    int32_t column = 0;
    if (m_sound && m_sound->GetLipSync(&first, &second)) {
        // Scales a value of 0 to 15 to the grid: 9 with 4 rows gives 36 / 16 = row 2.
        row = first * m_rows / 16;
        column = second * m_columns / 16;
    } else {
        row = RandomInRange(0, m_rows);
        column = RandomInRange(0, m_columns);
    }
    SetFrame(m_grid[row * m_columns + column]);
}
