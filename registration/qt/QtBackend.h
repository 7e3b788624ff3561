#pragma once

#include "registration/controls/WindowPeer.h"

#include <memory>

class QWidget;

// The registration program's widgets on Qt 6 Widgets: one widget per shown control, at
// its script rectangle inside its parent's widget. The widgets report clicks, keys and
// the mouse to their models; the models push every change of look back.
class QtWindowBackend : public WindowBackend {
public:
    std::unique_ptr<WindowPeer> CreatePeer(VkWind& control, WindowKind kind, WindowPeer* parent) override;
    // The system beep of the platform.
    void Beep() override;

    // The widget of a peer this backend made (tests look at it).
    static QWidget* WidgetOf(const WindowPeer* peer);
};
