/*
 * Checks the message dialog: which buttons it makes from three label numbers, where they stand,
 * which keys press them, where the question goes and what happens to the control scene meanwhile.
 * The fixture supplies layouts, button animations and a string list, and gives the application a
 * stub scene that records what is asked of it. Most tests run the dialog modally with a script
 * that clicks, presses a key or stops the application, and then compare the answer.
 */
#include "support/DialogWorld.h"

#include "engine/core/DeferredDelete.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/StringList.h"
#include "engine/core/Tokenizer.h"
#include "shell/controls/Caption.h"
#include "shell/controls/ItemContainer.h"
#include "shell/controls/ItemCreator.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/dialogs/PanelHost.h"
#include "shell/scenes/PimScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string StringListBlock(const std::string& source)
{
    std::vector<uint8_t> block;
    CompileStringListBlock(source.data(), static_cast<uint32_t>(source.size()), block);
    // Built from the range and not from a C string, since the compiled block is binary and may
    // hold zero bytes.
    return std::string(block.begin(), block.end());
}

// A caption without a font, enough to carry a text.
Drawable* MakeCaption(uint32_t, const Rect* rect, Tokenizer&)
{
    // Nothing is read from the tokenizer, so a caption in the layouts below ends with its
    // rectangle. The new object belongs to the caller.
    return new Caption("", nullptr, *rect, 1, 9, 0);
}

// The control scene with a panel and a back button that only remember whether they
// show.
class ControlStub : public PimScene, public PanelHost {
public:
    ControlStub() : PimScene(kSceneControl, 31000, false, false) {}
    bool IsPanelShown() const override { return panel; }
    void SetPanelShown(bool shown) override { panel = shown; }
    bool IsBackButtonShown() const override { return back; }
    void SetBackButtonShown(bool shown) override { back = shown; }
    // Counted and not just remembered, so a test can tell one call per dialog from several.
    void HelpModeOff() override { ++helpOffs; }
    bool panel = true;
    bool back = true;
    int helpOffs = 0;
};

Point Centre(StdButton* button)
{
    const Rect& r = button->GetBounds();
    // Halves the sum of opposite edges: left 433 and right 453, say, give 443, the form in which
    // the button table states its places.
    return Point(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
}

class MessageDialogTest : public DialogWorld {
protected:
    std::vector<Entry> Archive() const override
    {
        // The layouts hold no buttons. The message dialog makes them itself, which is why these
        // two animations are supplied under fixed names.
        return {{"ANMC", "UI_GenericButton.amc", ButtonAnimation()},
                {"ANMC", "UI_GenericCancelBtn.amc", ButtonAnimation()},
                {"ITM#", "SingleCaption.txt", "{100, 80, 540, 380},"},
                {"ITM#", "TwoCaptions.txt",
                 "{100, 80, 540, 380}, 3, \"Caption\", {30, 36, 410, 60},"
                 "4, \"Caption\", {30, 76, 410, 100},"},
                {"STR#", "Pimsy.str", StringListBlock("\"Zero\", \"Really quit?\"")}};
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DialogWorld::SetUp());
        RegisterItemCreator("Caption", MakeCaption, false);
        GetAppServices().strings = &strings;
        auto stub = std::make_unique<ControlStub>();
        // The application owns the stub from here on; this plain pointer is for the tests and is
        // good only until TearDown resets the application.
        control = stub.get();
        app->SetControlScene(DeferredPtr<PimScene>(stub.release()));
    }
    void TearDown() override
    {
        app.reset();
        GetAppServices().strings = nullptr;
        UnregisterItemCreator("Caption", MakeCaption);
        DialogWorld::TearDown();
    }

    ControlStub* control = nullptr;
    StringList strings{"Pimsy.str"};
};

struct PlacedButton {
    int32_t answer;   // the button slot: 1 OK, 2 Cancel, 3 third
    int16_t centreX;  // its place
    // Zero stands for a button without a key, as with the third one.
    int16_t key;
};

struct ButtonCase {
    const char* name;
    // Label numbers for slots 1 to 3; -1 means that the slot gets no button.
    int32_t texts[3];
    std::vector<PlacedButton> buttons;
};

// The label numbers decide more than the wording. With 137 and 136 Cancel stands at 443 and OK at
// 202, while 40 and 41 give the reverse. A lone button labelled 40 answers as slot 1, but one with
// label 0 answers as slot 2 and takes Escape.
const ButtonCase kButtonCases[] = {
    {"YesNoQuestion", {137, 136, -1}, {{2, 443, kKeyEscape}, {1, 202, kKeyEnter}}},
    {"OkAndCancel", {40, 41, -1}, {{1, 443, kKeyEnter}, {2, 202, kKeyEscape}}},
    {"LoneOk", {40, -1, -1}, {{1, 443, kKeyEnter}}},
    {"LoneButtonWithoutLabel", {0, -1, -1}, {{2, 443, kKeyEscape}}},
    {"ThreeChoices", {191, 192, 193}, {{1, 443, kKeyEnter}, {2, 202, kKeyEscape}, {3, 325, 0}}},
};

class ButtonTable : public MessageDialogTest, public testing::WithParamInterface<ButtonCase> {};

// Each button stands in its place, answers by its slot and, clicked, ends the dialog
// with that answer.
TEST_P(ButtonTable, PlacesAndAnswers)
{
    const ButtonCase& c = GetParam();
    for (const PlacedButton& placed : c.buttons) {
        SCOPED_TRACE(placed.answer);
        // A click ends the dialog, so each button of a case is tried on a fresh one.
        MessageDialog dialog("SingleCaption.txt", 32000, 0, c.texts[0], c.texts[1], c.texts[2], 16000);
        int count = 0;
        for (int32_t i = 1; i <= 3; ++i)
            count += dialog.Button(i) != nullptr;
        EXPECT_EQ(count, static_cast<int>(c.buttons.size()));
        StdButton* button = dialog.Button(placed.answer);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Centre(button), Point(placed.centreX, 342));
        EXPECT_EQ(button->GetActivationKey(), placed.key);
        // Slots 1, 2 and 3 answer 40, 41 and 42, and RunModal returns the same number after the
        // click.
        EXPECT_EQ(button->Command().type, placed.answer + 39);
        EXPECT_EQ(button->Command().param1, 32000);
        EXPECT_TRUE(dialog.OwnManager()->IsRegistered(button));
        app->steps = 0;
        app->script = [&](int step) {
            if (step == 1) {
                GetAppEventManager()->MouseDown(Point(placed.centreX, 342), 1, 0);
                GetAppEventManager()->MouseUp(Point(placed.centreX, 342), 1);
            }
        };
        EXPECT_EQ(dialog.RunModal(), placed.answer + 39);
        // The button was registered before the run; by the time RunModal returns it has been taken
        // out of the dialog's manager.
        EXPECT_FALSE(dialog.OwnManager()->IsRegistered(button));
    }
}

// Test names may hold only letters, digits and underscores, so the case names in the table are
// written without spaces.
INSTANTIATE_TEST_SUITE_P(Buttons, ButtonTable, testing::ValuesIn(kButtonCases),
                         [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(MessageDialogTest, ReturnAnswersOk)
{
    MessageDialog dialog("SingleCaption.txt", 32760, 124, 137, 136, -1, 16000);
    app->script = [&](int step) {
        if (step == 1)
            GetAppEventManager()->KeyDown(kKeyReturn, 0);
    };
    EXPECT_EQ(dialog.RunModal(), Dialog::kResultOk);
}

TEST_F(MessageDialogTest, EscapeAnswersCancel)
{
    MessageDialog dialog("SingleCaption.txt", 32760, 0, 137, 136, -1, 16000);
    app->script = [&](int step) {
        if (step == 1)
            GetAppEventManager()->KeyDown(kKeyEscape, 0);
    };
    EXPECT_EQ(dialog.RunModal(), Dialog::kResultCancel);
}

// The first caption takes the question; every caption takes colour table 1, the rest of
// the dialog table 6.
TEST_F(MessageDialogTest, TheFirstCaptionTakesTheQuestion)
{
    // Question 1 is the second entry of the string list, as entries count from 0.
    MessageDialog dialog("TwoCaptions.txt", 32000, 1, 137, 136, -1, 16000);
    auto* first = dynamic_cast<Caption*>(dialog.FindItem(3));
    auto* second = dynamic_cast<Caption*>(dialog.FindItem(4));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first->Text().CStr(), "Really quit?");
    EXPECT_STREQ(second->Text().CStr(), "");
    EXPECT_EQ(first->PaletteSlot(), 1);
    EXPECT_EQ(second->PaletteSlot(), 1);
    EXPECT_EQ(dialog.PaletteSlot(), 6);

    // Question 0 means no question: the caption stays empty and does not show entry 0, "Zero".
    MessageDialog silent("TwoCaptions.txt", 32000, 0, 40, -1, -1, 16000);
    EXPECT_STREQ(dynamic_cast<Caption*>(silent.FindItem(3))->Text().CStr(), "");
}

TEST_F(MessageDialogTest, StoppingTheApplicationAnswersCancel)
{
    MessageDialog dialog("SingleCaption.txt", 32760, 124, 137, 136, -1, 16000);
    // Stops in the very first step, before any button or key could answer.
    app->script = [&](int) { app->SetRunning(false); };
    EXPECT_EQ(dialog.RunModal(), Dialog::kResultCancel);
    EXPECT_EQ(GetAppEventManager(), &appEvents);
}

// The panel and the back button hide while the dialog runs and come back only when they
// were showing before.
TEST_F(MessageDialogTest, PanelAndBackButtonComeBackOnlyWhenTheyWereShowing)
{
    for (bool panelBefore : {true, false}) {
        SCOPED_TRACE(panelBefore);
        control->panel = panelBefore;
        control->back = true;
        MessageDialog dialog("SingleCaption.txt", 32000, 0, 40, -1, -1, 16000);
        // Both start as true, so the checks below fail if the script never ran.
        bool panelDuring = true, backDuring = true;
        app->script = [&](int) {
            panelDuring = control->panel;
            backDuring = control->back;
            app->SetRunning(false);
        };
        dialog.RunModal();
        // The script stopped the application to end the loop; it must run again before the next
        // pass opens its dialog.
        app->SetRunning(true);
        EXPECT_FALSE(panelDuring);
        EXPECT_FALSE(backDuring);
        EXPECT_EQ(control->panel, panelBefore);
        EXPECT_TRUE(control->back);
    }
    // Help mode is switched off once per dialog, and the loop ran two.
    EXPECT_EQ(control->helpOffs, 2);
}

} // namespace
