#pragma once

class EventHandler;
class EventManager;
class Loader;
class MemoryPool;
class Scheduler;
class StringList;

// The application's engine services, for engine code that lies below the application
// layer. The application fills them in as its start-up creates each service and
// clears them when it goes; none of them is owned here.
struct AppServices {
    MemoryPool* pool = nullptr;
    Scheduler* scheduler = nullptr;
    // The current manager: a modal dialog puts its own here while it is shown.
    EventManager* events = nullptr;
    Loader* loader = nullptr;
    // Receives scheduled messages that have no target.
    EventHandler* application = nullptr;
    // The application string list ("Pimsy.str" for the game).
    StringList* strings = nullptr;
};

AppServices& GetAppServices();

inline MemoryPool* GetAppMemoryPool() { return GetAppServices().pool; }
inline Scheduler* GetAppScheduler() { return GetAppServices().scheduler; }
inline EventManager* GetAppEventManager() { return GetAppServices().events; }
inline Loader* GetAppLoader() { return GetAppServices().loader; }
inline StringList* GetAppStringList() { return GetAppServices().strings; }
