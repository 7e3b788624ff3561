// The Quadrello scene's set-up screen (kind and board choosers, show-moves switch, play
// button), the rims that show whose turn it is, the piece previews, the captured-piece
// icons and Groska's voice.
#include "games/quadrello/HoloBoardScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Random.h"
#include "engine/core/StringList.h"
#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/graphics/Image.h"
#include "engine/media/graphics/StaticSprite.h"
#include "games/quadrello/HoloPieceSprite.h"
#include "games/quadrello/HoloSounds.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/app/GameApp.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/LineList.h"
#include "shell/scenes/Puppet.h"
#include "shell/sound/GameSoundList.h"

namespace {

constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
constexpr TypeCode kPicture = MakeTypeCode("BMPC");
constexpr int16_t kSetupLayer = 3000;
constexpr int16_t kCircleLayer = 1;
constexpr int16_t kGlowLayer = 2;
constexpr int16_t kPreviewLayer = 100;
constexpr int16_t kRimLayer = 1980;
constexpr int16_t kGroskaLayer = 2500;
constexpr int32_t kButtonSlot = 152;
constexpr int32_t kCheckSlot = 151;
constexpr int32_t kRimSlot = 167;
constexpr int32_t kGroskaSlot = 156;
constexpr int16_t kClickSound = 1501;
constexpr int16_t kRolloverSound = 1502;
constexpr int32_t kPlayFont = 12;
constexpr int32_t kPlayText = 111;
constexpr uint32_t kGlowStep = 1;

// Where the previews stand: the centres of the selection circles.
constexpr Point kCircleCentre[3] = {Point(0, 0), Point(75, 225), Point(565, 225)};

// Without a running app this answers true, so the set-up is then built for one player.
bool OnePlayerMode()
{
    GameApp* app = GameApp::Get();
    return !app || app->IsOnePlayer();
}

} // namespace

// Finds a button by the id its command carries in param1. Ids left out in the current mode, such
// as 8502 and 8503 with one player, give nullptr, so callers must check.
StdButton* HoloBoardScene::Button(int32_t id) const
{
    for (const auto& button : m_buttons) {
        if (button->Command().param1 == id)
            return button.get();
    }
    return nullptr;
}

// Rims are counted from 1 here but stored from 0. A number outside 1 to 4, or a rim not built yet,
// counts as not shown.
bool HoloBoardScene::RimShown(int32_t rim) const
{
    OvkSprite* sprite = rim >= 1 && rim <= 4 ? m_rims[rim - 1] : nullptr;
    return sprite && sprite->HideCount() == 0;
}

// Appends to the button, circle, glow and line list vectors without clearing them, so a second
// call would add a second set. The animator must exist by now, since it is used unchecked.
void HoloBoardScene::BuildSetup()
{
    const bool one = OnePlayerMode();
    GameApp* app = GameApp::Get();
    EventManager* events = GetAppEventManager();
    GameSoundList* sounds = app ? app->GetAppSounds() : nullptr;
    struct ButtonSpec {
        int32_t id;
        const char* onePlayer;
        const char* twoPlayers;
        int32_t slot;
    };
    // A null name leaves the button out in that mode: with one player there are no arrows for the
    // second side's kind.
    const ButtonSpec specs[] = {
        {8500, "HO_Single_L_Arrow.amc", "HO_PLYR1_L_Arrow.amc", kButtonSlot},
        {8501, "HO_Single_R_Arrow.amc", "HO_PLYR1_R_Arrow.amc", kButtonSlot},
        {8502, nullptr, "HO_PLYR2_L_Arrow.amc", kButtonSlot},
        {8503, nullptr, "HO_PLYR2_R_Arrow.amc", kButtonSlot},
        {8504, "HO_BoardSel_L_Arrow.amc", "HO_BoardSel_L_Arrow.amc", kButtonSlot},
        {8505, "HO_BoardSel_R_Arrow.amc", "HO_BoardSel_R_Arrow.amc", kButtonSlot},
        {8506, "HO_Check.amc", "HO_Check.amc", kCheckSlot},
        {8507, "HO_PlayButton.amc", "HO_PlayButton.amc", kButtonSlot},
    };
    Font* font = app ? app->FindFont(kPlayFont) : nullptr;
    for (const ButtonSpec& spec : specs) {
        const char* name = one ? spec.onePlayer : spec.twoPlayers;
        if (!name)
            continue;
        std::unique_ptr<StdButton> button;
        if (spec.id == kCmdPlay) {
            String label;
            // Without a string list the label stays empty and the button is still built.
            if (StringList* strings = GetAppStringList())
                strings->Get(static_cast<uint16_t>(kPlayText), label);
            button = std::make_unique<StdButton>(spec.id, AsHandler(), 0, kAnimation, name, label.CStr(), font);
        } else {
            button = std::make_unique<StdButton>(spec.id, AsHandler(), 0, kAnimation, name);
        }
        button->SetPaletteSlot(spec.slot);
        if (sounds && (spec.id == 8506 || spec.id == kCmdPlay))
            button->SetSounds(sounds, 0, 0, kClickSound, kRolloverSound);
        if (events)
            events->Register(button.get());
        // Sprite and button are pushed together so that one index fits both vectors, which
        // ShowSetup relies on. The scene owns the button, the animator the sprite.
        m_buttonSprites.push_back(GetAnimator()->AddControl(button.get(), false, kSetupLayer));
        m_buttons.push_back(std::move(button));
    }
    const char* circles[2] = {one ? "HO_Single_circle.bmc" : "HO_Plyr1_circle.bmc", one ? nullptr : "HO_Plyr2_circle.bmc"};
    const char* glows[2] = {one ? "HO_Single_Glow.bmc" : "HO_PLYR1_Glow.bmc", one ? nullptr : "HO_PLYR2_Glow.bmc"};
    for (int side = 0; side < 2; ++side) {
        if (!circles[side])
            continue;
        auto* circle = new StaticSprite(kPicture, circles[side], nullptr, kCircleLayer, false);
        circle->SetPaletteSlot(kButtonSlot);
        GetAnimator()->AddSprite(circle, true);
        m_circles.push_back(circle);
        auto* glow = new FadingStaticSprite(kPicture, glows[side], nullptr, kGlowLayer, false);
        // Slots 153 and 154, so the two glows do not share a palette slot.
        glow->SetPaletteSlot(153 + side);
        glow->SetLevel(8);
        glow->StartPulse(kGlowStep);
        GetAnimator()->AddSprite(glow, true);
        m_glows.push_back(glow);
    }
    for (int rim = 0; rim < 4; ++rim) {
        char name[32];
        std::snprintf(name, sizeof name, "Ho_rim_%02d.amc", rim + 1);
        auto* sprite = new AnimSprite(kAnimation, name, nullptr, kRimLayer);
        sprite->SetPaletteSlot(kRimSlot);
        // The rims start hidden; ShowRims brings out the pair of the side to move.
        sprite->Hide(1);
        GetAnimator()->AddSprite(sprite, true);
        m_rims[rim] = sprite;
    }
    m_icons[0] = std::make_unique<DrawableImage>(kPicture, "HO_Ogre_Icon.bmc");
    m_icons[1] = std::make_unique<DrawableImage>(kPicture, "HO_Worm_Icon.bmc");
    for (const auto& icon : m_icons) {
        if (Image* image = icon->GetImage()) {
            // The cell takes the larger width and the larger height of the two icons, so either
            // fits. Icons of 30x20 and 24x26 would give a cell of 30x26.
            m_iconCell.x = std::max<int16_t>(m_iconCell.x, static_cast<int16_t>(image->Width()));
            m_iconCell.y = std::max<int16_t>(m_iconCell.y, static_cast<int16_t>(image->Height()));
        }
    }
    // Loaded just to be measured: DrawIcons moves side 1's icons down by this height, which stays
    // 0 when there is no image.
    DrawableImage nameScore(kPicture, "UI_Name_score.bmc");
    if (Image* image = nameScore.GetImage())
        m_nameScoreHeight = static_cast<int16_t>(image->Height());

    // The puppet comes before the lists because each of them is given its raw pointer.
    m_groska = std::make_unique<Puppet>(this, String("Groska.txt"), kGroskaSlot, "Default", kGroskaLayer);
    for (const char* list : {"HO_PlayerTakePiece.txt", "HO_GroskaTakesPiece.txt", "HO_GroskaWinsGame.txt",
                             "HO_PlayerWinsGame.txt", "HO_TimeForADraw.txt", "HO_Welcome.txt"})
        m_lists.emplace_back(list, std::make_unique<LineList>(String(list), m_groska.get()));
}

void HoloBoardScene::ShowSetup(bool shown)
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // The check button 8506 is passed over, so it keeps its state and visibility when the
        // set-up goes away.
        if (m_buttons[i]->Command().param1 == 8506)
            continue;
        EnableControl(m_buttons[i].get(), shown);
        ShowDrawable(m_buttonSprites[i], shown);
    }
    for (StaticSprite* circle : m_circles)
        ShowDrawable(circle, shown);
    for (FadingStaticSprite* glow : m_glows)
        ShowDrawable(glow, shown);
}

// With one player, side 1 lights rims 3 and 4 and side 2 rims 1 and 2. With two players, side 1
// lights rims 2 and 3 and side 2 rims 1 and 4. Another value, such as 0, hides all four.
void HoloBoardScene::ShowRims(int32_t side)
{
    const bool one = OnePlayerMode();
    bool shown[4] = {};
    if (side == 1)
        one ? (shown[2] = shown[3] = true) : (shown[1] = shown[2] = true);
    else if (side == 2)
        one ? (shown[0] = shown[1] = true) : (shown[0] = shown[3] = true);
    for (int rim = 0; rim < 4; ++rim) {
        if (!m_rims[rim])
            continue;
        ShowDrawable(m_rims[rim], shown[rim]);
        // The cast holds because BuildSetup stores AnimSprite objects in m_rims.
        if (shown[rim])
            static_cast<AnimSprite*>(m_rims[rim])->Play(AnimSprite::kPingPong, 0, 3, -1, 1);
    }
}

void HoloBoardScene::RemovePreviews()
{
    for (int side = 1; side <= 2; ++side) {
        // The sprite goes before its image, because it was built on the raw pointer that the reset
        // below frees.
        if (m_previews[side] && GetAnimator())
            GetAnimator()->RemoveSprite(m_previews[side], true);
        m_previews[side] = nullptr;
        m_previewImages[side].reset();
    }
}

void HoloBoardScene::ShowPiecePreviews()
{
    // Clearing first lets a repeated call replace the previews instead of stacking new ones on the
    // old.
    RemovePreviews();
    const int32_t kinds = 2;
    for (int side = 1; side <= 2; ++side) {
        // The index is wrapped before the one-player check, so side 2 has a valid kind even when
        // it gets no preview; DrawIcons reads it too.
        m_kindIndex[side] = ((m_kindIndex[side] % kinds) + kinds) % kinds;
        if (side == 2 && OnePlayerMode())
            continue;
        PieceAnimationSet preview;
        preview.Load(KindName(m_kindIndex[side]), nullptr);
        // A kind without a preview name leaves the circle empty, as the old preview is already
        // gone.
        if (!preview.PreviewName()[0])
            continue;
        m_previewImages[side] = std::make_unique<FrameImage>(kAnimation, preview.PreviewName());
        FrameImage* image = m_previewImages[side].get();
        // Turns the circle's centre into a top left corner. A 100x80 image for side 1 lands at 75
        // - 50 = 25 and 225 - 40 = 185.
        const Point at(static_cast<int16_t>(kCircleCentre[side].x - image->GetFullWidth() / 2),
                       static_cast<int16_t>(kCircleCentre[side].y - image->GetFullHeight() / 2));
        // Sprite and image borrow the board's blitter, or get null when no board is loaded.
        auto* sprite = new HoloPieceSprite(image, &at, kPreviewLayer, m_board ? m_board->Blitter() : nullptr);
        image->SetBlitter(m_board ? m_board->Blitter() : nullptr);
        // Side 1 gives kSideOnePieceSlot and side 2 the slot after it, the same slots the
        // captured-piece icons use.
        sprite->SetPaletteSlot(HoloBoard::kSideOnePieceSlot - 1 + side);
        GetAnimator()->AddSprite(sprite, true);
        m_previews[side] = sprite;
        if (m_board)
            m_board->BuildSpecialSequence(sprite, m_kindIndex[side] != 0 ? 2 : 0);
    }
}

// The side must be 1 or 2: it indexes the array unchecked, whereas KindIndex maps other values to
// side 1.
void HoloBoardScene::StepKind(int32_t side, int32_t step)
{
    m_kindIndex[side] += step;
    const int32_t kinds = 2;
    // The remainder of a negative number is negative in C++, so the count is added before a second
    // remainder. From 0 a step of -1 gives -1, then 1, then 1.
    m_kindIndex[side] = ((m_kindIndex[side] % kinds) + kinds) % kinds;
    const bool ogre = m_kindIndex[side] == 0;
    // The index has already moved, so the sound belongs to the newly chosen kind.
    PlayHoloSound(ogre ? "holo_strider_identify_02" : "holo_slug_identify_01", ogre ? 14 : 15);
    ShowPiecePreviews();
}

// The name must match a list made in BuildSetup exactly, ending included; then one random line is
// said. Other names go to the puppet as a script.
void HoloBoardScene::SayList(const char* name)
{
    for (const auto& [listName, list] : m_lists) {
        if (listName == name) {
            list->SayRandom(-1);
            return;
        }
    }
    // The ".str" scripts are said line after line.
    if (m_groska) {
        const String list(name);
        m_groska->SayLines(&list, false);
    }
}

void HoloBoardScene::DrawIcons(const DrawTarget& target, const Rect& clip)
{
    // A cell width of 0 means that no icon image could be measured, so there is nothing to lay
    // out.
    if (!m_board || m_iconCell.x == 0)
        return;
    for (int side = 1; side <= 2; ++side) {
        // A side's captured pieces, in its kind and colours.
        const int32_t count = m_board->CapturedCount(side);
        DrawableImage* icon = m_icons[m_kindIndex[side] == 0 ? 0 : 1].get();
        Image* image = icon ? icon->GetImage() : nullptr;
        if (!image || count == 0)
            continue;
        // Both sides share one icon object when they play the same kind, so the slot is set anew
        // for each side before drawing.
        icon->SetPaletteSlot(HoloBoard::kSideOnePieceSlot - 1 + side);
        // Centres a smaller icon in its cell, then adds the margin: in a cell 30 wide, an icon 24
        // wide starts at 3 + 10 = 13.
        const int16_t x0 = static_cast<int16_t>((m_iconCell.x - image->Width()) / 2 + 10);
        int16_t y0 = static_cast<int16_t>((m_iconCell.y - image->Height()) / 2 + 58);
        // Side 1's block starts lower than side 2's.
        if (side == 1)
            y0 = static_cast<int16_t>(y0 + m_nameScoreHeight + 49);
        for (int32_t i = 0; i < count; ++i) {
            // Six icons fill a row. The eighth piece, i = 7, goes to column 1 of row 1, both
            // counted from 0.
            const int16_t x = static_cast<int16_t>(x0 + (i % 6) * m_iconCell.x);
            const int16_t y = static_cast<int16_t>(y0 + (i / 6) * m_iconCell.y);
            icon->MoveTo(x, y);
            icon->Draw(target, clip);
        }
    }
}
