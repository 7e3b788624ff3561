/*
 * Stands in for the window system so that dialog code can run in tests with no real windows.
 * Constructing the backend puts it in place of the current one, the dialog under test then gets a
 * recording peer from it, and the test reads the results through last. Set nextScript before the
 * peer is created, since a peer takes its copy at that moment.
 */
#pragma once

#include "registration/dialogs/Dialog.h"
#include "registration/graphics/Dib.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Records what a dialog pushes into its window; a modal run plays a script (the user's
// clicks) and answers the code the dialog ended with.
struct FakeDialogPeer : DialogPeer {
    void SetItemText(size_t item, const std::string& text) override { texts[item] = text; }
    void AppendItemText(size_t item, const std::string& text) override { texts[item] += text; }
    void SetItemIcon(size_t item, const IconResource* icon) override { icons[item] = icon ? icon->id : 0; }
    void SetItemVisible(size_t item, bool visible) override { hidden[item] = !visible; }
    void AddPicture(const WindowRect& rect, const CDIB& dib, size_t behindItem) override
    {
        pictures.push_back({rect, &dib, behindItem});
    }
    void SetTransparentStatics(bool on) override { transparent = on; }
    void SetShowInTaskBar(bool on) override { taskBar = on; }
    void SetIcon(const IconResource* icon) override { windowIcon = icon ? icon->id : 0; }
    void BringToFront() override { ++broughtToFront; }
    void SetVisible(bool on) override { visible = on; }
    // The script runs inside this call and EndModal only stores its code, so the rest of the
    // script still runs after it. With no EndModal the answer is -1.
    int RunModal() override
    {
        running = true;
        if (script)
            script();
        running = false;
        return endCode;
    }
    void EndModal(int code) override { endCode = code; }

    struct Picture {
        WindowRect rect;
        const CDIB* dib;
        size_t behind;
    };
    std::map<size_t, std::string> texts;
    std::map<size_t, int32_t> icons;
    std::map<size_t, bool> hidden;
    std::vector<Picture> pictures;
    bool transparent = false;
    bool taskBar = false;
    int32_t windowIcon = 0;
    int broughtToFront = 0;
    bool visible = false;
    bool running = false;
    int endCode = -1;
    std::function<void()> script;
};

struct FakeDialogBackend : DialogBackend {
    // Backends nest: each destructor puts back the one it replaced, so destroy them in reverse
    // order.
    FakeDialogBackend() { previous = SetDialogBackend(this); }
    ~FakeDialogBackend() override { SetDialogBackend(previous); }
    std::unique_ptr<DialogPeer> CreateDialogPeer(Dialog&, const DialogTemplate& layout, WindowPeer*) override
    {
        auto peer = std::make_unique<FakeDialogPeer>();
        peer->script = nextScript;
        // The returned pointer owns the peer; last dangles once that owner is gone.
        last = peer.get();
        made.push_back(layout.name);
        return peer;
    }
    FakeDialogPeer* last = nullptr;
    std::vector<std::string> made;
    std::function<void()> nextScript;
    DialogBackend* previous = nullptr;
};
