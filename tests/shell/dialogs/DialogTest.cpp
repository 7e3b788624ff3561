/*
 * Checks that a dialog builds its buttons from a layout, keeps them in an event manager of its own
 * and runs a modal loop that ends with a result. The fixture supplies the layout and the button
 * animation as archive entries and registers the creator the layout names. During RunModal the
 * application calls the test's script with the number of each frame step, and the script clicks or
 * stops the application. The tests then compare the result, the step count and the manager that is
 * current afterwards.
 */
#include "support/DialogWorld.h"

#include "shell/controls/ItemContainer.h"
#include "shell/controls/ItemCreator.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/Dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// OK at (110, 90), Cancel at (150, 90), a third button (id 3) at (190, 90).
const char kLayout[] = "{100, 80, 540, 380},\n"
                       "1, \"StdButton\", {10, 10, 30, 30}, 'ANMC', \"button.amc\", -1,\n"
                       "2, \"StdButton\", {50, 10, 70, 30}, 'ANMC', \"button.amc\", -1,\n"
                       "3, \"StdButton\", {90, 10, 110, 30}, 'ANMC', \"button.amc\", -1,\n";

// Hears what the dialog's handlers hear.
class Listener : public EventHandler {
public:
    Listener() : EventHandler(false, false, false, 0, 100) {}
    bool HandleEvent(const EventMessage& message) override
    {
        // Records the type and reports the message as not handled, so listening does not claim it.
        types.push_back(message.type);
        return false;
    }
    std::vector<int32_t> types;
};

class RefusingDialog : public Dialog {
public:
    using Dialog::Dialog;
    // Refuses OK only; the test below still leaves this dialog by its third button.
    bool CanAccept() override { return false; }
};

class DialogTest : public DialogWorld {
protected:
    std::vector<Entry> Archive() const override
    {
        return {{"ANMC", "button.amc", ButtonAnimation()}, {"ITM#", "Buttons.txt", kLayout}};
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DialogWorld::SetUp());
        // The creator must be known before a test constructs a dialog, since the layout names
        // "StdButton" for each of its items.
        RegisterItemCreator("StdButton", CreateStdButtonItem, true);
    }
    void TearDown() override
    {
        // The application goes first, while the creator and what the base set up are still there.
        app.reset();
        UnregisterItemCreator("StdButton", CreateStdButtonItem);
        DialogWorld::TearDown();
    }
};

TEST_F(DialogTest, ControlsRegisterWithTheDialogsOwnManager)
{
    Dialog dialog("Buttons.txt", 77, nullptr, 16000);
    EXPECT_EQ(GetAppEventManager(), &appEvents);
    // The first rectangle of the layout gives the bounds; item rectangles count from its corner,
    // so OK at (10, 10) stands at (110, 90).
    EXPECT_EQ(dialog.GetBounds(), Rect(100, 80, 540, 380));
    auto* ok = dynamic_cast<StdButton*>(dialog.FindItem(1));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(dialog.OwnManager()->IsRegistered(ok));
    EXPECT_FALSE(appEvents.IsRegistered(ok));
    EXPECT_TRUE(dialog.OwnManager()->IsRegistered(&dialog));
    EXPECT_EQ(ok->Command().type, Dialog::kResultOk);
    // The dialog's id travels in the command, which is how the dialog knows its own buttons'
    // messages.
    EXPECT_EQ(ok->Command().param1, 77);
    EXPECT_EQ(static_cast<StdButton*>(dialog.FindItem(2))->Command().type, Dialog::kResultCancel);
    EXPECT_EQ(ok->HideCount(), 1);
    EXPECT_FALSE(dialog.IsShown());
}

// Which button a click in the first frame step presses, and what the dialog answers.
TEST_F(DialogTest, ButtonsEndTheModalLoop)
{
    struct Case {
        const char* name;
        Point click;
        int32_t result;
    };
    const Case cases[] = {
        {"OK", {115, 95}, Dialog::kResultOk},
        {"Cancel", {155, 95}, Dialog::kResultCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog dialog("Buttons.txt", 5, nullptr, 16000);
        EventManager* during = nullptr;
        // One application serves both cases, so the step count starts again for each.
        app->steps = 0;
        app->script = [&](int step) {
            during = GetAppEventManager();
            if (step == 2)
                Click(c.click);
        };
        EXPECT_EQ(dialog.RunModal(), c.result);
        // The click comes in step 2 and no third step follows, so the answer ends the loop at
        // once.
        EXPECT_EQ(app->steps, 2);
        EXPECT_EQ(during, dialog.OwnManager());
        EXPECT_EQ(GetAppEventManager(), &appEvents);
        EXPECT_FALSE(dialog.IsShown());
    }
}

TEST_F(DialogTest, ThirdButtonAndRefusedAcceptance)
{
    RefusingDialog dialog("Buttons.txt", 9, nullptr, 16000);
    // The third button is given its command here. Its second value must be the dialog's id 9,
    // because a message with another id is not handled.
    static_cast<StdButton*>(dialog.FindItem(3))->Command() = EventMessage(Dialog::kResultThird, 9);
    app->script = [&](int step) {
        if (step == 1)
            Click({115, 95});  // refused: the dialog goes on
        if (step == 2)
            Click({195, 95});
    };
    EXPECT_EQ(dialog.RunModal(), Dialog::kResultThird);
    EXPECT_EQ(app->steps, 2);
}

TEST_F(DialogTest, StoppingTheApplicationAnswersCancelToEveryHandler)
{
    Dialog dialog("Buttons.txt", 5, nullptr, 16000);
    Listener listener;
    dialog.OwnManager()->Register(&listener);
    app->script = [&](int step) {
        if (step == 3)
            app->SetRunning(false);
    };
    EXPECT_EQ(dialog.RunModal(), Dialog::kResultCancel);
    EXPECT_EQ(app->steps, 3);
    // Exactly one Cancel reaches the other handlers of the dialog's manager, although nobody
    // pressed a button.
    EXPECT_EQ(listener.types, std::vector<int32_t>{Dialog::kResultCancel});
    EXPECT_EQ(GetAppEventManager(), &appEvents);
}

TEST_F(DialogTest, AMissingLayoutGivesAnEmptyDialog)
{
    Dialog dialog("Nowhere.txt", 5, nullptr, 16000);
    EXPECT_EQ(dialog.GetBounds(), Rect());
    EXPECT_EQ(dialog.Items()->ItemCount(), 0);
    // This dialog has no button that could end the loop, so the application is stopped beforehand
    // and RunModal answers Cancel.
    app->SetRunning(false);
    EXPECT_EQ(dialog.RunModal(), Dialog::kResultCancel);
}

TEST_F(DialogTest, MessagesForAnotherDialogAreNotHandled)
{
    Dialog dialog("Buttons.txt", 5, nullptr, 16000);
    // The id and the type must both match: first the id is wrong, then the type. The third message
    // fits both and sets the result even outside the modal loop.
    EXPECT_FALSE(dialog.HandleEvent(EventMessage(Dialog::kResultOk, 6)));
    EXPECT_FALSE(dialog.HandleEvent(EventMessage(10, 5)));
    EXPECT_TRUE(dialog.HandleEvent(EventMessage(Dialog::kResultOk, 5)));
    EXPECT_EQ(dialog.Result(), Dialog::kResultOk);
}

} // namespace
