/*
 * Gives tests of player files a private data folder and the strings that name the files in it.
 * SetUp redirects XDG_DATA_HOME, writes a string list into a temporary library, and publishes the
 * loader and the list through the application services. TearDown withdraws both before the base
 * class ends.
 */
#pragma once

#include "engine/core/AppServices.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/StringList.h"

#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The writable folder in a temporary folder and a loader whose application string list
// "Pimsy.str" names the players folder "Players" and the file "<name>.dat".
class PlayersFolderTest : public TempFolderTest {
protected:
    PlayersFolderTest() : TempFolderTest("zm-players-") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        library = std::make_unique<Library>((dir / "strings.dat").c_str());
        ASSERT_EQ(library->Create(0), kNoError);
        ASSERT_EQ(library->Open(), kNoError);
        // The ^0 stands for the player's name, so Ann gives Ann.dat.
        std::string source = "\"Zelbrin Math\", \"Players/\", \"^0.dat\"";
        std::vector<uint8_t> block;
        CompileStringListBlock(source.data(), static_cast<uint32_t>(source.size()), block);
        ASSERT_EQ(library->Add(StringList::kType, "Pimsy.str", static_cast<uint32_t>(block.size()), block.data()),
                  kNoError);
        // Writing ends here, before the loader takes the library over.
        ASSERT_EQ(library->Close(), kNoError);
        ASSERT_EQ(loader.AddLibrary(*library), kNoError);
        GetAppServices().loader = &loader;
        GetAppServices().strings = &strings;
    }
    void TearDown() override
    {
        GetAppServices().strings = nullptr;
        GetAppServices().loader = nullptr;
        TempFolderTest::TearDown();
    }
    std::filesystem::path PlayerPath(const std::string& name) const
    {
        // Must agree with the strings compiled in SetUp: Ann gives
        // data/zelbrin-math/Players/Ann.dat under the temporary folder.
        return dir / "data/zelbrin-math/Players" / (name + ".dat");
    }

    SavedEnvironment environment{"XDG_DATA_HOME"};
    std::unique_ptr<Library> library;  // outlives the loader, which closes it
    Loader loader;
    // Built before SetUp has written the library, so its text can only be read later.
    StringList strings{"Pimsy.str"};
};
