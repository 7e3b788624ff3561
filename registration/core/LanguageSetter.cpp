/*
 * Turns a language code or index into the offset added to dialog ids, keeping index and offset in
 * step.
 */
#include "registration/core/LanguageSetter.h"

int16_t LanguageSetter::SetLanguageIndex(int16_t index)
{
    m_index = index;
    m_offset = static_cast<int16_t>(index * m_step);
    return m_offset;
}

int16_t LanguageSetter::SetLanguageCodeIn(const std::string& code, const std::string& table)
{
    if (code.size() != 2)
        return -1;
    // Steps by whole pairs, so "NF" is not found inside "ENFR"; "DE" at 6 gives index 3, offset
    // 600.
    for (size_t at = 0; at + 1 < table.size(); at += 2) {
        if (table[at] == code[0] && table[at + 1] == code[1]) {
            const auto index = static_cast<int16_t>(at / 2);
            SetLanguageIndex(index);
            m_code[0] = code[0];
            m_code[1] = code[1];
            return index;
        }
    }
    return -1;
}
