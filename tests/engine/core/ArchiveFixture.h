#pragma once

#include "support/TempFolderTest.h"

#include "engine/core/Library.h"
#include "engine/core/TypeCode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// A temporary folder for tests that write archives and record files, removed after
// each test.
class ArchiveFolderTest : public TempFolderTest {
protected:
    ArchiveFolderTest() : TempFolderTest("zm-h5-") {}

    struct Entry {
        const char* type;
        std::string name;
        std::string data;
    };
    // A new archive of the entries, added in order; left closed.
    void MakeArchive(const std::string& name, const std::vector<Entry>& entries, uint16_t value = 0) const
    {
        std::filesystem::create_directories((dir / name).parent_path());
        Library library(PathOf(name).c_str());
        ASSERT_EQ(library.Create(value), 0);
        ASSERT_EQ(library.Open(), 0);
        for (const Entry& e : entries) {
            TypeCode type = (TypeCode(uint8_t(e.type[0])) << 24) | (TypeCode(uint8_t(e.type[1])) << 16) |
                            (TypeCode(uint8_t(e.type[2])) << 8) | TypeCode(uint8_t(e.type[3]));
            ASSERT_EQ(library.Add(type, e.name.c_str(), static_cast<uint32_t>(e.data.size()), e.data.data()), 0)
                << e.name;
        }
        ASSERT_EQ(library.Close(), 0);
    }
};
