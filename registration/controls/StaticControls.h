#pragma once

#include "registration/controls/Groups.h"
#include "registration/controls/VkWind.h"
#include "registration/graphics/Dib.h"

#include <istream>

// A static text (CAPTION): code, rectangle, text. Transparent, in the colour of its
// script font; the font's first alignment letter "C" centres it, "R" aligns it right.
class VkCaption : public VkWind {
public:
    explicit VkCaption(std::istream& in);

    void SetAlign(char first, char second) override;
    TextAlignment Alignment() const { return m_alignment; }

protected:
    WindowKind PeerKind() const override { return WindowKind::Caption; }
    void InitPeer(WindowPeer& peer) override;

private:
    TextAlignment m_alignment = TextAlignment::Left;
};

// A frame with a title (BOX): code, rectangle, flags (added), text (any text beginning
// with "_" gives no title).
class VkBox : public VkWind {
public:
    static constexpr int32_t kChildId = 9876;

    explicit VkBox(std::istream& in);

protected:
    WindowKind PeerKind() const override { return WindowKind::Box; }
};

// The horizontal rule (HORIZRULE): code, rectangle, window id. Its widget paints two rows
// across its top and leaves the rest alone.
class VkHorizRule : public VkBasicWindow {
public:
    struct Rgb {
        uint8_t red, green, blue;
    };
    static constexpr Rgb kTopRow{85, 85, 85};
    static constexpr Rgb kSecondRow{238, 238, 238};

    explicit VkHorizRule(std::istream& in) : VkBasicWindow(in) {}

protected:
    WindowKind PeerKind() const override { return WindowKind::Rule; }
};

// A picture (GRAPHIC): code, left, top (plain numbers), background-palette flag, bitmap
// name. The window has the bitmap's size, or 2 x 2 and draws nothing when the bitmap is
// missing; it is disabled and leaves the previous rectangle of the script alone.
class VkDibWind : public VkWind {
public:
    static constexpr int32_t kChildId = 333;

    explicit VkDibWind(std::istream& in);

    const CDIB& Dib() const { return m_dib; }
    bool BackgroundPalette() const { return m_backgroundPalette != 0; }

protected:
    WindowKind PeerKind() const override { return WindowKind::Picture; }
    void InitPeer(WindowPeer& peer) override;

private:
    CDIB m_dib;
    int32_t m_backgroundPalette = 0;
};
