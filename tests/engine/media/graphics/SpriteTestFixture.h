#pragma once

#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventHandler.h"
#include "engine/core/EventManager.h"
#include "engine/media/graphics/ImageWriter.h"

#include <cstdint>
#include <vector>

// Takes every message and keeps it.
class MessageListener : public EventHandler {
public:
    MessageListener() : EventHandler(false, false, false, 0, 1) {}
    bool HandleEvent(const EventMessage& message) override
    {
        messages.push_back(message);
        return true;
    }
    std::vector<EventMessage> messages;
};

// Sprites over images of the test's own archive, with the application's event manager
// and a listener that hears their notify messages.
class SpriteTestFixture : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        events.Register(&listener);
        GetAppServices().events = &events;
    }
    void TearDown() override
    {
        GetAppServices().events = nullptr;
        events.Unregister(&listener);
        ImageArchiveTest::TearDown();
    }

    // An animation "a.amc" of `count` frames of width x 1 pixels, frame i all of index
    // i + 1, index 0 transparent.
    void UseStripAnimation(int32_t count, uint32_t width = 1)
    {
        std::vector<AnimationFrame> frames(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            frames[i].picture = IndexedPicture{width, 1, std::vector<uint8_t>(width, static_cast<uint8_t>(i + 1))};
            frames[i].layout.drawFlags = 1;
        }
        ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "a.amc", Text(WriteAnimation(frames, 0, 0))}}));
    }

    EventManager events{8};
    MessageListener listener;
};
