#pragma once

#include "registration/dialogs/Dialog.h"
#include "registration/graphics/DibWnd.h"

#include <memory>
#include <vector>

// A modal dialog whose static texts and buttons are transparent over its pictures, whose
// "BMP_<name>" placeholders become pictures of those bitmaps, and whose command 4 ends it
// with the code 4. It can come to the front and have a task-bar entry and an icon.
class BetterDialog : public Dialog {
public:
    // The picture made in a placeholder's place.
    struct Picture {
        static constexpr int32_t kId = 333;
        static constexpr const char* kName = "BMap";
        int32_t placeholderId = 0;
        WindowRect rect;
        std::unique_ptr<CDibWnd> window;
    };

    BetterDialog(std::string layoutName, VkWind* parent) : Dialog(std::move(layoutName), parent) {}

    void SetNumber(int32_t number) { m_number = number; }
    int32_t Number() const { return m_number; }
    void SetBringToFront(bool on) { m_bringToFront = on; }
    void SetIcon(int32_t iconId) { m_icon = iconId; }
    void SetShowInTaskBar(bool on) { m_showInTaskBar = on; }
    void EndWithCode4() { EndDialog(4); }
    // Hides each item whose text begins with "BMP_" and puts a picture of the bitmap named
    // by the rest of the text at its rectangle, just behind it (an empty picture when the
    // bitmap is missing).
    void ReplacePlaceholders();
    const std::vector<Picture>& Pictures() const { return m_pictures; }

    void OnCommand(int32_t id) override;

protected:
    void OnInitDialog() override;

private:
    int32_t m_number = 0;
    bool m_bringToFront = false;
    int32_t m_icon = 0;
    bool m_showInTaskBar = false;
    std::vector<Picture> m_pictures;
};
