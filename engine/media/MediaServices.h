#pragma once

class Display;

// The application's media services, for engine code below the application layer;
// filled in and cleared by the application, owned there.
struct MediaServices {
    Display* display = nullptr;
};

MediaServices& GetMediaServices();

inline Display* GetAppDisplay() { return GetMediaServices().display; }
