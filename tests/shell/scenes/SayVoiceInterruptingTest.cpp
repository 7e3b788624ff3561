#include "shell/scenes/SayVoiceInterrupting.h"

#include "shell/scenes/PimScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingScene : public PimScene {
public:
    RecordingScene() : PimScene(3000, 0, false, false) {}
    void StopVoice(int16_t channel) override { calls.push_back("stop " + std::to_string(channel)); }
    SoundFkt* SayVoice(const char* voiceName, EventHandler*, bool caption, intptr_t placement) override
    {
        calls.push_back(std::string("say ") + voiceName + " " + std::to_string(caption) + " " + std::to_string(placement));
        return nullptr;
    }
    std::vector<std::string> calls;
};

TEST(SayVoiceInterruptingTest, StopsBothVoicesThenSays)
{
    RecordingScene scene;
    SayVoiceInterrupting(scene, "GRHO066", nullptr, true, 9);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"stop -1", "say GRHO066 1 9"}));
}

} // namespace
