/*
 * Loads, saves and applies the game's settings, with one numbered record for each setting. Loading
 * starts from the defaults in the fields and lets each readable record replace its own, so a short
 * or damaged file still gives a full set. Saving locks the file, puts aside an old one that does
 * not load whole, and then writes all the records. Applying hands the values to whichever targets
 * are given. The default movie quality is chosen from the processor's maker, family and speed.
 */
#include "shell/app/Preferences.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/Database.h"
#include "engine/core/File.h"
#include "engine/core/Processor.h"
#include "engine/core/StringList.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/sound/SoundChannelPool.h"

#include <string>

namespace {

constexpr TypeCode kFileType = MakeTypeCode("pref");
constexpr TypeCode kCreator = MakeTypeCode("QXNB");

// These numbers are the keys in the file. Changing one makes the setting in existing files
// unreachable, and it falls back to its default.
enum RecordId : TypeCode {
    kSoundVolume = 100,
    kPlayerName = 101,
    kBrightness = 102,
    kVoiceVolume = 103,
    kMovieQuality = 104,
    kCaptions = 105,
    kPrintOption = 106,
    kSpareText = 107,
    kCounterOne = 108,
    kTintOne = 109,
    kPlayerTwoName = 110,
    kCounterTwo = 111,
    kTintTwo = 112,
    kLevels = 113,
};

int32_t ReadInt(SimpleDatabase& db, TypeCode id, int32_t fallback)
{
    // Integers are stored as four bytes, lowest first, whatever the machine's own order. A record
    // that cannot be read gives the fallback.
    uint8_t bytes[4];
    if (db.GetRecordData(id, bytes, 4) != kNoError)
        return fallback;
    return static_cast<int32_t>(ReadLE32(bytes));
}

void WriteInt(SimpleDatabase& db, TypeCode id, int32_t value)
{
    uint8_t bytes[4];
    WriteLE32(bytes, static_cast<uint32_t>(value));
    db.SetRecord(id, bytes, 4);
}

void ReadByte(SimpleDatabase& db, TypeCode id, uint8_t& field)
{
    uint8_t byte = 0;
    if (db.GetRecordData(id, &byte, 1) == kNoError)
        field = byte;
}

// A field of fixed width: the whole record or nothing, kept terminated.
template <size_t N> void ReadBytes(SimpleDatabase& db, TypeCode id, std::array<char, N>& field)
{
    // Read into a separate array so that a failed read leaves the field untouched. The last byte
    // is then forced to zero, because a stored record may fill all 64 bytes.
    std::array<char, N> bytes{};
    if (db.GetRecordData(id, bytes.data(), N) == kNoError) {
        field = bytes;
        field[N - 1] = '\0';
    }
}

void NameFromStrings(StringList* strings, uint16_t index, std::array<char, Preferences::kNameBytes>& field)
{
    field.fill('\0');
    if (strings)
        strings->GetCString(index, field.data(), field.size());
}

bool IsMissing(ErrorCode err)
{
    // No file yet is the normal state before the first save, so callers do not treat it as
    // trouble.
    return err == kErrFileNotFound || err == kErrPathNotFound;
}

} // namespace

void Preferences::CopyName(std::array<char, kNameBytes>& field, const char* name)
{
    field.fill('\0');
    if (!name)
        return;
    // The loop stops one short of the end, so a 64-byte field takes at most 63 characters and the
    // zero from the fill ends the name.
    for (size_t i = 0; i + 1 < field.size() && name[i] != '\0'; ++i)
        field[i] = name[i];
}

Preferences::Preferences(const String& path, StringList* strings) : m_path(path)
{
    // Must come before Load, which leaves the levels alone when their record is missing.
    levels.fill(1);
    Load(strings);
}

void Preferences::Load(StringList* strings)
{
    SimpleDatabase db(m_path, kFileType, kCreator);
    db.SetSizeLimit(kGameRecordFileLimit);
    ErrorCode err = db.Load();
    m_loadProblem = IsMissing(err) ? kNoError : err;
    // Any failure sets these defaults first. After damage the records that survived are then read
    // over them; with no file the method ends here.
    if (err) {
        NameFromStrings(strings, 4, playerName);
        NameFromStrings(strings, 5, playerTwoName);
        movieQuality = DetectMovieQuality();
        // A damaged file keeps the whole records before the damage.
        if (IsMissing(err))
            return;
    }
    // Every field already holds its default; a missing record keeps it.
    ReadBytes(db, kPlayerName, playerName);
    soundVolume = ReadInt(db, kSoundVolume, soundVolume);
    voiceVolume = ReadInt(db, kVoiceVolume, voiceVolume);
    brightness = ReadInt(db, kBrightness, brightness);
    ReadByte(db, kMovieQuality, movieQuality);
    // The default goes in as 1 or 0, and only a stored 1 counts as true: a 2 would read as false.
    captions = ReadInt(db, kCaptions, captions ? 1 : 0) == 1;
    printOption = ReadInt(db, kPrintOption, printOption ? 1 : 0) == 1;
    ReadBytes(db, kSpareText, spareText);
    counterOne = ReadInt(db, kCounterOne, counterOne);
    ReadByte(db, kTintOne, tintOne);
    ReadBytes(db, kPlayerTwoName, playerTwoName);
    counterTwo = ReadInt(db, kCounterTwo, counterTwo);
    ReadByte(db, kTintTwo, tintTwo);
    std::array<uint8_t, kLevelCount> stored{};
    if (db.GetRecordData(kLevels, stored.data(), kLevelCount) == kNoError)
        levels = stored;
}

ErrorCode Preferences::Save() const
{
    SimpleDatabase db(m_path, kFileType, kCreator);
    // It holds the child's name: no one else reads it.
    db.SetOwnerOnly(true);
    ErrorCode locked = db.Lock();
    if (locked && !IsMissing(locked))
        return locked;
    {
        // A second database object tries the existing file, so nothing from it enters db, which
        // holds only the records set below.
        SimpleDatabase onDisk(m_path, kFileType, kCreator);
        onDisk.SetSizeLimit(kGameRecordFileLimit);
        ErrorCode err = onDisk.Load();
        String keptAs;
        if (err && !IsMissing(err)) {
            // If the old file cannot be kept, Save returns here, before anything is written over
            // it.
            if (ErrorCode kept = KeepFileBeside(m_path, KeptSuffixFor(err), keptAs))
                return kept;
        }
    }
    db.SetRecord(kPlayerName, playerName.data(), kNameBytes);
    WriteInt(db, kSoundVolume, soundVolume);
    WriteInt(db, kVoiceVolume, voiceVolume);
    WriteInt(db, kBrightness, brightness);
    db.SetRecord(kMovieQuality, &movieQuality, 1);
    WriteInt(db, kCaptions, captions ? 1 : 0);
    WriteInt(db, kPrintOption, printOption ? 1 : 0);
    db.SetRecord(kSpareText, spareText.data(), kNameBytes);
    WriteInt(db, kCounterOne, counterOne);
    db.SetRecord(kTintOne, &tintOne, 1);
    db.SetRecord(kPlayerTwoName, playerTwoName.data(), kNameBytes);
    WriteInt(db, kCounterTwo, counterTwo);
    db.SetRecord(kTintTwo, &tintTwo, 1);
    db.SetRecord(kLevels, levels.data(), kLevelCount);
    return db.Save(false);
}

void Preferences::Apply(const PreferenceTargets& targets) const
{
    // Brightness is a percentage: 100 gives a gamma of 1.0, 75 gives 0.75.
    if (targets.display)
        targets.display->SetGamma(brightness * 0.01);
    if (targets.application && targets.application != this)
        targets.application->captions = captions;
    if (targets.pool)
        targets.pool->SetAllChannelVolumes(static_cast<int16_t>(soundVolume), false);
    // An empty std::function tests false; calling it would throw.
    if (targets.voiceVolume)
        targets.voiceVolume(voiceVolume);
}

uint8_t Preferences::MovieQualityFor(uint32_t vendorFlags, int32_t family, uint32_t mhz)
{
    // Compared as a whole value, before the tests of single maker flags below.
    if (vendorFlags == kVendorNoCpuid)
        return 2;
    if (vendorFlags & kVendorIntel) {
        // Family 6 at 300 MHz gives 3 and at 310 MHz gives 1. At 209 MHz, or with family 5 at any
        // speed, the answer is 2.
        if (family > 5 && mhz > 209)
            return mhz < 310 ? 3 : 1;
        return 2;
    }
    // Family plays no part here: 309 MHz gives 2, 310 MHz gives 1.
    if (vendorFlags & kVendorAmd)
        return mhz < 310 ? 2 : 1;
    if (vendorFlags & kVendorCyrix) {
        // 299 MHz gives 2, 300 to 499 MHz give 3, and 500 MHz gives 1.
        if (mhz > 299)
            return mhz < 500 ? 3 : 1;
        return 2;
    }
    return 2;
}

uint8_t Preferences::DetectMovieQuality()
{
    ProcessorSpeed speed;
    GetProcessorSpeed(&speed, 0);
    int32_t family = GetProcessorFamily();
    uint32_t vendor = GetProcessorVendor(nullptr, 0);
    return MovieQualityFor(vendor, family, speed.mhz);
}
