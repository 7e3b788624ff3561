#pragma once

#include "engine/core/Obj.h"

#include <cstdint>
#include <memory>

class Blitter;

// Keys of the standard blitters.
inline constexpr int32_t kBlitterRaw8 = 0;
inline constexpr int32_t kBlitterRaw8Keyed = 1;
inline constexpr int32_t kBlitterRaw555 = 2;
inline constexpr int32_t kBlitterRaw16Keyed = 3;
inline constexpr int32_t kBlitterRaw565 = 4;
inline constexpr int32_t kBlitterRaw32 = 5;
inline constexpr int32_t kBlitterStandard = 20;
inline constexpr int32_t kBlitterBlend = 21;

// One entry of the program-wide registry. An owned entry holds its blitter's owner;
// destroying the entry of an unowned blitter leaves the blitter alone.
class BlitterInfo : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::BlitterInfo:";
    const char* ClassPath() const override { return kClassPath; }

    BlitterInfo(int32_t key, Blitter* blitter, bool owned);
    ~BlitterInfo() override;

    int32_t Key() const { return m_key; }
    Blitter* GetBlitter() const { return m_blitter; }
    bool IsOwned() const { return m_owner != nullptr; }
    // Stores the blitter; the one held before is deleted when it was owned and differs
    // from the new one.
    void Set(Blitter* blitter, bool owned);

private:
    int32_t m_key;
    Blitter* m_blitter;
    std::unique_ptr<Blitter> m_owner;
};

// Files a blitter under a key: the first entry of that key takes it, or a new entry is
// appended. With `owned` the registry deletes it when it is replaced or released.
void RegisterBlitter(int32_t key, Blitter* blitter, bool owned);
// The blitter of the first entry with the key, or null.
Blitter* FindBlitter(int32_t key);
// Deletes the owned blitters and removes every entry; the application's end calls it.
void ReleaseBlitters();
// Creates the standard set and registers it, owned, in the order 0, 1, 2, 4, 3, 5, 20,
// 21 (the blend blitter at level 32). The application's start-up calls it after the
// display and the sound system.
void RegisterStandardBlitters();
