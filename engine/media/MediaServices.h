#pragma once

class Display;
class EventHandler;
class SoundChannelPool;

// The application's media services, for engine code below the application layer;
// filled in and cleared by the application, owned there.
struct MediaServices {
    Display* display = nullptr;
    // Hears the volume and pan marks that sound channels schedule (the channel pool).
    EventHandler* soundPool = nullptr;
};

MediaServices& GetMediaServices();

inline Display* GetAppDisplay() { return GetMediaServices().display; }
// The application's sound channel pool; null when the sound pool is not one.
SoundChannelPool* GetAppSoundPool();
