/*
 * Silences the scene before saying the new line, since the reverse order would cut that line off.
 */
#include "shell/scenes/SayVoiceInterrupting.h"

#include "shell/scenes/PimScene.h"

SoundFkt* SayVoiceInterrupting(PimScene& scene, const char* voiceName, EventHandler* notify, bool caption,
                               intptr_t placement)
{
    scene.StopVoice(-1);
    return scene.SayVoice(voiceName, notify, caption, placement);
}
