/*
 * Builds controls from lines of layout text and checks what comes out. The fixture supplies a
 * small archive of pictures, a font with number 3 and an event manager; Make then runs one line
 * through a tokenizer into a creator function. The tests compare bounds and event registration,
 * expect null for lines that cannot be used, and read back what an edit field took from its line.
 * Items have to be built after SetUp has published the event manager, because the controls are
 * expected to be registered with it.
 */
#include "engine/media/fonts/TinyFont.h"
#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Tokenizer.h"
#include "engine/media/graphics/ImageWriter.h"
#include "shell/app/Application.h"
#include "shell/controls/Caption.h"
#include "shell/controls/EditText.h"
#include "shell/controls/RadioButton.h"
#include "shell/controls/Slider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Creator = Drawable* (*)(uint32_t, const Rect*, Tokenizer&);

// Frame f is a solid square of the value 10 + f, so two frames give squares of 10 and 11. The
// encoded bytes travel in a std::string built from a range, which keeps zero bytes that a C string
// would end at.
std::string Animation(int frames, uint32_t size)
{
    std::vector<AnimationFrame> list;
    for (int f = 0; f < frames; ++f) {
        AnimationFrame frame;
        frame.picture = IndexedPicture{size, size, std::vector<uint8_t>(size * size, static_cast<uint8_t>(10 + f))};
        frame.layout = {2, 1, 0, 0, static_cast<int16_t>(size), static_cast<int16_t>(size), 0};
        list.push_back(frame);
    }
    std::vector<uint8_t> bytes = WriteAnimation(list, 0, 0);
    return std::string(bytes.begin(), bytes.end());
}

// The creators of the controls' layouts, with the tiny font as font 3 of the
// application.
class ItemCreatorsTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        // A fatal assertion leaves just the function it stands in. The wrapper makes a failure in
        // the base SetUp end this one too, before the archive is used.
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        IndexedPicture track{100, 8, std::vector<uint8_t>(800, 3)};
        PictureLayout layout;
        layout.drawFlags = 1;
        ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "radio.amc", Animation(8, 6)},
                                            {"ANMC", "check.amc", Animation(2, 6)},
                                            {"ANMC", "thumb.amc", Animation(2, 4)},
                                            {"BMPC", "track.bmc", Text(WritePicture(track, layout))}}));
        std::vector<uint8_t> data;
        tinyfont::Build(data);
        auto font = std::make_unique<Font>(3, "tiny");
        ASSERT_EQ(font->Load(data.data(), kFontHeaderSize, data.data(), data.size()), kNoError);
        // The font is given up only after its load has succeeded; until then the unique_ptr frees
        // it on an early return.
        app.AddFont(font.release());
        GetAppServices().events = &events;
    }
    void TearDown() override
    {
        GetAppServices().events = nullptr;
        ImageArchiveTest::TearDown();
    }
    // The creator gets the id 7 and the address of this call's own copy of the rectangle, so the
    // caller's table stays unchanged. The raw pointer it returns is owned by the result, and a
    // null one simply gives an empty unique_ptr.
    std::unique_ptr<Drawable> Make(Creator creator, const std::string& text, Rect rect)
    {
        Tokenizer tokenizer(text.c_str(), static_cast<uint32_t>(text.size()));
        return std::unique_ptr<Drawable>(creator(7, &rect, tokenizer));
    }

    Application app;
    EventManager events{0};
};

TEST_F(ItemCreatorsTest, EachCreatorReadsItsLineAndRegistersControls)
{
    struct Case {
        const char* name;
        Creator creator;
        std::string line;
        Rect rect;
        Rect bounds;
        bool control;
    };
    // An empty rectangle leaves the size to the content. Text here takes 4 pixels a character and
    // is 7 high: "abc" at (10, 10) ends at (22, 17). A button adds its picture of 6 and a gap of
    // 2, so "Go" gives 6 + 2 + 8 = 16. The slider takes the 100 x 8 of its track, and the noisy
    // field keeps the 60 x 12 it was given.
    const Case cases[] = {
        {"Caption", CreateCaptionItem, "\"abc\", 3, 1, 200", Rect(10, 10, 0, 0), Rect(10, 10, 22, 17), false},
        {"EditText", CreateEditTextItem, "\"hi\", 2, 3, 12", Rect(0, 0, 0, 0), Rect(0, 0, 100, 9), true},
        {"NoisyEditText", CreateNoisyEditTextItem, "\"Ann\", 1, 3, 99", Rect(0, 0, 60, 12), Rect(0, 0, 60, 12),
         true},
        {"Radio", CreateRadioItem, "'ANMC', \"radio.amc\", \"One\", 3, 1, 200", Rect(5, 5, 0, 0),
         Rect(5, 5, 5 + 6 + 2 + 12, 12), true},
        {"CheckBox", CreateCheckBoxItem, "\"check.amc\", \"Go\", 3, 0, 200", Rect(0, 0, 0, 0),
         Rect(0, 0, 6 + 2 + 8, 7), true},
        {"SliderHilite", CreateSliderHiliteItem, "0, 100, 50, \"pal.act\", \"thumb.amc\", \"track.bmc\", \"track.bmc\"",
         Rect(20, 20, 0, 0), Rect(20, 20, 120, 28), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Drawable> item = Make(c.creator, c.line, c.rect);
        // Fatal, because the checks below dereference the item.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetBounds(), c.bounds);
        auto* control = dynamic_cast<ControlBase*>(item.get());
        EXPECT_EQ(control != nullptr, c.control);
        if (control) {
            EXPECT_TRUE(events.IsRegistered(control));
            EXPECT_EQ(control->Id(), 7);
        }
    }
}

TEST_F(ItemCreatorsTest, AMissingFontOrAShortLineBuildsNothing)
{
    // Font 9 was not added to the application, which rules out the first three lines; the last two
    // end before their values are complete.
    const std::pair<Creator, std::string> cases[] = {
        {CreateCaptionItem, "\"abc\", 9, 1, 200"},
        {CreateEditTextItem, "\"hi\", 2, 9, 12"},
        {CreateRadioItem, "'ANMC', \"radio.amc\", \"One\", 9, 1, 200"},
        {CreateCheckBoxItem, "\"check.amc\", \"Go\", 3"},
        {CreateSliderHiliteItem, "0, 100"},
    };
    for (const auto& [creator, line] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Make(creator, line, Rect()), nullptr);
    }
    // A creator that gives up must not leave a half-built control registered, as the event manager
    // would then hold a dangling handler.
    EXPECT_TRUE(events.Handlers().empty());
}

TEST_F(ItemCreatorsTest, EditFieldsKeepTheirTextAndMaximum)
{
    std::unique_ptr<Drawable> field = Make(CreateEditTextItem, "\"hello\", 2, 3, 12", Rect(0, 0, 40, 0));
    auto* edit = static_cast<EditText*>(field.get());
    EXPECT_STREQ(edit->Text().CStr(), "hello");
    EXPECT_EQ(edit->MaxLength(), 12u);
    EXPECT_EQ(edit->FocusOrder(), 2);
    std::unique_ptr<Drawable> noisy = Make(CreateNoisyEditTextItem, "\"Ann\", 1, 3, 5", Rect(0, 0, 40, 0));
    // The noisy field has the maximum 128 although its line ends in 5, while the plain field above
    // takes the 12 from its line.
    EXPECT_EQ(static_cast<EditText*>(noisy.get())->MaxLength(), 128u);
}

} // namespace
