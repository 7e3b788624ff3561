#pragma once

#include <cstdint>

// The opening's rules, apart from its sprites and puppets.

// Messages the opening takes: end the opening, say the first lines.
inline constexpr int32_t kOpeningEndMessage = 16000;
inline constexpr int32_t kOpeningFirstLinesMessage = 16001;

// The opening movie for the preferences' movie quality: 1 "Best.dat", 2 "Good.dat",
// 3 "Better.dat"; null (no movie) for any other value.
const char* OpeningMovieFile(int32_t quality);

// What follows the end of a voice clip. The chain is driven by voice ends alone.
enum class OpeningCue {
    kNothing,
    kShopkeeperGestures,  // "MEOP002"
    kPresentStrip,        // "MEOP006": the strip opens, the shopkeeper says "MEOP008"
    kHelperEnters,        // "MEOP008": the help character glides in and speaks
    kShowMap,             // "TVOP010": the space map, the shopkeeper's last lines
    kFinish,              // "MEOP018": both stop talking, the opening ends
};
// By the clip name's first seven letters, letter case aside.
OpeningCue OpeningCueForClip(const char* clipName);

// The shopkeeper's bob: a figure of eight of 8 by 16 pixels every 45 frames. Each
// frame the puppet is moved back by the last offset and then by the next one.
class OpeningBob {
public:
    static constexpr int32_t kPeriod = 45;
    struct Offset {
        int32_t dx = 0;
        int32_t dy = 0;
        bool operator==(const Offset&) const = default;
    };
    // Advances one frame; answers the new offset (LastOffset answered the one before).
    Offset Next();
    Offset LastOffset() const { return m_last; }

private:
    int32_t m_counter = 0;
    Offset m_last;
};
