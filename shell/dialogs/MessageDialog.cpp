/*
 * Puts a question or notice on the control scene, drawn through the scene's animator when there is
 * one. The constructor wraps the dialog in a sprite, fills the caption and makes up to three
 * buttons, each with a sprite of its own. m_buttons and m_buttonSprites run in parallel and are
 * indexed by the answer, 1 to 3, so slot 0 stays null. Show suspends the current scene before the
 * dialog takes the input, and Hide resumes it after the input has gone back. An answer passes
 * through HandleEvent to the Dialog part, which ends the modal loop.
 */
#include "shell/dialogs/MessageDialog.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/String.h"
#include "engine/core/StringList.h"
#include "engine/core/TypeCode.h"
#include "engine/media/MediaServices.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/StaticSprite.h"
#include "shell/app/GameApp.h"
#include "shell/controls/Caption.h"
#include "shell/controls/ItemContainer.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/PanelHost.h"
#include "shell/scenes/PimScene.h"
#include "shell/sound/GameSoundList.h"

namespace {

constexpr TypeCode kBmpc = MakeTypeCode("BMPC");
constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr int16_t kRolloverSound = 1502;

// How a generic button looks and answers, by its caption text id.
struct ButtonStyle {
    int32_t index;  // the answer's index; 0 keeps the index it was made with
    int16_t key;    // -1: the key passed in
    // LoadButtonPalette fills this slot and the button draws with it. Buttons with the same slot
    // share its colours, and the last one made decides them.
    int32_t paletteSlot;
    const char* paletteName;
    bool tint;
    ColorEntry tintColour;
    int16_t clickSound;
    int32_t fontId;  // -1: no label
    const char* animation;
};

// Text 137 gives answer 2 and Escape wherever the button stands. A text without a case of its own,
// say 500, gives index 0 and key -1, so MakeButton keeps the index and key it was called with.
ButtonStyle StyleOf(int32_t textId)
{
    switch (textId) {
    case 40:
    case 136:
        // A green dark enough for the white label to read at 4.5 : 1.
        return {1, kKeyEnter, 32, "UI_GenericButton.act", true, {0, 100, 32, 0}, 1505, 46, "UI_GenericButton.amc"};
    case 137:
        // A red dark enough for the white label to read at 4.5 : 1.
        return {2, kKeyEscape, 33, "UI_GenericButton.act", true, {140, 24, 0, 0}, 1507, 46, "UI_GenericButton.amc"};
    case 41:
        return {2, kKeyEscape, 33, "UI_GenericButton.act", false, {}, 1506, 46, "UI_GenericButton.amc"};
    case 0:
        return {2, kKeyEscape, 33, "UI_GenericCancelBtn.act", false, {}, 1506, -1, "UI_GenericCancelBtn.amc"};
    // Differs from the default only in the font, 45 instead of 46.
    case 191:
    case 192:
    case 193:
        return {0, -1, 34, "UI_GenericButton.act", true, {30, 255, 150, 0}, 1501, 45, "UI_GenericButton.amc"};
    default:
        return {0, -1, 34, "UI_GenericButton.act", true, {30, 255, 150, 0}, 1501, 46, "UI_GenericButton.amc"};
    }
}

void LoadButtonPalette(const ButtonStyle& style)
{
    Display* display = GetAppDisplay();
    PaletteTable* table = display ? display->GetPaletteTable() : nullptr;
    if (!table)
        return;
    table->ReleasePalette(style.paletteSlot);
    // The tint rewrites colours of the palette just loaded, so a failed load skips it.
    if (table->LoadPalette(style.paletteSlot, style.paletteName) && style.tint)
        RecolorPaletteRangeFromEntry(style.paletteSlot, 4, 249, 4, style.tintColour);
}

} // namespace

MessageDialog::MessageDialog(const char* layoutName, int32_t dialogId, int32_t captionId, int32_t text1,
                             int32_t text2, int32_t text3, int32_t layer)
    : Dialog(layoutName, dialogId,
             GameApp::Get() && GameApp::Get()->GetControlScene() ? GameApp::Get()->GetControlScene()->GetAnimator()
                                                                 : nullptr,
             layer),
      m_controlScene(GameApp::Get() ? GameApp::Get()->GetControlScene() : nullptr)
{
    // Taken once, at construction. Show hides and Hide brings back only what was visible at this
    // moment, so a panel that was already off stays off.
    if (PanelHost* host = Host()) {
        m_panelWasShown = host->IsPanelShown();
        m_backWasShown = host->IsBackButtonShown();
    }
    // The sprite only draws the dialog; Show and Hide show and hide both, the dialog
    // first, so the sprite passing them on to its content finds nothing left to do.
    if (Animator* animator = GetAnimator()) {
        const Point corner = GetBounds().TopLeft();
        m_sprite = new StaticSprite(this, false, &corner, static_cast<int16_t>(layer), true);
        m_sprite->Hide(0);
        animator->AddSprite(m_sprite, true);
    }
    SetPaletteSlot(kDialogPaletteSlot);

    bool first = true;
    auto it = Items()->NewIterator();
    for (; it->More(); it->Next()) {
        auto* caption = dynamic_cast<Caption*>(it->ItemAs<ItemEntry>()->Item());
        if (!caption)
            continue;
        // Only the first caption gets the text, while each caption gets the palette slot. A failed
        // lookup leaves the layout's own text, and later captions are still not tried.
        if (first && captionId != 0) {
            String text;
            if (StringList* strings = GetAppStringList(); strings && strings->Get(static_cast<uint16_t>(captionId), text) == kNoError)
                caption->SetText(text);
        }
        first = false;
        caption->SetPaletteSlot(kCaptionPaletteSlot);
    }

    // Only the number of texts picks the board, so the ids must be filled from text1 on. Texts 40,
    // 41 and -1 count as 2 and give the yes/no board with two buttons; text 0 counts as a button
    // too.
    const int count = (text1 != kNoButton) + (text2 != kNoButton) + (text3 != kNoButton);
    const char* frameName = nullptr;
    if (count == 1) {
        frameName = "UI_OK_Dialog.bmc";
        MakeButton(1, text1, kKeyEnter, 1);
    } else if (count == 2) {
        frameName = "UI_YesNo_Dialog.bmc";
        MakeButton(1, text1, kKeyEnter, 1);
        MakeButton(2, text2, kKeyEscape, 2);
    } else if (count == 3) {
        frameName = "UI_YNC_Dialog.bmc";
        MakeButton(1, text1, kKeyEnter, 1);
        MakeButton(2, text2, kKeyEscape, 2);
        MakeButton(3, text3, 0, 3);
    }
    if (frameName)
        m_frame = std::make_unique<DrawableImage>(kBmpc, frameName);
    m_background = std::make_unique<DrawableImage>(kBmpc, "UI_Base_Dialog_BG.bmc");
    EnableKeys();
    if (GameApp* app = GameApp::Get())
        if (GameSoundList* sounds = app->GetAppSounds())
            sounds->PlayById(kOpenSound, -1, -1);
}

MessageDialog::~MessageDialog()
{
    Animator* animator = GetAnimator();
    if (animator && m_sprite)
        animator->RemoveSprite(m_sprite, true);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // A button that has a sprite goes with it; deleting it here as well would free it twice.
        // Only buttons made without an animator are deleted directly.
        if (animator && m_buttonSprites[i])
            animator->RemoveSprite(m_buttonSprites[i], true);
        else
            delete m_buttons[i];
    }
}

PanelHost* MessageDialog::Host()
{
    // Null without a game, without a control scene, or when that scene is no PanelHost, so callers
    // test the result.
    GameApp* app = GameApp::Get();
    return app ? dynamic_cast<PanelHost*>(app->GetControlScene()) : nullptr;
}

// A single button of text 0 is a cancel button without label standing in the first
// place.
void MessageDialog::MakeButton(int32_t index, int32_t textId, int16_t key, int32_t place)
{
    const ButtonStyle style = StyleOf(textId);
    // The style's answer and key win over the arguments, but the place does not change. Text 137
    // made with index 1 answers 2 on Escape and still stands at place 1.
    const int32_t answer = style.index != 0 ? style.index : index;
    const int16_t activationKey = style.key != -1 ? style.key : key;
    LoadButtonPalette(style);

    auto* image = new FrameImage(kAnmc, style.animation);
    const Rect bounds = image->GetBounds();
    // Centres the picture on its place: one 100 wide and 40 high at place 2 gets left 202 - 50 =
    // 152 and top 342 - 20 = 322. It must be moved before the button is built, because StdButton
    // takes its bounds from the picture and its SetBounds does nothing.
    image->MoveTo(static_cast<int16_t>(kPlaceX[place] - bounds.Width() / 2),
                  static_cast<int16_t>(kButtonCentreY - bounds.Height() / 2));
    Application* app = Application::Get();
    Font* font = style.fontId >= 0 && app ? app->FindFont(style.fontId) : nullptr;
    String label;
    if (font && GetAppStringList())
        GetAppStringList()->Get(static_cast<uint16_t>(textId), label);
    auto* button = font ? new StdButton(answer, nullptr, activationKey, image, label.CStr(), font, true)
                        : new StdButton(answer, nullptr, activationKey, image, true);
    // Answers 1, 2 and 3 become the messages 40, 41 and 42, and the dialog's id lets
    // Dialog::HandleEvent accept them.
    button->Command() = EventMessage(answer + 39, DialogId());
    if (GameApp* game = GameApp::Get())
        button->SetSounds(game->GetAppSounds(), 0, 0, style.clickSound, kRolloverSound);
    button->SetPaletteSlot(style.paletteSlot);
    // Registered by hand, since the constructor of Dialog has already put the application's
    // manager back as the current one.
    OwnManager()->Register(button);
    Animator* animator = GetAnimator();
    // Two texts of the same answer: the later button takes the slot.
    if (animator && m_buttonSprites[answer])
        animator->RemoveSprite(m_buttonSprites[answer], true);
    else
        delete m_buttons[answer];
    m_buttons[answer] = button;
    m_buttonSprites[answer] = nullptr;
    if (animator) {
        m_buttonSprites[answer] = animator->AddControl(button, true, static_cast<int16_t>(Layer() + 1));
        m_buttonSprites[answer]->Hide(0);
    }
    // Hidden with the dialog until it shows.
    button->Hide(1);
}

bool MessageDialog::HandleEvent(const EventMessage& message)
{
    if (message.type >= kResultOk && message.type <= kResultThird) {
        // The buttons only leave the manager here; the pointers stay, because Hide and the
        // destructor still use them.
        for (StdButton* button : m_buttons)
            if (button)
                OwnManager()->Unregister(button);
    }
    return Dialog::HandleEvent(message);
}

bool MessageDialog::KeyDown(int16_t key, uint16_t modifiers)
{
    // Enter goes through the dialog's manager to reach the button that has it as activation key.
    // As it differs from Return, the nested call does not enter this branch again.
    if (key == kKeyReturn)
        OwnManager()->KeyDown(kKeyEnter, modifiers);
    return false;
}

void MessageDialog::DrawBackground(const DrawTarget& target, const Rect& clip)
{
    if (m_background)
        m_background->DrawClipped(target, &clip, false);
    if (m_frame)
        m_frame->DrawClipped(target, &clip, false);
}

void MessageDialog::Show(bool all)
{
    // A second pass would record the cursor this method has just switched on as visible before,
    // and Hide would then leave it on.
    if (IsShown())
        return;
    Application* app = Application::Get();
    m_cursorWasShown = app && app->IsCursorVisible();
    if (app && !m_cursorWasShown)
        app->ShowCursor();
    PimScene::HideCaptionBox();
    PanelHost* host = Host();
    if (host)
        host->HelpModeOff();
    GameApp* game = GameApp::Get();
    if (PimScene* scene = game ? game->GetCurrentScene() : nullptr)
        scene->Suspend();
    Dialog::Show(all);
    if (m_sprite)
        m_sprite->Show(true);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // Sprite and button were hidden separately in MakeButton, so both have to be shown.
        if (m_buttonSprites[i])
            m_buttonSprites[i]->Show(true);
        if (m_buttons[i])
            m_buttons[i]->Show(true);
    }
    if (host) {
        if (m_panelWasShown)
            host->SetPanelShown(false);
        if (m_backWasShown)
            host->SetBackButtonShown(false);
    }
    if (app)
        app->DrawFrameNow();
}

void MessageDialog::Hide(uint8_t all)
{
    if (!IsShown())
        return;
    Application* app = Application::Get();
    if (app && !m_cursorWasShown)
        app->HideCursor();
    // Hidden first, so that the sprite hiding its content finds nothing more to do.
    Dialog::Hide(all);
    if (m_sprite)
        m_sprite->Hide(0);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i])
            m_buttons[i]->Hide(1);
        if (m_buttonSprites[i])
            m_buttonSprites[i]->Hide(0);
    }
    if (PanelHost* host = Host()) {
        if (m_panelWasShown)
            host->SetPanelShown(true);
        if (m_backWasShown)
            host->SetBackButtonShown(true);
    }
    PimScene::ShowCaptionBox();
    GameApp* game = GameApp::Get();
    // Asked for anew rather than kept from Show, so the scene resumed is the one current now.
    if (PimScene* scene = game ? game->GetCurrentScene() : nullptr)
        scene->Resume();
}
