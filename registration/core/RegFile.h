#pragma once

#include "registration/core/FieldCode.h"
#include "registration/core/FieldList.h"
#include "registration/core/SmartFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The registration data file "Kestrane.dat": what the owner entered, kept between runs
// and products. Global fields are shared by every product; each manufacturer and
// product has a section of its own. The file is a sequence of records, each a 16-bit
// type and a 16-bit total length (header included), little-endian, then the data:
//
//   1  field          8 + n   code (4), value (n bytes)   of the open section, else global
//   2  version        6       16-bit version, written as 256
//   3  section begins 12      manufacturer code (4), product code (4)
//   4  section ends   4
//   5  last product   24      product code (4), 16 zero bytes
//
// Written in that order: version, last product, each section holding both "MFGR" and
// "PROD" (begin, its fields, end), then the global fields.
class RegFile : public SmartFile {
public:
    // A file larger than this is not the program's: it is refused and never written.
    static constexpr uint64_t kMaxFileSize = 1u << 20;

    enum class ReadResult {
        Ok,
        Unreadable,  // could not be opened or read: no fields
        Damaged,     // a record that does not fit: what came before it was read
        TooLarge,    // beyond kMaxFileSize: nothing read
    };

    // "Kestrane.dat" in the registration program's data folder.
    RegFile();
    // The file at path. A missing file is created empty (its folders too).
    explicit RegFile(std::string path);

    ReadResult Read();
    const std::string& Path() const { return m_path; }
    // Writes every record as a new file that replaces the old one in one step. Nothing
    // is written (false) when the file is missing or read-only, or was found damaged or
    // too large, so such a file stays as it is.
    bool Write();

    FieldList& GlobalFields() { return m_global; }
    // Sets each field of the list into the global fields, in list order.
    void MergeIntoGlobal(const FieldList& fields);
    // Makes product the current product and answers the first section whose "MFGR" and
    // "PROD" values, as codes, are the two codes; a new section holding those two fields
    // when there is none.
    FieldList& FindOrAddSection(const FieldCode& manufacturer, const FieldCode& product);
    // Merges the whole list into the section of its "MFGR" and "PROD" values; nothing
    // when it lacks either.
    void MergeIntoSection(const FieldList& fields);
    bool SameProductAsLastRun() const { return m_fileProduct == m_currentProduct; }

    size_t SectionCount() const { return m_sections.size(); }
    const FieldList& Section(size_t index) const { return *m_sections[index]; }
    uint16_t Version() const { return m_version; }
    const FieldCode& FileProduct() const { return m_fileProduct; }

    // The records as they would be written.
    std::vector<uint8_t> Records() const;

private:
    ReadResult ReadRecords(const std::vector<uint8_t>& bytes);

    std::vector<std::unique_ptr<FieldList>> m_sections;
    FieldList m_global;
    uint16_t m_version = 0;
    FieldCode m_fileProduct;
    FieldCode m_currentProduct;
    // Found damaged or too large: kept as it is.
    bool m_keepFile = false;
};
