/*
 * Checks how VkFontMgr makes fonts from script lines. The caller picks the reading method for each
 * line, so the calls must follow the order of the script. Color and weight lines change settings
 * that only fonts made afterwards take, and the screen DPI scales the stored point size.
 */
#include "registration/script/VkFont.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(VkFontTest, FontsTakeTheSettingsInForceWhenMade)
{
    VkFontMgr fonts;
    fonts.SetScreenDpi(120);
    std::istringstream script(" MSFont8 MS_Sans_Serif 8 L\n"
                              " 255 255 255 rest ignored\n"
                              " MSFont10W MS_Sans_Serif 10 CR\n"
                              " 0 0 0\n"
                              " 700\n"
                              " Bold Arial 12 R\n"
                              " MSFont8 Courier 9 L\n");
    fonts.CreateFont(script);
    fonts.ReadFontColor(script);
    fonts.CreateFont(script);
    fonts.ReadFontColor(script);
    fonts.ReadFontWeight(script);
    fonts.CreateFont(script);
    fonts.CreateFont(script);
    // The second MSFont8 is made and counted too, although a lookup by name gives the first.
    ASSERT_EQ(fonts.Count(), 4u);

    struct Expect {
        const char* name;
        const char* face;
        // Size times 10 times 96 / 120: 8 gives 64, 10 gives 80 and 12 gives 96.
        int tenths;
        int32_t weight;
        char align0;
        // Reads as a zero character when the script gives one alignment letter.
        char align1;
        FontColor color;
    } expected[] = {
        {"MSFont8", "MS Sans Serif", 64, 0, 'L', '\0', {0, 0, 0}},
        {"MSFont10W", "MS Sans Serif", 80, 0, 'C', 'R', {255, 255, 255}},
        {"Bold", "Arial", 96, 700, 'R', '\0', {0, 0, 0}},
    };
    for (const Expect& e : expected) {
        const VkFont* font = fonts.FindByName(e.name);
        ASSERT_NE(font, nullptr) << e.name;
        EXPECT_EQ(font->Face(), e.face) << e.name;
        EXPECT_EQ(font->PointTenths(), e.tenths) << e.name;
        EXPECT_EQ(font->Weight(), e.weight) << e.name;
        EXPECT_EQ(font->Align(0), e.align0) << e.name;
        EXPECT_EQ(font->Align(1), e.align1) << e.name;
        EXPECT_EQ(font->Color(), e.color) << e.name;
    }
    // The first font of a name wins; an unknown name finds nothing.
    EXPECT_EQ(fonts.FindByName("MSFont8")->Face(), "MS Sans Serif");
    // Names are compared with case.
    EXPECT_EQ(fonts.FindByName("msfont8"), nullptr);
    EXPECT_EQ(fonts.FindByName("Missing"), nullptr);
}

TEST(VkFontTest, SizeKeepsItsPixelHeightAtAnyScreenDpi)
{
    struct Case {
        int dpi;
        const char* size;
        // Rounded to the nearest tenth: 10 points at 144 DPI is 66.67, so 67. A DPI of 0 gives the
        // same as 96.
        int tenths;
    } cases[] = {{96, "8", 80}, {120, "8", 64}, {144, "10", 67}, {72, "9", 120}, {0, "8", 80}};
    for (const Case& c : cases) {
        VkFontMgr fonts;
        fonts.SetScreenDpi(c.dpi);
        std::istringstream in(std::string("F Face ") + c.size + " L\n");
        EXPECT_EQ(fonts.CreateFont(in).PointTenths(), c.tenths) << c.dpi;
    }
}

} // namespace
