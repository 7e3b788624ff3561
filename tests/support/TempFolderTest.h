#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

// The file's bytes; "" when it cannot be read.
inline std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes the bytes as the whole file, making the folders on its path first.
inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A test with a new temporary folder of its own, `dir`, removed with everything in it
// after the test. A fixture that prepares more calls this SetUp first (inside
// ASSERT_NO_FATAL_FAILURE) and this TearDown last.
class TempFolderTest : public ::testing::Test {
protected:
    // The folder's name is the prefix and six random characters.
    explicit TempFolderTest(std::string prefix) : m_prefix(std::move(prefix)) {}

    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (m_prefix + "XXXXXX")).string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
    std::string ReadBytes(const std::string& name) const { return ReadFileBytes(dir / name); }
    void WriteBytes(const std::string& name, const std::string& bytes) const { WriteFileBytes(dir / name, bytes); }

    std::filesystem::path dir;

private:
    std::string m_prefix;
};
