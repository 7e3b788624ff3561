#pragma once

#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Compares a picture drawn as text (one character a pixel, one line a row) with the
// golden file of that name under tests/<folder>/golden/. With ZM_UPDATE_GOLDEN=1 in the
// environment the golden file is written instead, to refresh it deliberately after a
// change that is meant to alter the picture.
inline void ExpectGoldenPicture(const std::string& folder, const std::string& name, const std::string& picture)
{
    const char* sourceDir = std::getenv("ZM_TEST_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr) << "ZM_TEST_SOURCE_DIR names the tests' source folder";
    const std::filesystem::path path = std::filesystem::path(sourceDir) / folder / "golden" / (name + ".txt");
    const char* update = std::getenv("ZM_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        WriteFileBytes(path, picture);
        return;
    }
    const std::string golden = ReadFileBytes(path);
    ASSERT_FALSE(golden.empty()) << "no golden picture " << path << " (ZM_UPDATE_GOLDEN=1 writes it)";
    EXPECT_EQ(golden, picture) << "differs from " << path;
}
