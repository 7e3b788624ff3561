/*
 * Draws a sheet of the ship parts a player owns, from a single reading of the player's file. The
 * constructor fills the ship record, works out the lit lamps from it and makes a picture for every
 * lamp; Draw then paints from that fixed state, so a later change to the file does not show. The
 * control panel is hidden and three fonts are held for the life of the scene, and the destructor
 * undoes both. The done button's command arrives in HandleEvent, which asks the current hangar or
 * shop to close the sheet.
 */
#include "workshop/checklist/ChecklistScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/StringList.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/MediaServices.h"
#include "shell/app/GameApp.h"
#include "shell/sound/GameSoundList.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/ScenePalettes.h"
#include "workshop/hangar/HangarScene.h"
#include "workshop/shop/ShopScene.h"
#include "workshop/SceneSupport.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr TypeCode kPicture = MakeTypeCode("BMPC");
constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
constexpr int32_t kSlot = 200;
constexpr int32_t kTitleFont = 53;
constexpr int32_t kRowFont = 54;
constexpr int32_t kLabelFont = 55;
constexpr uint8_t kTextColour = 246;
constexpr int32_t kNoLimit = 0x7FFFFFFF;
constexpr const char* kRowNames[ChecklistScene::kRows] = {"Hulls", "Wings", "Engines", "Shields", "Fuel", "Blaster"};
// The label texts beside the lamps of the first three rows.
constexpr int32_t kLabels[3][3] = {{66, 67, 68}, {195, 196, 197}, {171, 172, 173}};

struct Title {
    int32_t text;
    int16_t x;
    int16_t y;
};
constexpr Title kRowTitles[] = {{45, 483, 102}, {46, 483, 194}, {47, 483, 289},
                                {49, 270, 318}, {50, 270, 352}, {48, 270, 389}, {51, 293, 51}};

// Gives null both when there is no app and when its control scene is of another type, so callers
// need only one test.
ControlScene* AppControl()
{
    GameApp* app = GameApp::Get();
    return app ? dynamic_cast<ControlScene*>(app->GetControlScene()) : nullptr;
}

} // namespace

ChecklistScene::Lamps ChecklistScene::LitLamps(const ShipRecord& ship)
{
    Lamps lit{};
    // Where each variant row starts in OwnedCount: hulls at 3, wings at 6, engines at 0, so the
    // second wing lamp reads entry 7. The order has to match kRowNames, which picks the lamp
    // pictures. Each lamp follows its own count, so a row can have gaps.
    const int firstIndex[3] = {3, 6, 0};
    for (int row = 0; row < 3; ++row)
        for (int lamp = 0; lamp < kLamps; ++lamp)
            lit[static_cast<size_t>(row)][static_cast<size_t>(lamp)] = ship.OwnedCount[firstIndex[row] + lamp] != 0;
    const int levelIndex[3] = {ShipRecord::kShields, ShipRecord::kFuelTank, ShipRecord::kBlaster};
    for (int row = 3; row < kRows; ++row) {
        // Level rows fill from the first lamp: a count of 2 lights lamps 0 and 1. The cap keeps a
        // count of 5 to three lamps and the index inside the row.
        const int level = std::min<int>(ship.OwnedCount[levelIndex[row - 3]], kLamps);
        for (int lamp = 0; lamp < level; ++lamp)
            lit[static_cast<size_t>(row)][static_cast<size_t>(lamp)] = true;
    }
    return lit;
}

ChecklistScene::ChecklistScene(bool doneButton, int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneChecklist, layer, ownedByLayers, spare)
{
    GameApp* app = GameApp::Get();
    // The defaults stay in force when there is no app to supply a player file.
    m_ship = ShipRecord::Defaults();
    if (ControlScene* control = AppControl())
        control->HidePanel();
    SetBounds(Rect(0, 0, 640, 480));
    if (app)
        for (int32_t font : {kTitleFont, kRowFont, kLabelFont})
            app->LoadFont(font);
    LoadSceneTable(kSlot, "CL_CHECKLIST.act");
    m_background = std::make_unique<DrawableImage>(kPicture, "CL_Back.bmc");
    m_background->SetPaletteSlot(kSlot);
    // The done button and the part pictures go one layer above the sheet's own.
    const int16_t above = static_cast<int16_t>(layer + 1);
    if (doneButton) {
        auto* done = new StdButton(kDoneId, AsHandler(), 0, kAnimation, "CL_Done.amc");
        done->SetPaletteSlot(kSlot);
        if (app)
            done->SetSounds(app->GetAppSounds(), 0, 0, 1501, 1502);
        if (EventManager* events = GetAppEventManager())
            events->Register(done);
        GetAnimator()->AddControl(done, true, above);
    }
    m_hyper = std::make_unique<DrawableImage>(kPicture, "CL_HYPER.bmc");

    if (app)
        m_ship.ReadOver(app->GetPlayerFile());
    // A mounted variant of 0 means that no such part is on the ship, so its picture is left out.
    const struct {
        bool shown;
        const char* picture;
    } parts[] = {{m_ship.HullVariant != 0, "CL_Hull.bmc"},
                 {m_ship.WingVariant != 0, "CL_Wings.bmc"},
                 {m_ship.EngineVariant != 0, "CL_Engines.bmc"},
                 {m_ship.HasHyperdrive(), "CL_Hyper.bmc"}};
    for (const auto& part : parts) {
        if (!part.shown)
            continue;
        auto sprite = std::make_unique<StaticSprite>(kPicture, part.picture, nullptr, above, false);
        sprite->SetPaletteSlot(kSlot);
        GetAnimator()->AddSprite(std::move(sprite));
        ++m_partPictures;
    }
    m_lit = LitLamps(m_ship);
    // The file name joins the row name and a letter: row 1, lamp 2 gives CL_Wings_c.bmc. Unlit
    // lamps get a picture too, because Draw takes the place of a label from its bounds.
    for (int row = 0; row < kRows; ++row)
        for (int lamp = 0; lamp < kLamps; ++lamp) {
            char name[32];
            std::snprintf(name, sizeof name, "CL_%s_%c.bmc", kRowNames[row], 'a' + lamp);
            auto& picture = m_lamps[static_cast<size_t>(row)][static_cast<size_t>(lamp)];
            picture = std::make_unique<DrawableImage>(kPicture, name);
            picture->SetPaletteSlot(kSlot);
        }
}

ChecklistScene::~ChecklistScene()
{
    if (ControlScene* control = AppControl())
        control->ShowPanel();
    if (GameApp* app = GameApp::Get())
        for (int32_t font : {kTitleFont, kRowFont, kLabelFont})
            app->RemoveFont(font);
    ReleaseSceneTables(kSlot, kSlot);
}

void ChecklistScene::Draw(const DrawTarget& target, const Rect& clip)
{
    m_background->Draw(target, clip);
    GameApp* app = GameApp::Get();
    if (!app)
        return;
    // A missing font drops only its own text; the rest of the sheet is still drawn.
    auto write = [&](int32_t fontId, int32_t text, int16_t x, int16_t y) {
        Font* font = app->FindFont(fontId);
        if (!font)
            return;
        ScopedPaletteSlot slot(1);
        Point pen(x, y);
        font->DrawString(0, target, pen, AppText(text).CStr(), kTextColour, 32, &clip, kNoLimit);
    };
    write(kTitleFont, 44, 419, 57);
    for (const Title& title : kRowTitles)
        write(kRowFont, title.text, title.x, title.y);
    Font* labelFont = app->FindFont(kLabelFont);
    for (int row = 0; row < kRows; ++row)
        for (int lamp = 0; lamp < kLamps; ++lamp) {
            DrawableImage& picture = *m_lamps[static_cast<size_t>(row)][static_cast<size_t>(lamp)];
            const bool lit = Lit(row, lamp);
            if (lit)
                picture.Draw(target, clip);
            // Only the first three rows have labels. The test also keeps the row index inside
            // kLabels, which has no more rows than that.
            if (row >= 3 || !labelFont)
                continue;
            // The label starts one space to the right of the lamp and near its middle: a top of
            // 100 and a bottom of 120 put the text at y 112.
            const Rect bounds = picture.GetBounds();
            const String label = AppText(kLabels[row][lamp]);
            ScopedPaletteSlot slot(1);
            Point pen(static_cast<int16_t>(bounds.right + labelFont->TextWidth(" ", kNoLimit)),
                      static_cast<int16_t>((bounds.top + bounds.bottom) / 2 + 2));
            // The label of a part not owned is still written, at level 16 instead of 32, although
            // its lamp is not drawn.
            labelFont->DrawString(0, target, pen, label.CStr(), kTextColour, lit ? 32 : 16, &clip, kNoLimit);
        }
}

void ChecklistScene::HelperOn()
{
    if (GameApp* app = GameApp::Get())
        app->HelperSay("HL_CK_Intro.str", nullptr);
}

// The whole background counts as one help area. A point on it is reported as handled even when
// there is no app to say the line.
bool ChecklistScene::HoverHelp(Point point)
{
    const Rect bounds = m_background->GetBounds();
    if (!PointInRect(point, bounds))
        return false;
    if (GameApp* app = GameApp::Get())
        app->HelperSay("HL_CK_List.str", &bounds);
    return true;
}

bool ChecklistScene::HandleEvent(const EventMessage& message)
{
    if (message.type != kMsgControlCommand || message.param1 != kDoneId)
        return false;
    // When neither a hangar nor a shop is current nothing is closed, but the command still counts
    // as handled.
    GameApp* app = GameApp::Get();
    PimScene* current = app ? app->GetCurrentScene() : nullptr;
    // Either owner deletes this overlay; the deletion waits until this handler returns.
    if (auto* hangar = dynamic_cast<HangarScene*>(current))
        hangar->CloseChecklist();
    else if (auto* shop = dynamic_cast<ShopScene*>(current))
        shop->CloseChecklist();
    return true;
}
