#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t kReminderRecordSize = 352;
// Records of the earlier layout: the same fields up to the language's first two bytes.
inline constexpr size_t kOldReminderRecordSize = 220;
// The path field with its terminator.
inline constexpr size_t kReminderPathSize = 128;

// One postponed registration, stored little-endian in 352 bytes:
//
//   0 size (352)   4 tag "RMD2" or "VOID"   8 product code   12 product name (32)
//   44 created     48 due     52 interval (seconds)     56 due as "YYYYMMDDhhmm" (local)
//   68 zero (20)   88 program path (128)    216 "ZZ"     218 language (2 letters, 2 zero)
//   222 extra text (128)                    350 "Z2"
//
// The bytes are kept as read, so fields this program does not know survive a save.
class ReminderRecord {
public:
    // A new record: size, tag and end markers set, everything else zero.
    ReminderRecord();

    // A stored record of 352 bytes, or of 220 bytes upgraded (its bytes taken, the rest
    // as in a new record, size and tag made current). False for any other size.
    bool FromStored(const uint8_t* bytes, size_t size);

    // The fields of a reminder made at `created` (seconds since 1970 UTC), due
    // `intervalSeconds` later. An empty code is four blanks; an empty or "EN" language
    // is English (all zero). A path that does not fit its field with a terminator is not
    // stored at all: a cut path would name another program.
    void Fill(std::string_view productCode, std::string_view productName, std::string_view programPath,
              int64_t created, int32_t intervalSeconds, std::string_view language, std::string_view extraText);

    std::string Tag() const { return Text(4, 4); }
    void SetVoid();
    bool IsVoid() const { return Tag() == "VOID"; }
    std::string ProductCode() const { return std::string(reinterpret_cast<const char*>(&m_bytes[8]), 4); }
    std::string ProductName() const { return Text(12, 32); }
    int64_t Created() const;
    int64_t Due() const;
    int32_t IntervalSeconds() const;
    std::string DueText() const { return Text(56, 12); }
    // "" when no path was stored.
    std::string ProgramPath() const { return Text(88, kReminderPathSize); }
    // The two letters, "" for English.
    std::string Language() const { return Text(218, 2); }
    std::string ExtraText() const { return Text(222, 128); }

    // Moves the due time to `from` + the interval (the due text with it).
    void Reschedule(int64_t from);

    const std::array<uint8_t, kReminderRecordSize>& Bytes() const { return m_bytes; }

private:
    std::string Text(size_t offset, size_t size) const;
    void PutText(size_t offset, size_t size, std::string_view text);
    void SetDue(int64_t due);

    std::array<uint8_t, kReminderRecordSize> m_bytes{};
};
