#pragma once

#include "engine/core/Library.h"
#include "engine/core/TypeCode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// A temporary folder for tests that write archives and record files, removed after
// each test.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zm-h5-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string PathOf(const std::string& name) const { return (dir / name).string(); }

    std::string ReadBytes(const std::string& name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteBytes(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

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

    std::filesystem::path dir;
};
