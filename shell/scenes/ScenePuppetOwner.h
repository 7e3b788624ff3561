#pragma once

#include "shell/scenes/PuppetOwner.h"

class PimScene;

// A scene as a puppet's owner: its event-handler part hears the puppet, its animator
// holds the sprites, its voice slots speak, and the application's control scene shows
// the picture over everything.
class ScenePuppetOwner : public PuppetOwner {
public:
    static constexpr int16_t kControlPictureLayer = 31999;

    explicit ScenePuppetOwner(PimScene* scene) : m_scene(scene) {}

    EventHandler* PuppetEventTarget() override;
    Animator* PuppetAnimator() override;
    SoundFkt* SayVoice(const char* voiceName, EventHandler* receiver, bool captions, intptr_t placement) override;
    SoundFkt* SaySecondVoice(const char* voiceName, EventHandler* receiver, bool captions,
                             intptr_t placement) override;
    void StopVoice(int32_t channel) override;
    intptr_t CaptionPlacement() override;
    void ShowControlPicture(const String& pictureName) override;
    void RemoveControlPicture() override;
    void HideCaptionBox() override;

private:
    PimScene* m_scene;
};
