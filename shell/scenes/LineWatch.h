#pragma once

#include "engine/core/EventMessage.h"

#include <cstdint>

class AnimSprite;
class EventHandler;
class PimScene;
class SoundFkt;

// Every voice line that tells a listener its end is watched, and every animation a scene
// waits for (WatchPlay). When the end has not come
// 2 s after the line's own length (its sound let go by someone else, a channel taken
// over), a trace line names it and the listener hears the end as if it had come, so no
// scene waits for good with input held or the cursor hidden. The scene that said the
// line owes nothing once it lets the line go itself.
namespace LineWatch {

constexpr int32_t kMsgLineOverdue = 21003;  // param1: the channel id, param2: the watch
constexpr double kGraceSeconds = 2.0;

// Watches the line just started on that channel (1000 or 1001), in place of the one before.
void Watch(int16_t channelId, SoundFkt* sound, EventHandler* listener, PimScene& sayer);
// The scene lets the line on that channel (-1: both) go: when it said it, the watch ends.
void Release(int16_t channelId, const PimScene& by);
// An animation a scene waits for, started just now: when its notify message has not come
// 2 s after the play's length (the sprite stopped, its image missing, its animator not
// ticking), a trace names it and the message goes to the holder, who must be its target.
// The time is counted in game frames, the animation's own clock, so a machine too slow
// for the frame rate never cuts a play short. The holder owns the watch; it ends it with
// EndPlay when the message comes, or by going.
void WatchPlay(AnimSprite& sprite, const char* name, PimScene& holder);
// The message of that type came to the holder: its watch ends.
void EndPlay(const PimScene& holder, int32_t messageType);
// Seconds the sprite's play takes at the application's frame rate.
double PlaySeconds(const AnimSprite& sprite);
// The scene goes: the watches of its lines and animations end.
void Forget(const PimScene& sayer);
// The listener goes (a puppet dropped before its scene): its lines are owed to nobody.
void ForgetListener(const EventHandler* listener);
// The watch's time ran out (type kMsgLineOverdue): the end is told when still owed.
void Overdue(const EventMessage& message);
// A game frame went by (once per frame that ticks the sprites): the animations' watches count it.
void CountFrame();

} // namespace LineWatch
