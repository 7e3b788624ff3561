#pragma once

#include <cstdint>

class EventHandler;
class PimScene;
class SoundFkt;

// The voice operation of scenes that never let two of their lines overlap: both voice
// channels, the caption timer and the caption box are stopped, then the scene says the
// line as PimScene::SayVoice does.
SoundFkt* SayVoiceInterrupting(PimScene& scene, const char* voiceName, EventHandler* notify, bool caption,
                               intptr_t placement);
