#pragma once

#include "engine/core/ErrorCode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class Blitter;
class FrameImage;
class Tokenizer;

// The animations of one Quadrello piece kind: 8 actions (0 standing, 1 slide, 2
// settling, 3 jump, 4 hit, 5 victory, 6 special, 7 the worm's special after a capture)
// in 8 directions, each drawn through the board's blitter, and per action the frame
// sequence that plays it.
//
// Read from the kind's 'PIEC' text: the preview animation's name, a field not read,
// then one 'ANMd' name per action up to the first empty field. An 'ANMd' text: a name
// pattern with one integer conversion (the direction 1 to 8), a sound cue (not read),
// then frame ranges "a" or "a>b", each bound lowered to the last frame of the action's
// direction-0 animation, ending after the first range that starts with -1 (stored).
class PieceAnimationSet {
public:
    static constexpr int kActions = 8;
    static constexpr int kDirections = 8;
    static constexpr int kMaxFrames = 128;
    static constexpr int32_t kPlayMode = 2;

    struct Sequence {
        std::array<int16_t, kMaxFrames> frames{};
        int32_t length = 0;
        int32_t playMode = kPlayMode;
    };

    PieceAnimationSet();
    ~PieceAnimationSet();
    PieceAnimationSet(const PieceAnimationSet&) = delete;
    PieceAnimationSet& operator=(const PieceAnimationSet&) = delete;

    // Reads the kind's 'PIEC' resource and its actions through the application's
    // loader. A missing resource or animation leaves its part empty; an action whose
    // description the set cannot hold is refused (left empty) and its error answered.
    ErrorCode Load(const char* kindName, Blitter* blitter);

    // The animation of an action in a direction; null when missing.
    FrameImage* Animation(int action, int direction) const;
    const Sequence& GetSequence(int action) const { return m_sequences[static_cast<size_t>(action)]; }
    int32_t ActionCount() const { return m_actionCount; }
    bool IsOgre() const { return m_ogre; }
    const char* PreviewName() const { return m_previewName; }

private:
    ErrorCode LoadAction(int action, const char* descriptionName, Blitter* blitter);

    std::unique_ptr<FrameImage> m_animations[kActions][kDirections];
    std::array<Sequence, kActions> m_sequences{};
    int32_t m_actionCount = 0;
    bool m_ogre = false;
    char m_previewName[256] = {};
};

// The frame ranges of an 'ANMd' text from the reader's position to the end of the
// list, each bound lowered to lastFrame when above it. kErrBufferTooSmall when the
// frames do not fit the sequence, kErrSyntax for a bound below -1 or a range that
// reaches -1 without starting there; either way the sequence is left empty.
ErrorCode ReadFrameRanges(Tokenizer& reader, int32_t lastFrame, PieceAnimationSet::Sequence& out);

// The name pattern of an 'ANMd' text with the direction number put in: text, "%%", and
// exactly one conversion "%d", "%i" or "%u" with optional "0" or "-" flags and a width
// (up to 2 digits). False for any other pattern or a name that does not fit.
bool FormatDirectionName(const char* pattern, int32_t number, char* out, size_t size);
