#pragma once

#include <cstdint>

class Animator;
class EventHandler;
class SoundFkt;
class String;

// What a puppet needs of the scene that owns it: the animator its sprites live in,
// the voices spoken with their captions, the event handler that hears the puppet, and
// the control scene's picture shown over everything.
class PuppetOwner {
public:
    static constexpr int32_t kCharacterChannel = 1000;
    static constexpr int32_t kHelpChannel = 1001;

    virtual ~PuppetOwner() = default;

    // Hears the puppet's messages (type 111) and the end-of-line events it passes on.
    virtual EventHandler* PuppetEventTarget() = 0;
    virtual Animator* PuppetAnimator() = 0;
    // Speaks the voice on the character channel (1000) or the help character's (1001);
    // the receiver hears its end-of-line event (type 21002). The sound, or null when
    // none started.
    virtual SoundFkt* SayVoice(const char* voiceName, EventHandler* receiver, bool captions, intptr_t placement) = 0;
    virtual SoundFkt* SaySecondVoice(const char* voiceName, EventHandler* receiver, bool captions,
                                     intptr_t placement) = 0;
    virtual void StopVoice(int32_t channel) = 0;
    // Where the scene places its captions: a preset, or the address of a rectangle.
    virtual intptr_t CaptionPlacement() = 0;
    // The control scene's picture over every scene (layer 31999), and its removal.
    virtual void ShowControlPicture(const String& pictureName) = 0;
    virtual void RemoveControlPicture() = 0;
    // Hides the caption box when it is shown.
    virtual void HideCaptionBox() = 0;
};
