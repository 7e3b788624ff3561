#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/String.h"

#include <array>
#include <cstdint>
#include <functional>

class Display;
class SoundChannelPool;
class StringList;
class Preferences;

// Where Preferences::Apply puts the settings; each may be missing.
struct PreferenceTargets {
    Display* display = nullptr;
    SoundChannelPool* pool = nullptr;
    // The application's own preferences: a copy being applied gives them its captions
    // flag.
    Preferences* application = nullptr;
    // Sets the scenes' shared voice volume (percent).
    std::function<void(int32_t)> voiceVolume;
};

// The game's settings and the two-player state, kept in a record file ("Options.sdb"
// in the data folder) with one record per setting. Only Save writes the file: the
// options scene's working copy is dropped on Cancel without touching it.
class Preferences {
public:
    static constexpr size_t kNameBytes = 64;
    static constexpr size_t kLevelCount = 21;

    // Loads the file of that path; without it every field takes its default and the
    // two names come from entries 4 and 5 of the string list (when one is given). Of a
    // damaged file, the whole records before the damage are kept; LoadProblem answers
    // why the file did not load whole.
    Preferences(const String& path, StringList* strings);
    Preferences(const Preferences& other) = default;
    Preferences& operator=(const Preferences& other) = default;
    ~Preferences() = default;

    // Brightness to the display's gamma, the captions flag to the application's
    // preferences, the sound volume to every channel and the voice volume to the scenes.
    void Apply(const PreferenceTargets& targets) const;
    // Writes the fourteen records, replacing the file, readable by its owner only. A
    // file there that cannot be read whole is first kept beside it (KeepFileBeside):
    // "<file>.damaged" when damaged, "<file>.unreadable" when it could not be read at
    // all (permissions), never written over.
    ErrorCode Save() const;

    // The movie quality for a processor: 1 best, 3 better, 2 good.
    static uint8_t MovieQualityFor(uint32_t vendorFlags, int32_t family, uint32_t mhz);
    // The same for the processor this runs on.
    static uint8_t DetectMovieQuality();

    const String& Path() const { return m_path; }
    // kNoError, or the error loading an existing file gave (kErrAccessDenied when it
    // could not be read, another for damage).
    ErrorCode LoadProblem() const { return m_loadProblem; }

    // A name into one of the 64-byte name fields: cut to fit with its terminator, the
    // rest of the field cleared; null clears it.
    static void CopyName(std::array<char, kNameBytes>& field, const char* name);

    std::array<char, kNameBytes> playerName{};
    int32_t brightness = 100;
    int32_t voiceVolume = 75;
    int32_t soundVolume = 75;
    uint8_t movieQuality = 2;
    bool captions = false;
    bool printOption = true;
    std::array<char, kNameBytes> spareText{};
    int32_t counterOne = 0;
    uint8_t tintOne = 0;
    std::array<char, kNameBytes> playerTwoName{};
    int32_t counterTwo = 0;
    uint8_t tintTwo = 3;
    std::array<uint8_t, kLevelCount> levels{};

private:
    void Load(StringList* strings);

    String m_path;
    ErrorCode m_loadProblem = kNoError;
};
