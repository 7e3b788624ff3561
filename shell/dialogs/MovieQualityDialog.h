#pragma once

#include "shell/dialogs/MessageDialog.h"

#include <cstdint>

class StaticSprite;

// The movie-quality question of the options screen: three buttons, the first answering
// quality 1, the second (also Escape) 2, the third 3, with a marker under the button of
// the quality chosen so far. Any answer ends the dialog with 40. The dialog owns the
// marker and the marker's colour table and gives both up once, in its destructor.
class MovieQualityDialog : public MessageDialog {
public:
    static constexpr int32_t kLayer = 32700;
    static constexpr int32_t kMarkerPaletteSlot = 35;
    static constexpr int32_t kCaption = 194;
    static constexpr int32_t kFirstText = 193;
    static constexpr int32_t kSecondText = 191;
    static constexpr int32_t kThirdText = 192;

    explicit MovieQualityDialog(int32_t quality);
    ~MovieQualityDialog() override;

    bool HandleEvent(const EventMessage& message) override;

    int32_t ChosenQuality() const { return m_chosen; }
    StaticSprite* Marker() const { return m_marker; }

private:
    int32_t m_chosen;
    StaticSprite* m_marker = nullptr;
};
