/*
 * Asks for a new player's name and colour on top of the message dialog. The constructor fills
 * three colour tables, draws a random colour and builds the pictures, the name field and the
 * wheel; the animator shows the last two through sprites. After that, events drive it: a control
 * command rechecks the name and switches OK, and a wheel choice rewrites the colour table that the
 * tint picture is drawn with. The answer is read through Name and WheelPosition.
 */
#include "shell/dialogs/NewPlayerDialog.h"

#include "engine/core/EventManager.h"
#include "engine/core/Random.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/StaticSprite.h"
#include "shell/app/GameApp.h"
#include "shell/controls/ChosenWheel.h"
#include "shell/controls/EditText.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/NewPlayer.h"
#include "shell/sound/GameSoundList.h"

namespace {

constexpr TypeCode kBmpc = MakeTypeCode("BMPC");
constexpr Point kWheelPlace{364, 184};
constexpr int16_t kNameTop = 200;
constexpr int16_t kNameBottom = 233;
constexpr uint8_t kNameTextColour = 94;
constexpr uint8_t kNameSelectionColour = 42;

void LoadTable(int32_t slot, const char* name)
{
    if (PaletteTable* table = GetAppPaletteTable())
        table->LoadPalette(slot, name);
}

} // namespace

NewPlayerDialog::NewPlayerDialog()
    : MessageDialog("SI_1Player.txt", 0, kCaptionText, 40, 0, kNoButton, kLayer)
{
    LoadTable(kPicturePaletteSlot, "UI_New_Player.act");
    LoadTable(kColoursPaletteSlot, "HO_Colors.act");
    LoadTable(kTintPaletteSlot, "UI_PlayerTint.act");
    // Tint copies a colour from the colours table into the tint table, so both must be loaded by
    // now. The same number goes to the wheel below, so figure and wheel agree from the start.
    const auto colour = static_cast<uint8_t>(RandomInRange(0, 8));
    Tint(colour);

    m_tintPicture = std::make_unique<DrawableImage>(kBmpc, "UI_NameTint_Dialog.bmc");
    m_tintPicture->SetPaletteSlot(kTintPaletteSlot);
    // The name field is placed from the tint picture's right edge, 2 pixels clear of it and 145
    // wide: an edge at 200 gives a field from 202 to 347.
    const int16_t right = m_tintPicture->GetBounds().right;
    Application* app = Application::Get();
    m_name = std::make_unique<NoisyEditText>(Rect(right + 2, kNameTop, right + 147, kNameBottom), kNameFieldId, 1,
                                             app ? app->FindFont(kNameFont) : nullptr, kNameLength);
    m_name->SetTextColor(kNameTextColour, 0, kNameSelectionColour, false);
    OwnManager()->Register(m_name.get());
    Animator* animator = GetAnimator();
    if (animator) {
        m_nameSprite = animator->AddControl(m_name.get(), false, kNameLayer);
        m_nameSprite->SetPaletteSlot(1);
    }

    m_picture = std::make_unique<DrawableImage>(kBmpc, "UI_New_Player.bmc");
    m_picture->SetPaletteSlot(kPicturePaletteSlot);
    m_wheel = std::make_unique<ChosenWheel>(kWheelPlace, colour, static_cast<EventHandler*>(this));
    if (animator)
        m_wheelSprite = animator->AddDrawable(m_wheel.get(), false, kWheelLayer);
    // The name is still empty here and cannot be confirmed, so OK stays off until UpdateOkButton
    // turns it on.
    if (StdButton* ok = Button(1))
        ok->Deactivate(false);
    // Presses reach MouseDown, for the wheel.
    EnableClicks();
}

NewPlayerDialog::~NewPlayerDialog()
{
    if (PaletteTable* table = GetAppPaletteTable()) {
        table->ReleasePalette(kPicturePaletteSlot);
        table->ReleasePalette(kTintPaletteSlot);
        table->ReleasePalette(kColoursPaletteSlot);
    }
    // The sprites go while the field and the wheel they show still exist; those two are members
    // and are destroyed after this body.
    if (Animator* animator = GetAnimator()) {
        if (m_wheelSprite)
            animator->RemoveSprite(m_wheelSprite, true);
        if (m_nameSprite)
            animator->RemoveSprite(m_nameSprite, true);
    }
}

void NewPlayerDialog::Tint(int32_t colour)
{
    PaletteTable* table = GetAppPaletteTable();
    Palette* colours = table ? table->GetPalette(kColoursPaletteSlot) : nullptr;
    // A missing table or a colour outside it leaves the tint as it was: with 8 entries, 7 is taken
    // while 8 and -1 do nothing.
    if (!colours || !colours->IsValid() || colour < 0 || static_cast<uint32_t>(colour) >= colours->Count())
        return;
    RecolorPaletteRangeFromEntry(kTintPaletteSlot, 0, 255, kTintEntry, colours->Entries()[colour]);
}

void NewPlayerDialog::UpdateOkButton()
{
    StdButton* ok = Button(1);
    if (!ok)
        return;
    const bool valid = NewPlayer::IsConfirmableName(Name().CStr());
    // The button is touched only when its state has to change, so typing more letters of a valid
    // name leaves it alone.
    if (valid && !ok->IsActive())
        ok->Activate();
    else if (!valid && ok->IsActive())
        ok->Deactivate(true);
}

bool NewPlayerDialog::HandleEvent(const EventMessage& message)
{
    if (message.type == kMsgControlCommand) {
        UpdateOkButton();
        return MessageDialog::HandleEvent(message);
    }
    if (message.type == kMsgColorWheelChoice) {
        if (GameApp* app = GameApp::Get())
            if (GameSoundList* sounds = app->GetAppSounds())
                sounds->PlayById(kWheelSound, -1, -1);
        // param2 is the wheel's position, used directly as an index into the colours table. Only
        // the tint table changes here, so the dialog's area is invalidated to show it.
        Tint(static_cast<int32_t>(message.param2));
        if (Animator* animator = GetAnimator())
            animator->Invalidate(GetBounds(), Animator::kAnimatorOnly);
        return true;
    }
    return MessageDialog::HandleEvent(message);
}

bool NewPlayerDialog::MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount)
{
    // HitTest in the header accepts all points, so presses beside the wheel arrive here too and
    // are reported as not handled.
    if (m_wheel && static_cast<EventHandler*>(m_wheel.get())->HitTest(point))
        return m_wheel->MouseDown(point, button, modifiers, clickCount);
    return false;
}

void NewPlayerDialog::Show(bool all)
{
    if (m_name)
        m_name->SetText("", false);
    MessageDialog::Show(all);
}

void NewPlayerDialog::DrawBackground(const DrawTarget& target, const Rect& clip)
{
    MessageDialog::DrawBackground(target, clip);
    if (m_picture)
        m_picture->DrawClipped(target, &clip, false);
    if (m_tintPicture)
        m_tintPicture->DrawClipped(target, &clip, false);
}

String NewPlayerDialog::Name() const
{
    String name;
    if (m_name)
        m_name->GetText(name);
    return name;
}

uint8_t NewPlayerDialog::WheelPosition() const
{
    // Without a wheel the result is 0, which a caller cannot tell from a wheel at position 0.
    return m_wheel ? static_cast<uint8_t>(m_wheel->GetIndex()) : 0;
}
