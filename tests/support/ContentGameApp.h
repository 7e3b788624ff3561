#pragma once

#include "engine/media/graphics/PaletteTable.h"
#include "shell/app/ArchiveSet.h"

#include "support/BufferGameApp.h"

#include <gtest/gtest.h>

#include <memory>

// The game's application on the buffer display, without sound, with the content pack's
// archives open (the tests' settings name the build folder as the installation source)
// and the game's number of colour-table slots.
class ContentGameApp : public BufferGameApp {
public:
    // The engine start-up and the archives; a test asserts on the result.
    ::testing::AssertionResult Start()
    {
        SetPaletteSlotCount(GameApp::kPaletteSlots);
        if (ErrorCode err = Startup(StartupRequest()))
            return ::testing::AssertionFailure() << "start-up: " << err;
        archives = std::make_unique<ArchiveSet>(GetLoader());
        archives->SetDataFolder();
        if (archives->ReadSourcePath() != kNoError || archives->OpenAll() != kNoError)
            return ::testing::AssertionFailure() << "the content pack is built with the tests";
        return ::testing::AssertionSuccess();
    }

    ~ContentGameApp() override
    {
        // Scenes go while the archives are still there.
        SetCurrentScene(DeferredPtr<PimScene>());
        DeleteStarfield();
        archives.reset();
    }

    std::unique_ptr<ArchiveSet> archives;
};
