#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/AnimSprite.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class SoundPlayList;

// An animated sprite driven by an animation script: named entries (a frame range
// played in a mode) that it plays one after another, leaves only at chosen frames and
// that may start sounds when they begin. A script is a run of signed 16-bit values,
// one entry after another, ended by -1 in place of an entry id:
//   id, first frame, last frame, delay, play mode, next entry (-1 none), exit frame,
//   then triples {to entry (-2 any), at frame, through entry} ended by -1.
// The entry requested is reached at the current entry's exit frame, directly or
// through the entry a matching triple names. A script of the single value -1 has no
// entries, and the sprite then plays as a plain animated sprite.
class TalkingSprite : public AnimSprite {
public:
    static constexpr int16_t kNoEntry = -1;
    static constexpr int16_t kAnyEntry = -2;
    // The script of no entries.
    static const int16_t kEmptyScript[1];

    // The script is used, not owned; it must outlive the sprite or be replaced.
    TalkingSprite(const int16_t* script, FrameImage* image, bool owned, const Point* position, int16_t layer);
    ~TalkingSprite() override;

    void Tick(Animator* animator) override;
    // The entry sounds of that frame whose entry is the current one, then the frame
    // sounds.
    void FireFrameSounds(int32_t frame) override;

    // First frame, last frame, delay, mode, next entry and exit frame; all 0 for an
    // entry the script does not have.
    virtual void GetEntry(int16_t entryId, int16_t out[6]) const;
    virtual int16_t GetCurrentEntry() const { return m_current; }
    virtual int16_t GetRequestedEntry() const { return m_requested; }
    virtual void RequestEntry(int16_t entryId) { m_requested = entryId; }
    // Requested and current at once, and played.
    virtual void PlayEntry(int16_t entryId);
    // A script resource (big-endian values), owned. A block of an odd size, or one
    // whose entries run past its end, is refused (kErrSyntax) and the old script stays.
    virtual ErrorCode LoadScript(TypeCode type, const char* name);
    virtual void SetScript(const int16_t* script);
    // Nothing without a play list or when the same three are there.
    virtual void AddEntrySound(int16_t entryId, SoundPlayList* playList, int16_t soundId);
    virtual void RemoveEntrySound(int16_t entryId, SoundPlayList* playList, int16_t soundId);
    // The larger of first and last for the backward modes -3 to -1, else the smaller;
    // 0 for an entry the script does not have.
    virtual int32_t GetStartFrame(int16_t entryId) const;
    // The entry's values from its id on, or null.
    virtual const int16_t* FindEntry(int16_t entryId) const;
    // Moves to the requested entry when the frame shown allows it (see the class note);
    // a forced change sends no notify message.
    virtual void ChangeEntry(bool forced);

    struct EntrySound {
        int16_t entryId;
        int32_t frame;  // the entry's starting frame
        SoundPlayList* playList;  // not owned
        int16_t soundId;
    };
    const std::vector<EntrySound>& EntrySounds() const { return m_entrySounds; }

private:
    void PlayScriptEntry(const int16_t* entry);

    const int16_t* m_script;
    std::vector<int16_t> m_ownedScript;
    int16_t m_requested = kNoEntry;
    int16_t m_current = kNoEntry;
    std::vector<EntrySound> m_entrySounds;
};

// Checks a script of count values: every entry and its triples end inside it.
bool ScriptFits(const int16_t* script, size_t count);
