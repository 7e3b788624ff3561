/*
 * Forwards a puppet's requests to the scene given at construction, which is not owned and must
 * outlive this object. Only the picture calls go elsewhere: they look up the application's control
 * scene each time and do nothing when there is no application or control scene.
 */
#include "shell/scenes/ScenePuppetOwner.h"

#include "engine/core/String.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/PimScene.h"

namespace {

PimScene* ControlScene()
{
    GameApp* app = GameApp::Get();
    return app ? app->GetControlScene() : nullptr;
}

} // namespace

EventHandler* ScenePuppetOwner::PuppetEventTarget()
{
    return m_scene->AsHandler();
}

Animator* ScenePuppetOwner::PuppetAnimator()
{
    return m_scene->GetAnimator();
}

SoundFkt* ScenePuppetOwner::SayVoice(const char* voiceName, EventHandler* receiver, bool captions, intptr_t placement)
{
    return m_scene->SayVoice(voiceName, receiver, captions, placement);
}

SoundFkt* ScenePuppetOwner::SaySecondVoice(const char* voiceName, EventHandler* receiver, bool captions,
                                           intptr_t placement)
{
    return m_scene->SaySecondVoice(voiceName, receiver, captions, placement);
}

void ScenePuppetOwner::StopVoice(int32_t channel)
{
    // The scene takes a 16-bit channel; small values, -1 included, survive the narrowing.
    m_scene->StopVoice(static_cast<int16_t>(channel));
}

intptr_t ScenePuppetOwner::CaptionPlacement()
{
    return m_scene->CaptionPlacement();
}

void ScenePuppetOwner::ShowControlPicture(const String& pictureName)
{
    if (PimScene* control = ControlScene())
        control->SetBackground(pictureName.CStr(), kControlPictureLayer);
}

void ScenePuppetOwner::RemoveControlPicture()
{
    if (PimScene* control = ControlScene())
        control->RemoveBackground();
}

void ScenePuppetOwner::HideCaptionBox()
{
    // A static call: it does not go through m_scene, unlike the voice calls.
    PimScene::HideCaptionBox();
}
