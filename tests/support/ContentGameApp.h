#pragma once

#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/TestDisplayWindow.h"
#include "shell/app/ArchiveSet.h"
#include "shell/app/GameApp.h"

#include <gtest/gtest.h>

#include <memory>

// The game's application on a buffer-backed 640 x 480 display, without sound, with the
// content pack's archives open (the tests' settings name the build folder as the
// installation source) and the display's colour-table slots of the game.
class ContentGameApp : public GameApp {
public:
    ErrorCode CreateDisplay(const StartupRequest&) override
    {
        auto display = std::make_unique<TestDisplayWindow>(this);
        display->SetMode(DisplayMode(640, 480, 16, 0));
        testDisplay = display.get();
        SetDisplay(std::move(display));
        return kNoError;
    }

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

    TestDisplayWindow* testDisplay = nullptr;
    std::unique_ptr<ArchiveSet> archives;
};
