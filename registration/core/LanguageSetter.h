#pragma once

#include <cstdint>
#include <string>

// The wizard's language: an index into the table of two-letter codes, and the offset
// that every language-dependent dialog layout is numbered by (base id + index x step, so
// the English layout's id is the base: the French status dialog 2011 is 2211).
class LanguageSetter {
public:
    // Letter pairs by index; "xx" marks an index without a language.
    static constexpr char kTable[] = "ENFRxxDEITNLxxxxES";
    static constexpr int16_t kStep = 200;

    virtual ~LanguageSetter() = default;

    // Answers the new offset (index x step).
    virtual int16_t SetLanguageIndex(int16_t index);
    int16_t GetOffset() const { return m_offset; }
    int32_t OffsetId(int32_t id) const { return id + m_offset; }
    // The index of the code's pair in the table (case-sensitive), which becomes the
    // language; -1, nothing changed, for a code the table does not hold.
    int16_t SetLanguageCode(const std::string& code) { return SetLanguageCodeIn(code, kTable); }
    int16_t SetLanguageCodeIn(const std::string& code, const std::string& table);
    int16_t GetIndex() const { return m_index; }
    // The two letters.
    std::string GetCode() const { return std::string{m_code[0], m_code[1]}; }
    void ResetStep() { m_step = kStep; }

private:
    int16_t m_index = 0;
    int16_t m_offset = 0;
    int16_t m_step = kStep;
    char m_code[2] = {'E', 'N'};
};
