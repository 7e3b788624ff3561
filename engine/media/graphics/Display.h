#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/Obj.h"

class ScreenSurface;

// The engine's abstract screen: the one object through which everything reaches the
// 640 x 480 picture. The concrete display derives from it and owns the window.
class Display : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::Display:";
    const char* ClassPath() const override { return kClassPath; }

    ~Display() override;

    // True when a page flip can be issued now.
    virtual bool CanFlip() = 0;
    // Shows the back buffer; true when presented.
    virtual bool Flip() = 0;
    virtual void WaitVerticalBlank() = 0;
    // The back surface, null until a mode is set.
    virtual ScreenSurface* GetBackSurface() = 0;
    // Presents the frame drawn into the back surface.
    virtual void UpdateScreen() {}
};
