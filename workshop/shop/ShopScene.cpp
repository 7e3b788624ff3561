/*
 * Runs a shop where the player pays by dragging coins from a wallet to a counter. The till holds
 * the amounts and the scene keeps sprites to match: stacks for the wallet, m_coins for the counter
 * and one sprite for the coin in hand, so a change to the till must be followed by sprite and
 * caption updates. Animations and motions report their end as messages, and HandleEvent chains
 * them: a purchase closes the display, sends a crate along the conveyor and opens the display
 * again. A spoken tutorial uses the same steps but leaves the credits and the ship record alone.
 */
#include "workshop/shop/ShopScene.h"

#include "shell/scenes/SpriteShown.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/StringList.h"
#include "engine/core/Tokenizer.h"
#include "engine/core/TypeCode.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "engine/media/MediaServices.h"
#include "shell/app/GameApp.h"
#include "shell/sound/GameSoundList.h"
#include "shell/controls/Caption.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/LineList.h"
#include "shell/scenes/OpeningChain.h"
#include "shell/scenes/OptionsScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/ScenePalettes.h"
#include "shell/sound/SoundPlayer.h"
#include "workshop/checklist/ChecklistScene.h"
#include "workshop/SceneSupport.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr TypeCode kPicture = MakeTypeCode("BMPC");
constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
constexpr TypeCode kSound = MakeTypeCode("SOUN");
constexpr TypeCode kList = MakeTypeCode("LIST");

// The one slot for the shown part's own colour table, which ShowPart reloads for each part.
// kTables leaves it out, but the destructor's range of 150 to 169 includes it.
constexpr int32_t kPartSlot = 167;
constexpr int32_t kFirstFont = 13;
constexpr int32_t kLastFont = 18;
constexpr int32_t kDisplayOpenFrame = 32;
constexpr int32_t kDisplayCloseFirst = 33;
constexpr int32_t kDisplayCloseLast = 40;
constexpr int16_t kTutorialWallet = 1000;
constexpr int32_t kNoLimit = 0x7FFFFFFF;
// Coins on the counter lie above the stacks and their highlights, which use 102 and 103. The coin
// in hand goes to 120, above the highest layer the constructor uses, 112.
constexpr int16_t kCoinLayer = 104;
constexpr int16_t kDragLayer = 120;
constexpr int16_t kSlideY = 475;
constexpr int32_t kSlideSteps = 10;
constexpr int16_t kWingsLoopId = 10006;
constexpr int16_t kPurchaseSoundId = 10004;
constexpr int16_t kReturnSoundId = 10005;
constexpr int16_t kConveyorLoopId = 10007;
constexpr int16_t kCrateSoundId = 10002;
constexpr int32_t kTutorialQuestion = 131;
constexpr int32_t kGlowId = 31999;

struct TableFile {
    int32_t slot;
    const char* name;
};
constexpr TableFile kTables[] = {
    {150, "FD_Background.act"}, {151, "FD_Mebbo.act"},       {152, "FD_Table.act"},       {153, "FD_Under.act"},
    {154, "FD_Prev_next.act"},  {155, "FD_Display.act"},     {156, "FD_DisplayFrame.act"}, {157, "FD_Wallet.act"},
    {158, "FD_Coins.act"},      {160, "FD_PROJECTERLIGHTS.act"}, {159, "FD_coin_hilite.act"}, {161, "FD_CONVEYER.act"},
    {163, "FD_TRAY.act"},       {162, "FD_BUY.ACT"},         {164, "FD_Crate.ACT"},       {165, "FD_Sold.ACT"},
    {166, "FD_Info.ACT"},       {168, "FD_Display_price.ACT"}, {169, "FD_Checklist.ACT"},
};

struct CoinNames {
    const char* picture;
    const char* stack;
    const char* highlight;
    const char* pluck;
    const char* dropShort;
    const char* dropLong;
};
// Indexed by the till's coin value: 0 is the coin of 1, 1 the coin of 10 and 2 the coin of 100.
constexpr CoinNames kCoinNames[ShopTill::kValues] = {
    {"FD_coin_01.bmc", "FD_coin_01.amc", "FD_coin_01_hilite.amc", "shop_smallCoin_pluck", "shop_bigCoin_drop_short",
     "shop_bigCoin_drop_long"},
    {"FD_coin_10.bmc", "FD_coin_10.amc", "FD_coin_10_hilite.amc", "shop_medCoin_pluck", "shop_medCoin_drop_short",
     "shop_medCoin_drop_long"},
    {"FD_coin_100.bmc", "FD_coin_100.amc", "FD_coin_100_hilite.amc", "shop_bigCoin_pluck",
     "shop_smallCoin_drop_short", "shop_smallCoin_drop_long"},
};
// This table and the next are indexed by DeskPart::CrateSize, so their order must stay small,
// medium, large.
constexpr const char* kCrateNames[3] = {"FD_CRATE_SM.bmc", "FD_CRATE_MD.bmc", "FD_CRATE_LG.bmc"};
constexpr const char* kCrateSounds[3] = {"shop_partAppear_A", "shop_partAppear_B", "shop_partAppear_C"};

// Shared by every visit of the run.
OpeningBob g_hover;
bool g_helperSpokeBefore = false;



// Calls the button only when its state has to change, so repeated calls do nothing more. Null is
// allowed because m_partPicture is empty between a purchase and the next ShowPart.
void SetEnabled(StdButton* button, bool on)
{
    if (!button)
        return;
    if (on && !button->IsActive())
        button->Enable();
    else if (!on && button->IsActive())
        button->Disable(true);
}

// The kind title of a part by its index.
int32_t KindTitle(int32_t index)
{
    // Three parts share a title up to index 8, and each later part has its own: index 4 gives 105,
    // index 9 gives 107 and index 12 gives 110.
    if (index <= 2)
        return 104;
    if (index <= 5)
        return 105;
    if (index <= 8)
        return 106;
    return 107 + (index - 9);
}

Point Centre(const Rect& r)
{
    return Point(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
}

// Where a motion starts from: the bounds' corner less the sprite's position offset.
Point PositionOf(OvkSprite* sprite)
{
    const Rect& bounds = sprite->GetBounds();
    const Point& offset = sprite->GetPosition();
    // A left edge at 120 with an offset of 20 gives 100. Callers add the distance to travel to
    // this result and pass the sum to StartMotion.
    return Point(static_cast<int16_t>(bounds.left - offset.x), static_cast<int16_t>(bounds.top - offset.y));
}

// Moves the sprite so that its bounds' centre lies on the point.
void CentreOn(OvkSprite* sprite, Point centre)
{
    const Rect bounds = sprite->GetBounds();
    const Point now = Centre(bounds);
    sprite->Offset(static_cast<int16_t>(centre.x - now.x), static_cast<int16_t>(centre.y - now.y));
}

} // namespace

// The texts of the part shown, drawn over the display: its name and kind, and with the
// details its description.
class PartInfoDisplay : public Drawable {
public:
    PartInfoDisplay(const ShopScene& shop, const Rect& rect) : m_shop(shop) { m_bounds = rect; }

    // Reads the part and the details flag from the shop at each draw, so no text is stored here
    // that could go stale. The scene has to mark the sprite as changed instead, as MoveConveyor
    // and the picture and details messages do.
    void Draw(const DrawTarget& target, const Rect& clip) override
    {
        const DeskPart* part = m_shop.ShownPart();
        GameApp* app = GameApp::Get();
        if (!part || !app)
            return;
        ScopedPaletteSlot slot(1);
        const Rect& r = m_bounds;
        const int32_t index = part->partIndex;
        Font* nameFont = m_shop.ShopFont(15);
        Font* kindFont = m_shop.ShopFont(13);
        Font* detailFont = m_shop.ShopFont(16);
        if (nameFont) {
            // The texts lie in blocks of 13, one entry per part: names from 63 to 75, short
            // details from 76 to 88 and descriptions from 89 to 101, followed by the labels 102
            // and 103. A 14th part would read into the next block.
            const String name = AppText(63 + index);
            Point pen(static_cast<int16_t>((r.left + r.right) / 2 - nameFont->TextWidth(name.CStr(), kNoLimit) / 2),
                      static_cast<int16_t>(r.top + 18));
            nameFont->DrawString(0, target, pen, name.CStr(), 57, 32, &clip, kNoLimit);
        }
        if (kindFont) {
            const String kind = AppText(KindTitle(index));
            Point pen(static_cast<int16_t>(r.right - 50 - kindFont->TextWidth(kind.CStr(), kNoLimit)),
                      static_cast<int16_t>(r.bottom - 4));
            kindFont->DrawString(0, target, pen, kind.CStr(), 55, 32, &clip, kNoLimit);
        }
        if (!m_shop.ShowsDetails() || !nameFont || !detailFont)
            return;
        const int16_t left = static_cast<int16_t>(r.left + 25);
        Point pen(left, static_cast<int16_t>(r.top + 42));
        nameFont->DrawString(0, target, pen, AppText(102).CStr(), 57, 32, &clip, kNoLimit);
        // The pen is passed on without being set again, so that the detail follows its label on
        // the same line.
        detailFont->DrawString(0, target, pen, AppText(76 + index).CStr(), 58, 32, &clip, kNoLimit);
        pen = Point(left, static_cast<int16_t>(r.top + 62));
        nameFont->DrawString(0, target, pen, AppText(103).CStr(), 57, 32, &clip, kNoLimit);
        const Rect text(left, static_cast<int16_t>(r.top + 68), static_cast<int16_t>(r.right - 20),
                        static_cast<int16_t>(r.bottom - 20));
        detailFont->DrawTextInRect(0, target, text, AppText(89 + index).CStr(), 58, 32, Font::kJustifyLeft, &clip,
                                   kNoLimit);
    }

private:
    const ShopScene& m_shop;
};

ShopScene::ShopScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneShop, layer, ownedByLayers, spare)
{
    GameApp* app = GameApp::Get();
    BlockInput();
    PlaySceneMusic();
    // The defaults come first and the player's file is read over them. Both must be done before
    // ReadParts, which takes the owned counts from m_ship.
    m_ship = ShipRecord::Defaults();
    if (app) {
        m_ship.ReadOver(app->GetPlayerFile());
        for (int32_t font = kFirstFont; font <= kLastFont; ++font)
            m_fonts[static_cast<size_t>(font - kFirstFont)] = app->LoadFont(font);
    }
    SetBounds(Rect(0, 0, 640, 480));
    LoadTables();
    m_blend = std::make_unique<BlendBlitter>();

    Animator* animator = GetAnimator();
    // The animator owns the sprite after the move. The pointer returned is borrowed and must not
    // be used once the sprite is removed from the animator.
    auto add = [animator](const char* name, int16_t layer, int32_t slot) {
        auto sprite = std::make_unique<StaticSprite>(kPicture, name, nullptr, layer, false);
        sprite->SetPaletteSlot(slot);
        StaticSprite* raw = sprite.get();
        animator->AddSprite(std::move(sprite));
        return raw;
    };
    m_sold = add("FD_Sold.bmc", 100, 165);
    m_sold->Hide(0);
    m_background = std::make_unique<ResImage>(kPicture, "FD_Background.bmc");
    m_background->SetPaletteSlot(150);
    add("FD_TABLE_01.bmc", 100, 152);
    add("FD_TABLE_02.bmc", 3, 152);
    add("FD_UNDER.bmc", 98, 153);
    auto tray = std::make_unique<AnimSprite>(kAnimation, "FD_TRAY.amc", nullptr, 100);
    tray->SetPaletteSlot(163);
    // Only prepared here: the tray first plays in Purchase, and the end of that run sends
    // kTrayDone, which lets the coins slide off.
    tray->NotifyMessage() = EventMessage(kTrayDone);
    tray->NotifyMessage().target = AsHandler();
    m_tray = tray.get();
    animator->AddSprite(std::move(tray));
    for (int size = 0; size < 3; ++size) {
        m_crates[size] = std::make_unique<DrawableImage>(kPicture, kCrateNames[size]);
        m_crates[size]->SetPaletteSlot(164);
    }
    m_mebbo = std::make_unique<Puppet>(this, String("Mebbo.txt"), 151, nullptr, 0);
    // The list is given a bare pointer to the puppet, so it has to go first; the destructor resets
    // the two in that order.
    m_buyLines = std::make_unique<LineList>(String("ME_Buy.txt"), m_mebbo.get());

    auto conveyor = std::make_unique<AnimSprite>(kAnimation, "FD_Conveyer.amc", nullptr, 1);
    conveyor->SetPaletteSlot(161);
    m_conveyor = conveyor.get();
    animator->AddSprite(std::move(conveyor));
    auto wallet = std::make_unique<AnimSprite>(kAnimation, "FD_Wallet.amc", nullptr, 101);
    wallet->SetPaletteSlot(157);
    wallet->NotifyMessage() = EventMessage(kWalletOpen);
    wallet->NotifyMessage().target = AsHandler();
    // The end of this run sends kWalletOpen. Until then the stacks stay hidden, because
    // UpdateStacks returns while the wallet is playing.
    wallet->Play(AnimSprite::kOnce, 0, 0xFFFF, 0, 0);
    m_wallet = wallet.get();
    animator->AddSprite(std::move(wallet));
    auto display = std::make_unique<AnimSprite>(kAnimation, "FD_Display.amc", nullptr, 3);
    display->SetPaletteSlot(155);
    display->NotifyMessage() = EventMessage(kDisplayOpen);
    display->NotifyMessage().target = AsHandler();
    // The end of the opening sends kDisplayOpen, which shows the first part and enables the
    // controls. That is why the arrows and the checklist button are disabled below.
    display->Play(AnimSprite::kOnce, 0, kDisplayOpenFrame, 0, 0);
    m_display = display.get();
    animator->AddSprite(std::move(display));
    m_displayFrame = add("FD_DisplayFrame.bmc", 3, 156);

    m_checklistButton = AddButton(kChecklistId, "FD_Checklist.amc", kOpenChecklist, 169, 101);
    m_checklistButton->Disable(false);
    m_buyButton = AddButton(kBuyId, "FD_BUY.amc", kBuy, 162, 7, &m_buySprite);
    SetShown(m_buySprite, false);
    m_infoButton = AddButton(kInfoId, "FD_Info.amc", kShowPicture, 166, 7, &m_infoButtonSprite);
    SetShown(m_infoButtonSprite, false);

    Rect infoRect = m_displayFrame->GetBounds();
    infoRect.top = static_cast<int16_t>(infoRect.top + 15);
    infoRect.bottom = static_cast<int16_t>(infoRect.bottom - 15);
    m_partInfo = new PartInfoDisplay(*this, infoRect);
    // The display object is made with new and handed over with true. The captions below stay with
    // their unique pointers and are therefore added with false.
    m_infoSprite = animator->AddDrawable(m_partInfo, true, 8);
    m_infoSprite->Hide(0);

    for (int v = 0; v < ShopTill::kValues; ++v) {
        CoinKind& kind = m_kinds[static_cast<size_t>(v)];
        kind.picture = std::make_unique<DrawableImage>(kPicture, kCoinNames[v].picture);
        kind.picture->SetPaletteSlot(158);
        auto stack = std::make_unique<AnimSprite>(kAnimation, kCoinNames[v].stack, nullptr, 102);
        stack->SetPaletteSlot(158);
        stack->Hide(0);
        kind.stack = stack.get();
        animator->AddSprite(std::move(stack));
        auto highlight = std::make_unique<AnimSprite>(kAnimation, kCoinNames[v].highlight, nullptr, 103);
        highlight->SetPaletteSlot(159);
        highlight->Hide(0);
        kind.highlight = highlight.get();
        animator->AddSprite(std::move(highlight));
    }
    m_nextButton = AddButton(kNextId, "FD_Next.amc", kMsgControlCommand, 154, 110);
    m_previousButton = AddButton(kPreviousId, "FD_Previous.amc", kMsgControlCommand, 154, 112);
    m_nextButton->Disable(false);
    m_previousButton->Disable(false);
    m_priceSprite = add("FD_Display_price.bmc", 7, 168);
    add("FD_Quillet.bmc", 7, 168);
    Rect priceRect = m_priceSprite->GetBounds();
    priceRect = Rect(static_cast<int16_t>(priceRect.left + 10), static_cast<int16_t>(priceRect.top + 2),
                     static_cast<int16_t>(priceRect.right - 18), static_cast<int16_t>(priceRect.bottom - 6));
    m_priceCaption = std::make_unique<Caption>("", ShopFont(14), priceRect, Font::kJustifyRight, 56, 0);
    animator->AddDrawable(m_priceCaption.get(), false, 8)->SetPaletteSlot(1);

    // The order matters: Greet compares the till's wallet with the prices, so the list must be
    // read and the till opened before it.
    ReadParts();
    m_till.Open(app ? app->Credits(0) : 0);
    Greet();
    m_walletCaption = std::make_unique<Caption>("", ShopFont(18), Rect(115, 405, 219, 430),
                                                Font::kJustifyRight, 60, 0);
    animator->AddDrawable(m_walletCaption.get(), false, 105)->SetPaletteSlot(1);
    m_counterCaption = std::make_unique<Caption>("0", ShopFont(17), Rect(290, 312, 385, 335),
                                                 Font::kJustifyRight, 59, 0);
    animator->AddDrawable(m_counterCaption.get(), false, 105)->SetPaletteSlot(1);
    // Both captions must exist by now, as UpdateCaptions writes to them without a test.
    UpdateCaptions();

    if (SoundPlayer* sounds = AppSoundPlayer()) {
        if (SoundFkt* wings = sounds->MakeSound(kSound, "shop_mebbo_wings_lp", kWingsLoopId, 32, 22050)) {
            wings->SetVolume(20);
            wings->SetPan(75);
            sounds->PlaySound(wings, true);
            if (SoundChannelPool* pool = sounds->Pool())
                pool->SetLooping(kWingsLoopId, true);
        }
        sounds->Play(kSound, "shop_wallet_open", 10008, 64);
        sounds->Play(kSound, "shop_screen_open", 10009, 64);
    }
    if (app)
        app->SetDefaultCursor(2);
    if (ClicksOffCount() != 0)
        EnableClicks();
    if (TrackingOffCount() != 0)
        EnableTracking();
    EnableMoveAnywhere();
}

ShopScene::~ShopScene()
{
    m_checklist.reset();
    // The tutorial schedules delayed messages for this scene, and one left waiting would arrive
    // after the scene is gone.
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksFor(this);
    if (SoundPlayer* sounds = AppSoundPlayer()) {
        sounds->StopSound(kConveyorLoopId);
        sounds->StopSound(kWingsLoopId);
    }
    ReleaseSceneTables(150, 169);
    if (GameApp* app = GameApp::Get())
        for (int32_t font = kFirstFont; font <= kLastFont; ++font)
            app->RemoveFont(font);
    m_buyLines.reset();
    m_mebbo.reset();
}

Font* ShopScene::ShopFont(int32_t id) const
{
    // Font 13 lies at index 0 and font 18 at index 5. Other ids give null, which the drawing code
    // tests for.
    return id >= kFirstFont && id <= kLastFont ? m_fonts[static_cast<size_t>(id - kFirstFont)] : nullptr;
}

void ShopScene::LoadTables()
{
    for (const TableFile& table : kTables)
        LoadSceneTable(table.slot, table.name);
}

// Builds a button whose click reaches HandleEvent as a message of the given type. The two arrows
// share kMsgControlCommand and are told apart by their ids, while the others have a type of their
// own. `sprite`, when given, receives the button's sprite, so that the scene can hide the button
// as well as disable it.
StdButton* ShopScene::AddButton(int32_t id, const char* animation, int32_t type, int32_t table, int16_t layer,
                                StaticSprite** sprite)
{
    GameApp* app = GameApp::Get();
    auto* button = new StdButton(id, AsHandler(), 0, kAnimation, animation);
    button->Command().type = type;
    button->SetPaletteSlot(table);
    if (app && id == kChecklistId)
        button->SetSounds(app->GetAppSounds(), 0, 0, 1501, 1502);
    if (EventManager* events = GetAppEventManager())
        events->Register(button);
    StaticSprite* added = GetAnimator()->AddControl(button, true, layer);
    if (sprite)
        *sprite = added;
    return button;
}

void ShopScene::ReadParts()
{
    Tokenizer list(kList, "Parts.txt");
    m_parts = ReadPartsList(list, m_ship);
    m_position = 0;
}

void ShopScene::Greet()
{
    // Speaks only on a return visit; a first visit gets its own lines when the display opens.
    if (!Visited())
        return;
    const PartsSummary summary = SummarizeParts(m_parts);
    const int32_t wallet = m_till.Wallet();
    if (wallet < summary.cheapest) {
        static const char* const kPoor[] = {"MEME008", "MEME012", "MEME016"};
        // RandomInRange leaves out its upper bound, so 3 fits an array of three. Here and in the
        // calls like it, the bound has to follow the array's size.
        Say(kPoor[RandomInRange(0, 3)]);
    } else if (wallet <= 500 || wallet < summary.costOfAll) {
        // A wallet of 500 or less lands here even if it could buy everything left. Above 500 it
        // must fall short of the total: with 1200 for all the parts, 800 lands here and 1500 goes
        // to the last branch.
        static const char* const kSome[] = {"MEME018", "MEME020", "MEME022", "MEME002", "MEME004", "MEME006"};
        Say(kSome[RandomInRange(0, 6)]);
    } else {
        Say(RandomInRange(0, 2) == 0 ? "MEME026" : "MEME028");
    }
}

void ShopScene::Say(const char* line)
{
    if (m_mebbo)
        m_mebbo->Say(String(line), nullptr, true, kCaptionScene);
}

void ShopScene::SayList(const char* list)
{
    if (!m_mebbo)
        return;
    String name(list);
    m_mebbo->SayLines(&name, false);
}

// A running voice is stopped before the new one starts, so that two lines do not overlap.
SoundFkt* ShopScene::SayVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement)
{
    StopVoice(-1);
    return PimScene::SayVoice(voiceName, notify, caption, placement);
}

// A request is dropped while a sound with the same id is still playing, so quick repeats do not
// pile up. Each coin value has its own ids, such as 11200 + value for picking up and 11300 + value
// for dropping, which lets different coins sound together.
void ShopScene::SoundOnce(const char* name, int16_t id, int16_t pan)
{
    SoundPlayer* sounds = AppSoundPlayer();
    SoundChannelPool* pool = sounds ? sounds->Pool() : nullptr;
    if (!sounds || (pool && pool->IsPlaying(id)))
        return;
    if (SoundFkt* sound = sounds->MakeSound(kSound, name, id, 64, 22050)) {
        sound->SetPan(pan);
        sounds->PlaySound(sound, true);
    }
}

// Null when the list is empty. The pointer leads into m_parts, so it must not be kept across
// ReadParts, which replaces the vector.
const DeskPart* ShopScene::ShownPart() const
{
    if (m_position < 0 || m_position >= static_cast<int32_t>(m_parts.size()))
        return nullptr;
    return &m_parts[static_cast<size_t>(m_position)];
}

// Replaces the button that pictures the part. The old sprite goes before its colour table is
// released, and the new table is loaded before the new button uses the slot. m_partSprite and
// m_partPicture belong to the same button, so they are set and cleared together. With no part to
// show, the buy button is hidden.
void ShopScene::ShowPart()
{
    if (m_partSprite) {
        GetAnimator()->RemoveSprite(m_partSprite, true);
        m_partSprite = nullptr;
        m_partPicture = nullptr;
    }
    ReleaseSceneTables(kPartSlot, kPartSlot);
    const DeskPart* part = ShownPart();
    if (!part) {
        SetShown(m_buySprite, false);
        return;
    }
    LoadSceneTable(kPartSlot, part->PaletteName().CStr());
    // The picture is itself a button: a click sends kShowDetails, which hides it in favour of the
    // description. The info button's kShowPicture brings it back.
    auto* picture = new StdButton(kPartPictureId, AsHandler(), 0, kAnimation, part->name.CStr());
    picture->Command().type = kShowDetails;
    picture->SetPaletteSlot(kPartSlot);
    picture->SetBlitter(m_blend.get());
    if (EventManager* events = GetAppEventManager())
        events->Register(picture);
    m_partSprite = GetAnimator()->AddControl(picture, true, static_cast<int16_t>(GetLayer() + 5));
    m_partPicture = picture;
    ShowAvailability();
}

// Derives the sold sign, the buy button and the brightness of picture and price from IsAvailable
// alone, so it has to run after the owned count changes. It does not look at the wallet: a part
// the player cannot afford still has its buy button, and Buy deals with that case.
void ShopScene::ShowAvailability()
{
    const DeskPart* part = ShownPart();
    if (!part)
        return;
    char price[16];
    std::snprintf(price, sizeof price, "%d", part->price);
    m_priceCaption->SetText(price);
    const bool available = part->IsAvailable();
    m_blend->SetLevel(available ? 32 : 16);
    m_priceCaption->SetLevel(available ? 32 : 16);
    SetShown(m_sold, !available);
    SetShown(m_buySprite, available);
    GetAnimator()->Invalidate(m_priceSprite->GetBounds(), 0);
    GetAnimator()->Invalidate(m_displayFrame->GetBounds(), 0);
}

void ShopScene::MoveConveyor(int step)
{
    const int32_t count = static_cast<int32_t>(m_parts.size());
    if (count == 0)
        return;
    // Adding count before the remainder keeps the value from going negative. With 13 parts,
    // position 0 and step -1 give 12 % 13 = 12, and position 12 and step 1 give 26 % 13 = 0.
    m_position = (m_position + step + count) % count;
    // The till is told of the move, so that a coin laid down afterwards brings a remark about the
    // new part's price in DropCoin.
    m_till.ConveyorMove();
    ShowPart();
    if (m_infoSprite)
        m_infoSprite->AddChangeFlags(OvkSprite::kChangedLook);
}

void ShopScene::UpdateCaptions()
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_till.Wallet());
    m_walletCaption->SetText(text);
    std::snprintf(text, sizeof text, "%d", m_till.Total());
    m_counterCaption->SetText(text);
    // These two rectangles repeat the ones the captions were given in the constructor. They must
    // be changed together, or part of a caption may not be redrawn.
    GetAnimator()->Invalidate(Rect(115, 405, 219, 430), 0);
    GetAnimator()->Invalidate(Rect(290, 312, 385, 335), 0);
}

void ShopScene::UpdateStacks()
{
    if (m_wallet && m_wallet->IsPlaying())
        return;
    for (int v = 0; v < ShopTill::kValues; ++v) {
        SetShown(m_kinds[static_cast<size_t>(v)].stack, m_till.Available(v));
        // Taking the last coin of a value removes its highlight too, rather than leaving it over
        // an empty place until the mouse moves.
        if (!m_till.Available(v))
            SetShown(m_kinds[static_cast<size_t>(v)].highlight, false);
    }
}

Rect ShopScene::StackRect(int value) const
{
    AnimSprite* stack = m_kinds[static_cast<size_t>(value)].stack;
    return stack ? stack->GetBounds() : Rect();
}

Rect ShopScene::TrayRect() const
{
    return m_tray ? m_tray->GetBounds() : Rect();
}

// Returns the value whose stack lies under the point, or -1. It tries 100, then 10, then 1, and
// passes over stacks that are hidden or used up.
int ShopScene::StackAt(Point point) const
{
    for (int v = ShopTill::kValues - 1; v >= 0; --v) {
        AnimSprite* stack = m_kinds[static_cast<size_t>(v)].stack;
        if (IsShown(stack) && m_till.Available(v) && PointInRect(point, stack->GetBounds()))
            return v;
    }
    return -1;
}

// Searches the values from 100 down and each list from its end, where new coins are added. `index`
// is written only when a value is returned, so callers must test the result first.
int ShopScene::CounterCoinAt(Point point, size_t* index) const
{
    for (int v = ShopTill::kValues - 1; v >= 0; --v) {
        const auto& coins = m_coins[static_cast<size_t>(v)];
        for (size_t i = coins.size(); i-- > 0;)
            if (PointInRect(point, coins[i]->GetBounds())) {
                *index = i;
                return v;
            }
    }
    return -1;
}

OvkSprite* ShopScene::AddCoinSprite(int value, Point centre)
{
    // The coins of one value share the picture held in m_kinds; the false keeps a sprite from
    // taking it over.
    auto sprite = std::make_unique<StaticSprite>(m_kinds[static_cast<size_t>(value)].picture.get(), false, nullptr,
                                                 kCoinLayer, false);
    sprite->SetPaletteSlot(158);
    OvkSprite* raw = sprite.get();
    GetAnimator()->AddSprite(std::move(sprite));
    CentreOn(raw, centre);
    return raw;
}

// Removes pictures only and leaves the till's counts alone, so every caller also has to bring the
// till to the matching state.
void ShopScene::ClearCoinSprites()
{
    for (auto& coins : m_coins) {
        for (OvkSprite* coin : coins)
            GetAnimator()->RemoveSprite(coin, true);
        coins.clear();
    }
}

// Claims the mouse only over coins, so that clicks elsewhere are left to the buttons. While a coin
// is in hand every point counts, because it may be let go anywhere.
bool ShopScene::HitTest(Point point)
{
    if (m_checklist)
        return false;
    size_t index = 0;
    return m_dragValue >= 0 || StackAt(point) >= 0 || CounterCoinAt(point, &index) >= 0;
}

// Picks up a coin, looking at the wallet's stacks first and then at the counter. Either way the
// till gives the coin up at once, and m_dragValue and m_dragSprite stand for it until MouseUp. A
// m_dragValue of -1 means an empty hand, and a second press during a drag is refused. A coin from
// the wallet gets a new sprite, while one from the counter keeps its own.
bool ShopScene::MouseDown(Point point, int16_t, uint16_t, int16_t)
{
    if (m_checklist || IsInputBlocked() || m_dragValue >= 0)
        return false;
    GameApp* app = GameApp::Get();
    const int value = StackAt(point);
    if (value >= 0) {
        // Asked before TakeFromWallet, so that a refusal leaves nothing to put back.
        if (m_till.CounterFull(value)) {
            Say("MEME132");
            return false;
        }
        if (!m_till.TakeFromWallet(value))
            return false;
        SoundOnce(kCoinNames[value].pluck, static_cast<int16_t>(11200 + value), -75);
        m_dragValue = value;
        m_dragSprite = AddCoinSprite(value, point);
        m_dragSprite->SetLayer(kDragLayer);
        UpdateStacks();
        UpdateCaptions();
        if (app)
            app->SetDefaultCursor(1);
        return true;
    }
    size_t index = 0;
    const int coinValue = CounterCoinAt(point, &index);
    if (coinValue < 0)
        return false;
    auto& coins = m_coins[static_cast<size_t>(coinValue)];
    m_dragSprite = coins[index];
    // The last coin fills the gap, so nothing has to be shifted. If the coin picked is itself the
    // last one, it is copied onto itself and then removed.
    coins[index] = coins.back();
    coins.pop_back();
    m_till.TakeFromCounter(coinValue);
    m_dragValue = coinValue;
    m_dragSprite->SetLayer(kDragLayer);
    CentreOn(m_dragSprite, point);
    UpdateCaptions();
    if (app)
        app->SetDefaultCursor(1);
    return true;
}

void ShopScene::MouseTrack(Point point)
{
    if (m_dragSprite)
        CentreOn(m_dragSprite, point);
}

void ShopScene::MouseUp(Point point)
{
    if (m_dragValue < 0)
        return;
    // DropCoin reads both drag fields, so they are cleared only after it returns.
    DropCoin(point);
    m_dragValue = -1;
    m_dragSprite = nullptr;
    if (GameApp* app = GameApp::Get())
        app->SetDefaultCursor(2);
}

// The till decides from the drop's x whether the coin lands on the counter or goes back to the
// wallet. A returned coin loses its sprite. A coin for the counter has its sprite moved to
// m_coins, so that each list there matches the till's count for that value.
void ShopScene::DropCoin(Point point)
{
    const int value = m_dragValue;
    if (!m_till.Drop(value, point.x)) {
        GetAnimator()->RemoveSprite(m_dragSprite, true);
        SoundOnce("shop_returnCoin", kReturnSoundId, 0);
        UpdateStacks();
        UpdateCaptions();
        return;
    }
    m_dragSprite->SetLayer(kCoinLayer);
    m_coins[static_cast<size_t>(value)].push_back(m_dragSprite);
    UpdateCaptions();
    const Rect tray = TrayRect();
    const Rect inside(tray.left, tray.top, tray.right, static_cast<int16_t>(tray.bottom - 10));
    // The tray's lowest 10 pixels do not count as inside. A coin let go there, or anywhere else
    // outside, slides to a place in the tray instead of staying where it is.
    if (PointInRect(point, inside)) {
        SoundOnce(RandomInRange(0, 2) == 0 ? kCoinNames[value].dropShort : kCoinNames[value].dropLong,
                  static_cast<int16_t>(11300 + value), 35);
    } else {
        // The height of the drop sets how far down the tray the coin ends. With a tray from y 300
        // to 400, a drop at 150 gives a share of 0.5 and the coin ends at 350. The share stops at
        // 0.75, so a drop at 450 ends at 375.
        const double share = std::min(0.75, tray.top > 0 ? static_cast<double>(point.y) / tray.top : 0.75);
        Point target(point.x, static_cast<int16_t>(tray.top + share * (tray.bottom - tray.top)));
        // If the drop's x misses the tray, a random one is taken that keeps 10 pixels from either
        // side: in a tray 200 wide, 10 to 189 from its left edge.
        if (!PointInRect(target, tray))
            target.x = static_cast<int16_t>(tray.left + 10 + RandomInRange(0, std::max(1, tray.right - tray.left - 20)));
        const Rect bounds = m_dragSprite->GetBounds();
        const Point centre = Centre(bounds);
        const Point position = PositionOf(m_dragSprite);
        // StartMotion takes a position and not a centre, so the distance between the two centres
        // is added to the sprite's position.
        const Point to(static_cast<int16_t>(position.x + target.x - centre.x),
                       static_cast<int16_t>(position.y + target.y - centre.y));
        // The value travels in the message, so that kCoinSlidIn can play the right coin's sound
        // when the slide ends.
        m_dragSprite->NotifyMessage() = EventMessage(kCoinSlidIn, value);
        m_dragSprite->NotifyMessage().target = AsHandler();
        m_dragSprite->StartMotion(to, kSlideSteps, 0);
    }
    const DeskPart* part = ShownPart();
    if (m_till.TakeConveyorMoved() && part && part->IsAvailable()) {
        // The coin just dropped is already in the counter's total, so the two sums are all the
        // player has. With 300 in the wallet and 50 on the counter, a price of 345 can be paid.
        if (m_till.Wallet() + m_till.Total() >= part->price) {
            static const char* const kCan[] = {"MEME048", "MEME052", "MEME054", "MEME056"};
            Say(kCan[RandomInRange(0, 4)]);
        } else {
            static const char* const kCannot[] = {"MEME058", "MEME060", "MEME062"};
            Say(kCannot[RandomInRange(0, 3)]);
        }
    }
}

void ShopScene::MouseMovedAnywhere(Point point)
{
    if (m_checklist)
        return;
    GameApp* app = GameApp::Get();
    uint8_t cursor = 2;
    const int value = StackAt(point);
    // At most one highlight is shown, the one of the stack under the mouse; a value of -1 hides
    // them all.
    for (int v = 0; v < ShopTill::kValues; ++v) {
        const CoinKind& kind = m_kinds[static_cast<size_t>(v)];
        SetShown(kind.highlight, v == value);
    }
    size_t index = 0;
    if (value >= 0 || CounterCoinAt(point, &index) >= 0)
        cursor = 0;
    // During a drag the cursor set by MouseDown has to stay, so it is left alone until MouseUp
    // resets it.
    if (app && m_dragValue < 0)
        app->SetDefaultCursor(cursor);
}

// The till takes the coins back first, because the stacks and captions are then redrawn from its
// amounts.
void ShopScene::HandBack()
{
    m_till.HandBack();
    ClearCoinSprites();
    UpdateStacks();
    UpdateCaptions();
}

// Lays the shown part's price on the counter in the player's place. The till sets the new amounts,
// then the old sprites are removed and new ones made from its counts, so that both agree again.
// Nothing is bought yet: that takes another kBuy, from the player's click or, in the tutorial,
// from OnLine.
void ShopScene::CountOut()
{
    const DeskPart* part = ShownPart();
    if (!part)
        return;
    m_till.CountOut(part->price);
    ClearCoinSprites();
    UpdateStacks();
    UpdateCaptions();
    const Rect tray = TrayRect();
    for (int v = ShopTill::kValues - 1; v >= 0; --v)
        for (int32_t i = 0; i < m_till.Count(v); ++i) {
            // Scatters the coins at least 10 pixels from the sides and 30 from the top and bottom.
            // std::max keeps the random range from being empty when the tray is small.
            const Point at(static_cast<int16_t>(tray.left + 10 + RandomInRange(0, std::max(1, tray.Width() - 20))),
                           static_cast<int16_t>(tray.top + 30 + RandomInRange(0, std::max(1, tray.Height() - 60))));
            m_coins[static_cast<size_t>(v)].push_back(AddCoinSprite(v, at));
        }
}

// Hands the price to the till and acts on its verdict. Too little leaves the coins lying, so that
// the player can add to them, while too much gives them all back. The final stage of either one
// counts the price out, and the player then only has to press the button again.
void ShopScene::Buy()
{
    const DeskPart* part = ShownPart();
    if (!part)
        return;
    switch (m_till.Buy(part->price)) {
    case ShopTill::Verdict::kCannotPay:
        Say("MEME012");
        return;
    case ShopTill::Verdict::kPurchase:
        Purchase();
        return;
    case ShopTill::Verdict::kTooLittle:
        SayList(RandomInRange(0, 2) == 0 ? "ME_TooLittle1.str" : "ME_TooLittle2.str");
        return;
    case ShopTill::Verdict::kTooLittleMore:
        SayList(RandomInRange(0, 2) == 0 ? "ME_TooLittle3.str" : "ME_TooLittle4.str");
        return;
    case ShopTill::Verdict::kTooLittleFinal:
        SayList(RandomInRange(0, 2) == 0 ? "ME_TooLittleFinal1.str" : "ME_TooLittleFinal2.str");
        CountOut();
        return;
    case ShopTill::Verdict::kTooMuch: {
        static const char* const kLists[] = {"ME_TooMuch1.str", "ME_TooMuch2.str", "ME_TooMuch3.str"};
        SayList(kLists[RandomInRange(0, 3)]);
        HandBack();
        return;
    }
    case ShopTill::Verdict::kTooMuchMore:
        SayList(RandomInRange(0, 2) == 0 ? "ME_TooMuch4.str" : "ME_TooMuch5.str");
        HandBack();
        return;
    case ShopTill::Verdict::kTooMuchFinal:
        SayList("ME_TooMuchFinal.str");
        CountOut();
        return;
    }
}

// Starts two chains that run side by side. The display closes and sends kDisplayClosed, which
// brings the crate, while the tray plays and sends kTrayDone, which slides the coins away.
// m_position must be valid here; Buy has made sure of it through ShownPart.
void ShopScene::Purchase()
{
    GameApp* app = GameApp::Get();
    DeskPart& part = m_parts[static_cast<size_t>(m_position)];
    if (SoundPlayer* sounds = AppSoundPlayer())
        sounds->Play(kSound, "shop_purchase_01", kPurchaseSoundId, 64);
    if (!m_tutorial) {
        m_buyLines->SayRandom(-1);
        // Raised before ShowAvailability below, so that buying the last piece brings up the sold
        // sign: with a limit of 5, the count goes from 4 to 5 and IsAvailable turns false.
        ++part.ownedCount;
        if (app)
            app->AddCredits(0, -part.price);
    }
    ShowAvailability();
    m_display->NotifyMessage() = EventMessage(kDisplayClosed);
    m_display->NotifyMessage().target = AsHandler();
    m_display->Play(AnimSprite::kOnce, kDisplayCloseFirst, kDisplayCloseLast, 0, 0);
    EnableShopControls(false);
    // Has to follow ShowAvailability, which shows the button again while pieces are left.
    SetShown(m_buySprite, false);
    SetShown(m_infoSprite, false);
    if (m_partSprite) {
        GetAnimator()->RemoveSprite(m_partSprite, true);
        m_partSprite = nullptr;
        m_partPicture = nullptr;
        GetAnimator()->Invalidate(m_displayFrame->GetBounds(), 0);
    }
    // The amounts go at once, but the coin sprites stay in m_coins until the tray has played.
    m_till.ClearCounter();
    m_counterCaption->SetText("0");
    m_tray->Play(AnimSprite::kOnce, 0, 0xFFFF, 0, 0);
    PlayerFile* file = app ? app->GetPlayerFile() : nullptr;
    if (!m_tutorial && file) {
        // The ship record keeps a count of its own beside part.ownedCount. Both have to rise
        // together, since the next visit fills the parts from the ship. The tutorial changes
        // neither.
        m_ship.RecordPurchase(part.partIndex);
        m_ship.WriteBack(file);
    }
}

void ShopScene::EnableShopControls(bool on)
{
    for (StdButton* button : {m_nextButton, m_previousButton, m_checklistButton, m_infoButton, m_partPicture})
        SetEnabled(button, on);
    SetEnabled(m_buyButton, on);
}

void ShopScene::OpenChecklist()
{
    if (m_checklist)
        return;
    // Noted before EnableShopControls turns the button off, so that CloseChecklist can restore it
    // as it was. The other controls are simply enabled again.
    m_buyWasEnabled = m_buyButton->IsActive();
    m_checklist = DeferredPtr<PimScene>(new ChecklistScene(true, kOverlayLayer, false, false));
    m_checklist->Activate();
    EnableShopControls(false);
}

void ShopScene::CloseChecklist()
{
    if (!m_checklist)
        return;
    m_checklist->Deactivate();
    m_checklist.reset();
    for (StdButton* button : {m_nextButton, m_previousButton, m_checklistButton, m_infoButton, m_partPicture})
        SetEnabled(button, true);
    SetEnabled(m_buyButton, m_buyWasEnabled);
}

// The base class sees each message first, and the switch gets only what it leaves. After a
// purchase the messages build on one another: kDisplayClosed starts the crate, kCrateAtStop sends
// it on and opens the display, and kCrateGone and kDisplayOpen finish the two halves.
bool ShopScene::HandleEvent(const EventMessage& message)
{
    if (PimScene::HandleEvent(message))
        return true;
    switch (message.type) {
    case kMsgControlCommand:
        if (message.param1 == kNextId)
            MoveConveyor(1);
        else if (message.param1 == kPreviousId)
            MoveConveyor(-1);
        else
            return false;
        return true;
    case kBuy:
        Buy();
        return true;
    case kCrateAtStop:
        if (const DeskPart* part = ShownPart())
            SoundOnce(kCrateSounds[part->crateSize], kCrateSoundId, 0);
        if (m_crate) {
            m_crate->NotifyMessage() = EventMessage(kCrateGone);
            m_crate->NotifyMessage().target = AsHandler();
            // The crate moves on by 300 pixels to the right and is removed by kCrateGone. The
            // display opens in the meantime and does not wait for it.
            const Point at = PositionOf(m_crate);
            m_crate->StartMotion(Point(static_cast<int16_t>(at.x + 300), at.y), 20, 0);
        }
        m_display->NotifyMessage() = EventMessage(kDisplayOpen);
        m_display->NotifyMessage().target = AsHandler();
        // Opening is the closing run of frames 33 to 40 played backwards. It ends in the same
        // kDisplayOpen as the first opening, which shows the part and enables the controls again.
        m_display->Play(AnimSprite::kBackwards, kDisplayCloseFirst, kDisplayCloseLast, 0, 0);
        return true;
    case kCrateGone:
        if (m_crate) {
            GetAnimator()->RemoveSprite(m_crate, true);
            m_crate = nullptr;
        }
        m_conveyor->Stop();
        if (SoundPlayer* sounds = AppSoundPlayer())
            if (SoundChannelPool* pool = sounds->Pool())
                pool->FadeSound(kConveyorLoopId, 0, 0, 1.65);
        return true;
    case kShowPicture:
        m_details = false;
        SetShown(m_infoButtonSprite, false);
        if (m_partSprite)
            SetShown(m_partSprite, true);
        m_infoSprite->AddChangeFlags(OvkSprite::kChangedLook);
        return true;
    case kShowDetails:
        m_details = true;
        if (m_partSprite)
            SetShown(m_partSprite, false);
        SetShown(m_infoButtonSprite, true);
        m_infoSprite->AddChangeFlags(OvkSprite::kChangedLook);
        return true;
    case kWalletOpen:
        UpdateStacks();
        return true;
    case kDisplayOpen: {
        // After a purchase m_partPicture is still null at this point, and SetEnabled passes over
        // it; ShowPart makes the new button just below.
        EnableShopControls(true);
        SetShown(m_infoSprite, true);
        ShowPart();
        // On a first visit the constructor's input block stays on while the lines play, and OnLine
        // lifts it when MEWT006 ends. Otherwise it is lifted here, except in the tutorial, where
        // the script keeps hold of the input.
        if (!Visited() && !m_firstTimeDone && !m_tutorial) {
            // Activating the scene recorded the visit; the first lines play once.
            m_firstTimeDone = true;
            SayList("ME_TU_FirstTime.str");
        } else if (!m_tutorial) {
            UnblockInput();
        }
        return true;
    }
    case kDisplayClosed: {
        m_conveyor->Play(AnimSprite::kLoop, static_cast<uint32_t>(m_conveyor->GetFrame()), 0xFFFF, -1, 0);
        if (SoundPlayer* sounds = AppSoundPlayer()) {
            if (SoundFkt* loop = sounds->MakeSound(kSound, "shop_conveyor_lp", kConveyorLoopId, 64, 22050)) {
                loop->SetPan(-60);
                sounds->PlaySound(loop, true);
                if (SoundChannelPool* pool = sounds->Pool())
                    pool->SetLooping(kConveyorLoopId, true);
            }
        }
        const DeskPart* part = ShownPart();
        // The arrows have been disabled since the purchase, so the part at m_position is still the
        // one bought.
        const int size = part ? part->crateSize : 0;
        const Rect belt = m_conveyor->GetBounds();
        auto crate = std::make_unique<StaticSprite>(m_crates[size].get(), false, nullptr, 2, false);
        crate->SetPaletteSlot(164);
        m_crate = crate.get();
        GetAnimator()->AddSprite(std::move(crate));
        const Rect bounds = m_crate->GetBounds();
        // Puts the crate at the belt's left end with its lower edge 10 pixels below the belt's
        // top. With the belt's top at 400 and the crate's bottom at 90, it moves down by 320 and
        // ends at 410.
        m_crate->Offset(static_cast<int16_t>(belt.left - bounds.left),
                        static_cast<int16_t>(belt.top - bounds.bottom + 10));
        m_crate->NotifyMessage() = EventMessage(kCrateAtStop);
        m_crate->NotifyMessage().target = AsHandler();
        const Point at = PositionOf(m_crate);
        // The first leg covers half the belt's width, so the crate stops in the middle before
        // kCrateAtStop sends it on.
        m_crate->StartMotion(Point(static_cast<int16_t>(at.x + belt.Width() / 2), at.y), 10, 0);
        return true;
    }
    case kTrayDone:
        for (auto& coins : m_coins) {
            for (OvkSprite* coin : coins) {
                const Point at = PositionOf(coin);
                const Rect bounds = coin->GetBounds();
                coin->NotifyMessage() = EventMessage(kCoinSlidOff);
                coin->NotifyMessage().target = AsHandler();
                coin->NotifyMessage().sender = coin;
                // Each coin moves straight down until its top edge reaches 475, near the lower
                // edge of the 480 pixel scene: a coin with its top at 350 moves by 125.
                coin->StartMotion(Point(at.x, static_cast<int16_t>(at.y + kSlideY - bounds.top)), kSlideSteps, 0);
                // From here on the coin belongs to the slide and is no longer in m_coins, so
                // CounterCoinAt cannot find it any more.
                m_sliding.push_back(coin);
            }
            coins.clear();
        }
        return true;
    case kCoinSlidOff: {
        auto* coin = static_cast<OvkSprite*>(const_cast<void*>(message.sender));
        // The sender is only compared as a pointer until it is found in the list. A message for a
        // coin that is no longer listed removes nothing.
        auto it = std::find(m_sliding.begin(), m_sliding.end(), coin);
        if (it != m_sliding.end()) {
            m_sliding.erase(it);
            GetAnimator()->RemoveSprite(coin, true);
        }
        m_tray->SetFrame(0);
        return true;
    }
    case kOpenChecklist:
        OpenChecklist();
        return true;
    case kStartTutorial:
        StartSequence();
        return true;
    case kCoinSlidIn: {
        const int value = static_cast<int>(message.param1);
        if (value >= 0 && value < ShopTill::kValues)
            SoundOnce(kCoinNames[value].dropLong, static_cast<int16_t>(11310 + value), 35);
        return true;
    }
    case kBuyGlow:
        SetBackground("FD_GL_BuyButton.bmc", static_cast<int16_t>(kGlowId));
        return true;
    case kMsgHostHead: {
        MessageDialog dialog("SingleCaption.txt", 16000, kTutorialQuestion, 137, 136, -1, 32000);
        if (dialog.RunModal() == kMsgDialogOk)
            if (EventManager* events = GetAppEventManager()) {
                EventMessage start(kStartTutorial);
                start.target = AsHandler();
                events->Post(start, AsHandler());
            }
        return true;
    }
    case kMsgDifficultyButton: {
        OptionsScene options(OptionsScene::kLayer, 0);
        options.Run();
        return true;
    }
    case kMsgSpokenLineEnd:
        OnLine(message);
        return true;
    default:
        return false;
    }
}

// Moves the tutorial along by the spoken lines. param1 is -1 when a line starts and -2 when it
// ends, and other values are ignored. The steps are tied to line names: MEWT018 presses the next
// arrow, MEWT030 lights the buy button and then buys, and MEWT046 ends the tutorial. A renamed
// voice line would leave its step out.
void ShopScene::OnLine(const EventMessage& message)
{
    // A line's sound is let go when it ends, so its name is noted when it starts.
    SoundChannelPool* pool = GetAppSoundPool();
    const auto* sound = reinterpret_cast<const SoundFkt*>(message.param2);
    // param2 is used as a sound only after the pool confirms that it still holds it.
    if (message.param1 == -1 && sound && pool && pool->HoldsSound(sound) && sound->GetName())
        m_lineName = sound->GetName();
    const char* name = m_lineName.CStr();
    Scheduler* scheduler = GetAppScheduler();
    if (message.param1 == -1) {
        if (!m_tutorial || !scheduler)
            return;
        if (IsVoiceLine(name, "MEWT018")) {
            scheduler->AddTask(0.35, 2, EventMessage(kMsgControlCommand, kNextId), this);
        } else if (IsVoiceLine(name, "MEWT030") && sound && pool && pool->HoldsSound(sound)) {
            // The playing time is frames divided by rate, and the glow comes after three quarters
            // of it: 44100 frames at 22050 make 2 seconds, so the delay is 1.5. std::max avoids a
            // division by a rate of 0.
            const double length = static_cast<double>(sound->Frames()) / std::max<uint32_t>(1, sound->Rate());
            scheduler->AddTask(0.75 * length, 1, EventMessage(kBuyGlow), this);
        }
        return;
    }
    if (message.param1 != -2)
        return;
    if (IsVoiceLine(name, "MEWT006")) {
        UnblockInput();
        MessageDialog dialog("SingleCaption.txt", 16000, kTutorialQuestion, 137, 136, -1, 32000);
        if (dialog.RunModal() == kMsgDialogOk) {
            if (EventManager* events = GetAppEventManager()) {
                EventMessage start(kStartTutorial);
                start.target = AsHandler();
                events->Post(start, AsHandler());
            }
        } else {
            Say(m_till.Wallet() != 0 ? "MEWT014" : "MEWT010");
        }
    } else if (m_tutorial && IsVoiceLine(name, "MEWT030")) {
        RemoveBackground();
        CountOut();
        if (EventManager* events = GetAppEventManager()) {
            // CountOut has just laid out the price, and this message takes the same way through
            // HandleEvent to Buy as the player's click.
            EventMessage buy(kBuy);
            buy.target = AsHandler();
            events->Post(buy, AsHandler());
        }
    } else if (m_tutorial && IsVoiceLine(name, "MEWT046")) {
        InterruptSequence();
    }
}

// Puts a practice amount of 1000 into the till. The player's credits stay untouched in the app,
// and InterruptSequence reads them back from there. m_tutorial is set before the script starts,
// because OnLine acts on most of its lines only while the flag is on.
void ShopScene::StartSequence()
{
    BlockInput();
    m_tutorial = true;
    m_till.SetWallet(kTutorialWallet);
    UpdateStacks();
    UpdateCaptions();
    SayList("ME_TU_Script.str");
}

// Undoes what StartSequence and the script have set up, both at the end of the script and wherever
// else it is called. Waiting tasks are removed so that no late arrow press or glow arrives after
// the tutorial. The practice coins go, and the till is opened again with the player's credits
// before the stacks and captions are redrawn from it.
void ShopScene::InterruptSequence()
{
    RemoveBackground();
    UnblockInput();
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksFor(this);
    m_tray->SetFrame(0);
    ClearCoinSprites();
    GameApp* app = GameApp::Get();
    m_till.Open(app ? app->Credits(0) : 0);
    UpdateStacks();
    UpdateCaptions();
    if (m_mebbo)
        m_mebbo->StopTalking();
    m_tutorial = false;
}

void ShopScene::Draw(const DrawTarget& target, const Rect& clip)
{
    if (m_background)
        m_background->DrawAt(target, 0, 0, &clip);
}

void ShopScene::FrameTick()
{
    if (!m_mebbo || GetAnimator()->StopCount() != 0)
        return;
    const OpeningBob::Offset last = g_hover.LastOffset();
    // The last offset is taken away before the next is added, so the offsets do not add up: going
    // from (2, -1) to (3, 0) moves the puppet by (1, 1).
    m_mebbo->Offset(static_cast<int16_t>(-last.dx), static_cast<int16_t>(-last.dy));
    const OpeningBob::Offset next = g_hover.Next();
    m_mebbo->Offset(static_cast<int16_t>(next.dx), static_cast<int16_t>(next.dy));
}

void ShopScene::HelperOn()
{
    // The flag lives outside the scene, so the first introduction is given once per run and later
    // visits get the second.
    if (GameApp* app = GameApp::Get())
        app->HelperSay(g_helperSpokeBefore ? "HL_ME_Intro2.str" : "HL_ME_Intro1.str", nullptr);
    g_helperSpokeBefore = true;
}

bool ShopScene::HoverHelp(Point point)
{
    GameApp* app = GameApp::Get();
    if (!app)
        return false;
    struct Help {
        bool hit;
        const char* text;
    };
    // The tests all run while the table is built, and the first hit wins, so the order decides
    // where areas overlap. The buy button counts only while it is shown, as it stays in place when
    // hidden.
    const Help helps[] = {
        {StackAt(point) >= 0, "HL_ME_CreditCase.str"},
        {m_mebbo && m_mebbo->HitTest(point), "HL_ME_Mebbo.str"},
        {(m_nextButton && m_nextButton->DrawableHitTest(point)) ||
             (m_previousButton && m_previousButton->DrawableHitTest(point)),
         "HL_ME_Arrows.str"},
        {m_wallet && m_wallet->HitTest(point), "HL_ME_CreditCase.str"},
        {m_conveyor && m_conveyor->HitTest(point), "HL_ME_Conveyor.str"},
        {m_buyButton && IsShown(m_buySprite) && m_buyButton->DrawableHitTest(point), "HL_ME_Buy.str"},
    };
    for (const Help& help : helps)
        if (help.hit) {
            app->HelperSay(help.text, nullptr);
            return true;
        }
    return false;
}
