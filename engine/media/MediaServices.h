#pragma once

class Display;
class EventHandler;

// The application's media services, for engine code below the application layer;
// filled in and cleared by the application, owned there.
struct MediaServices {
    Display* display = nullptr;
    // Hears the volume and pan marks that sound channels schedule (the channel pool).
    EventHandler* soundPool = nullptr;
};

MediaServices& GetMediaServices();

inline Display* GetAppDisplay() { return GetMediaServices().display; }
