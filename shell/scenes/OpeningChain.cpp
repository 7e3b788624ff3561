/*
 * Holds the opening's lookup tables and the arithmetic of its bobbing movement, with no state
 * beyond the bob's own counter and last offset.
 */
#include "shell/scenes/OpeningChain.h"

#include "engine/core/TextCompare.h"

#include <cmath>
#include <cstring>

const char* OpeningMovieFile(int32_t quality)
{
    switch (quality) {
    case 1:
        return "Best.dat";
    case 2:
        return "Good.dat";
    case 3:
        return "Better.dat";
    default:
        return nullptr;
    }
}

OpeningCue OpeningCueForClip(const char* clipName)
{
    struct Entry {
        const char* clip;
        OpeningCue cue;
    };
    static const Entry kChain[] = {
        {"MEOP002", OpeningCue::kShopkeeperGestures}, {"MEOP006", OpeningCue::kPresentStrip},
        {"MEOP008", OpeningCue::kHelperEnters},       {"TVOP010", OpeningCue::kShowMap},
        {"MEOP018", OpeningCue::kFinish},
    };
    constexpr size_t kCompared = 7;
    // Shorter names are turned away first, so the loop below can read seven characters without
    // passing the end of the string.
    if (clipName == nullptr || std::strlen(clipName) < kCompared)
        return OpeningCue::kNothing;
    for (const Entry& entry : kChain) {
        bool same = true;
        for (size_t i = 0; i < kCompared && same; ++i)
            same = UpperCaseByte(static_cast<uint8_t>(clipName[i])) == UpperCaseByte(static_cast<uint8_t>(entry.clip[i]));
        if (same)
            return entry.cue;
    }
    return OpeningCue::kNothing;
}

OpeningBob::Offset OpeningBob::Next()
{
    m_counter = (m_counter + 1) % kPeriod;
    // The step is a full turn divided by 45. Fractions are cut toward zero: counter 11 gives sines
    // of 0.07 and 0.999, so dx is 0 and dy is 7.
    const double x = m_counter * 0.13962634;
    m_last.dx = static_cast<int32_t>(std::sin(2 * x) * 4);
    m_last.dy = static_cast<int32_t>(std::sin(x) * 8);
    return m_last;
}
