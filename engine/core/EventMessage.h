#pragma once

#include <cstdint>

class EventHandler;

// What the event system carries between objects: sent at once, posted for the next
// idle pass or scheduled for later. A plain record, copied by value. Sender and
// parameters are pointer-sized because some messages carry objects in them (a sprite,
// a sound).
struct EventMessage {
    // Null: offered to every handler when sent, delivered to the application when
    // scheduled.
    EventHandler* target = nullptr;
    // The object that sent it, or a value of the sender's choice.
    const void* sender = nullptr;
    int32_t type = 0;
    intptr_t param1 = 0;
    intptr_t param2 = 0;

    EventMessage() = default;
    EventMessage(int32_t messageType, intptr_t first = 0, intptr_t second = 0)
        : type(messageType), param1(first), param2(second)
    {
    }
};

// Message types of the engine and the shell; scenes add their own.
enum EventMessageType : int32_t {
    kMsgControlCommand = 10,   // param1: the control's id
    kMsgCaretBlink = 20,
    kMsgAutoRepeat = 30,
    kMsgDialogOk = 40,
    kMsgDialogCancel = 41,
    kMsgDialogThird = 42,
    kMsgSpriteNotice = 60,     // param1: the sprite
    kMsgSoundMarker = 70,      // param1: -1 start, -2 end of the sound, -3 fade finished
    kMsgSoundVolumeMark = 71,
    kMsgSoundPanMark = 72,
    kMsgSoundHandedBack = 80,
    kMsgPlayListSoundEnd = 90,
    kMsgListDoubleClick = 100, // param1: the list's id, param2: the item
    kMsgListSelection = 101,   // param1: the list's id, param2: the item
    kMsgPuppetEvent = 111,
    kMsgColorWheelChoice = 900, // param2: the colour 0 to 7
    kMsgChooserGameStart = 11000,
    kMsgHoverTimer = 20000,
    kMsgHelpButton = 20001,
    kMsgHostHead = 20002,
    kMsgDifficultyButton = 20003,
    kMsgQuitQuestion = 20004,  // also the back button's command id
    kMsgTransitionEnd = 20005,
    kMsgSpokenLineEnd = 21002,
};
