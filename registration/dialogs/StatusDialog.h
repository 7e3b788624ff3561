#pragma once

#include "registration/dialogs/Dialog.h"
#include "registration/display/Displayer.h"

#include <memory>

// The modeless progress dialog of a send: Cancel (2), a status line (2012) and an icon
// (2013) that can step through a run of icons. Cancel shows "Cancelled" and sets the
// caller's flag, but the dialog stays open until its owner deletes it; Enter does not
// close it. Deleting it enables the parent window again.
class StatusDialog : public Dialog {
public:
    static constexpr int32_t kStatusItem = 2012;
    static constexpr int32_t kIconItem = 2013;

    StatusDialog(int32_t layoutId, VkWind* parent);
    ~StatusDialog() override;

    // Makes the window; the Cancel button's text from the "STAT" strings.
    bool Create();
    // A displayer writing into the static text with the id (nothing for 0); owned.
    void MakeDisplayer(int32_t itemId);
    Displayer* GetDisplayer() const { return m_displayer.get(); }
    void SetCancelFlag(int* flag) { m_cancelFlag = flag; }

    // Shows first in the icon item and notes the time.
    void StartAnimation(int32_t iconItem, int32_t first, int32_t last);
    // Animation off; shows icon (when not 0) in the icon item.
    void StopAnimation(int32_t icon);
    // Once the clock's seconds are more than one past the noted time, the next icon of
    // the run (after the last, the first again).
    void Step();
    bool IsAnimating() const { return m_first != 0 || m_last != 0; }

protected:
    void OnOK() override {}
    void OnCancel() override;

private:
    std::unique_ptr<Displayer> m_displayer;
    int* m_cancelFlag = nullptr;
    int32_t m_first = 0;
    int32_t m_last = 0;
    int32_t m_current = 0;
    int32_t m_iconItem = 0;
    long m_noted = 0;
};
