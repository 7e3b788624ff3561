#pragma once

#include <cstdint>

// The hub's seven icons in index order: their pictures, the label's entry of the
// application string table, the hover help line list, the choice id the icon posts
// and where choosing it leads.
struct HubIconInfo {
    const char* animation;    // 'ANMC'
    const char* colorTable;   // 'PALX', loaded into slot 103 + index
    const char* glow;         // 'BMPC'
    int32_t labelString;      // entry of "Pimsy.str"
    const char* hoverHelp;    // line list, or null (no hover help)
    int32_t choiceId;         // 2500 + index
    int32_t nextScene;        // scene id, or 0 for the level chooser over the hub
    int32_t nextLayer;
    const char* transition;   // 'ANMC', or null
};

inline constexpr int kHubIconCount = 7;
inline constexpr int32_t kHubSpaceFlightIcon = 6;
inline constexpr int32_t kHubFirstChoice = 2500;

// Messages the hub takes: an icon's step is due (second parameter the icon), an icon
// was chosen (first parameter the choice id), the options button.
inline constexpr int32_t kHubStepMessage = 2000;
inline constexpr int32_t kHubChoiceMessage = 2001;
inline constexpr int32_t kHubOptionsMessage = 20003;

const HubIconInfo& HubIcon(int index);
