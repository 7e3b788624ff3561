/*
 * Lets the player choose parts and colours on a copy of the ship record, which Install writes back
 * to the player file before it opens the hangar. Buttons, part strips and the tutor report by
 * events, and HandleEvent turns them into calls. SetView is the central rebuild: a change of view
 * or part goes through it and replaces the ship sprite, its colour table, the paint regions and
 * the labels. Painting changes just the record and the colour table. The greeting and the tutorial
 * block input and hide the cursor until a particular voice line ends.
 */
#include "workshop/blueprint/BlueprintScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Loader.h"
#include "engine/core/StringList.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/Image.h"
#include "engine/media/graphics/ImageSet.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/sound/SoundFkt.h"
#include "shell/app/CursorManager.h"
#include "shell/app/GameApp.h"
#include "shell/app/Preferences.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/scenes/OptionsScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/SceneMakers.h"
#include "shell/sound/GameSoundList.h"
#include "shell/sound/SoundPlayer.h"
#include "workshop/ColourTables.h"
#include "workshop/HoldButton.h"
#include "workshop/blueprint/BlueprintSounds.h"
#include "workshop/blueprint/PartLabel.h"
#include "workshop/blueprint/PartStrip.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");
constexpr TypeCode kPalx = MakeTypeCode("PALX");
constexpr TypeCode kSoun = MakeTypeCode("SOUN");

// Slot and file of each colour table that stays loaded for the scene's whole life; the constructor
// loads them and the destructor releases them. Slot 217 is absent: RunPrint loads it for a receipt
// and releases it afterwards.
constexpr TableFile kTables[] = {
    {200, "BP_Interface.act"},     {201, "BP_Decor.act"},         {202, "BP_Tabs.act"},
    {203, "BP_Mode_Print_Build.act"}, {205, "BP_Ship_Wire.act"},  {206, "BP_Ship_Schematic.act"},
    {207, "BP_PartSelection.act"}, {208, "BP_Colors.act"},        {209, "BP_ColorSelect.act"},
    {211, "BP_Print_Buttons.act"}, {212, "BP_Rotate_Arrows.act"}, {213, "BP_gauges.act"},
    {214, "PR_Printables.act"},    {215, "PR_Blue_W.act"},        {216, "PR_Schematic_TS.act"},
    {218, "PR_Color.act"},         {219, "BP_Defalt.act"},        {220, "BP_Hyperdrive.act"},
    {221, "BP_Label.act"},
};
constexpr int32_t kPaintCursorSlot = 3;
constexpr int32_t kTutorTable = 219;
constexpr int32_t kQuestionDialog = 32760;
constexpr int32_t kQuestionLayer = 16000;
constexpr int32_t kMsgStartTutorial = 0;
// What the tutor tells its owner: (1, 0) when a line list has ended.
constexpr int32_t kMsgTutorNotice = 111;
constexpr int32_t kCursorFirst = 32;
constexpr int32_t kCursorLast = 45;
constexpr int32_t kCursorReference = 35;
constexpr int32_t kLabelTable = 221;
constexpr int32_t kLabelLinesTable = 219;
constexpr int32_t kLabelFont = 1;
constexpr uint8_t kLabelColour = 9;

// A label's text number and its centre in two schematic perspectives: first for frame 0 of the
// label lines, second for the other frames. BuildLabels moves both 10 to the right.
struct LabelPlace {
    uint16_t text;
    Point first;
    Point second;
};
constexpr LabelPlace kLabelPlaces[] = {
    {105, {151, 276}, {229, 212}},
    {106, {216, 166}, {267, 299}},
    {104, {445, 329}, {439, 325}},
};


// Where the pictures of the bottom panel say what they are.
struct ButtonSpec {
    int32_t id;
    const char* picture;
    int32_t table;
    // Whether AddButton gives it the application's click sounds. The three view buttons do
    // without, as HandleEvent plays a sound of its own for each.
    bool appSounds;
};
constexpr ButtonSpec kViewButtons[] = {
    {BlueprintScene::kRenderButton, "BP_Render.amc", 203, false},
    {BlueprintScene::kWireframeButton, "BP_Wire.amc", 203, false},
    {BlueprintScene::kSchematicButton, "BP_Blueprint.amc", 203, false},
    {BlueprintScene::kInstallButton, "BP_Build.amc", 203, true},
    {BlueprintScene::kPrintButton, "BP_Print.amc", 211, true},
};

} // namespace

void PlayBlueprintSound(const char* name, int16_t offset)
{
    GameApp* app = GameApp::Get();
    if (SoundPlayer* player = app ? app->GetSoundPlayer() : nullptr)
        player->Play(kSoun, name, static_cast<int16_t>(kBlueprintSoundBase + offset), 0);
}

BlueprintScene::BlueprintScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneBlueprint, layer, ownedByLayers, spare)
{
    GameApp* app = GameApp::Get();
    m_ship = ShipRecord::Defaults();
    // Must be known before the strips and the print button are made, as both take it over.
    if (app && app->GetPreferences())
        m_printing = app->GetPreferences()->printOption;
    m_tutor = std::make_unique<Puppet>(this, String("TU_Ghost.txt"), kTutorTable, nullptr, GetLayer() + 4);
    SetBounds(Rect(0, 0, 640, 480));
    m_loadedTables = LoadTables(kTables);
    m_labelPicture = std::make_unique<FrameImage>(kAnmc, "BP_label.amc");
    m_labelPicture->SetPaletteSlot(kLabelTable);
    m_background = std::make_unique<DrawableImage>(kBmpc, "BP_Decor.bmc");
    m_background->SetPaletteSlot(201);
    // Read after the defaults and before the strips, hyperdrive and gauges, which take their first
    // state from the record.
    m_ship.ReadOver(app ? app->GetPlayerFile() : nullptr);

    // Layers above the scene's own: +1 for the ship, gauges and labels, +2 for the buttons and the
    // colour marker, +3 for the strips, +4 for the tutor.
    const auto stripLayer = static_cast<int16_t>(layer + 3);
    const int32_t mounted[3] = {m_ship.EngineVariant, m_ship.HullVariant, m_ship.WingVariant};
    const char* names[3] = {"Engine", "Nose", "Wing"};
    for (int32_t i = 0; i < 3; ++i) {
        // Strip i gets command numbers from kEngineItems + 4i: three items, then its print
        // command. The order engine, hull, wing must agree with ChooseVariant. Variants count from
        // 1 and items from 0, so variant 2 selects item 1, and variant 0 is held at item 0. The
        // owned counts are passed as a pointer into m_ship.
        m_strips[static_cast<size_t>(i)] = std::make_unique<PartStrip>(
            names[i], AsHandler(), GetAnimator(), stripLayer, kEngineItems + 4 * i, 4500 + 4 * i,
            &m_ship.OwnedCount[3 * i], std::max(0, mounted[i] - 1), m_printing);
        GetAnimator()->AddSprite(m_strips[static_cast<size_t>(i)].get(), false);
    }
    MakeButtons();

    const auto spriteLayer = static_cast<int16_t>(layer + 1);
    m_hyperdriveBlitter = std::make_unique<BlendBlitter>();
    // The picture is shown in both cases; the blend level differs, 32 with a hyperdrive and 10
    // without.
    m_hyperdriveBlitter->SetLevel(m_ship.HasHyperdrive() ? 32 : 10);
    m_hyperdrive = new StaticSprite(kBmpc, "BP_HyperDrive.bmc", nullptr, spriteLayer, false);
    m_hyperdrive->SetPaletteSlot(220);
    if (auto* picture = dynamic_cast<DrawableImage*>(m_hyperdrive->GetContent()); picture && picture->GetImage())
        picture->GetImage()->SetBlitter(m_hyperdriveBlitter.get());
    // Sprites added with true are not freed by the destructor here; the ship and the label lines
    // are added with false and deleted by the scene.
    GetAnimator()->AddSprite(m_hyperdrive, true);
    auto gauge = [&](const char* name, int32_t frame) {
        auto* sprite = new AnimSprite(kAnmc, name, nullptr, spriteLayer);
        sprite->SetPaletteSlot(213);
        sprite->SetFrame(frame);
        GetAnimator()->AddSprite(sprite, true);
        return sprite;
    };
    m_shields = gauge("BP_Shields.amc", m_ship.OwnedCount[ShipRecord::kShields]);
    m_blaster = gauge("BP_Cool.amc", m_ship.OwnedCount[ShipRecord::kBlaster]);
    m_fuel = gauge("BP_Fuel.amc", m_ship.OwnedCount[ShipRecord::kFuelTank]);

    for (int32_t id = kFirstColour; id <= kLastColour; ++id) {
        char picture[32];
        std::snprintf(picture, sizeof picture, "BP_Color0%d.amc", static_cast<int>(id - kFirstColour + 1));
        AddButton(id, picture, 208, true, nullptr);
    }
    AddButton(kDefaultColours, "BP_Defalt.amc", 219, true, nullptr);
    // The turn buttons are HoldButtons, as Turn needs the press and the release apart.
    AddButton(kTurnLeft, "BP_Rotate_l.amc", 212, false,
              std::make_unique<HoldButton>(kTurnLeft, AsHandler(), 0, kAnmc, "BP_Rotate_l.amc"));
    AddButton(kTurnRight, "BP_Rotate_R.amc", 212, false,
              std::make_unique<HoldButton>(kTurnRight, AsHandler(), 0, kAnmc, "BP_Rotate_R.amc"));

    m_colourMarker = new AnimSprite(kAnmc, "BP_ColorSelected.amc", nullptr, static_cast<int16_t>(layer + 2));
    m_colourMarker->SetPaletteSlot(209);
    GetAnimator()->AddSprite(m_colourMarker, true);
    SelectColour(kStartColour);
    m_mode = new AnimSprite(kAnmc, "BP_Mode.amc", nullptr, spriteLayer);
    m_mode->SetPaletteSlot(203);
    GetAnimator()->AddSprite(m_mode, true);
    // The pointer's moves anywhere choose between the paint cursor and the pointer.
    EnableMoveAnywhere();
    // Comes after the mode sprite and the paint buttons, which it may change, and after the
    // record, which decides the ship's picture.
    SetView(kRendered);
    PlaySceneMusic();
    if (!Visited()) {
        // The first visit: Mebbo greets the player, then asks about the tutorial.
        HideCursorForTutor(true);
        // Input stays blocked until OnVoiceEvent hears the end of line MEBT002, which also brings
        // the cursor back.
        BlockInput();
        const bool captions = app && app->GetPreferences() && app->GetPreferences()->captions;
        m_tutor->Say(String("MEBT002"), nullptr, captions, kCaptionScene);
    }
}

BlueprintScene::~BlueprintScene()
{
    // The animator must let go of a sprite before the object behind it is freed, so the removals
    // here come before the deletes and before the members end.
    RemoveLabels();
    if (m_shipSprite)
        GetAnimator()->RemoveSprite(m_shipSprite, false);
    delete m_shipSprite;
    if (m_labelLines)
        GetAnimator()->RemoveSprite(m_labelLines, false);
    delete m_labelLines;
    for (auto& strip : m_strips)
        GetAnimator()->RemoveSprite(strip.get(), false);
    // The event manager was given bare pointers to the buttons, so they are unregistered while
    // still alive.
    if (EventManager* events = GetAppEventManager())
        for (auto& button : m_buttons)
            events->Unregister(button.get());
    for (StaticSprite* sprite : m_buttonSprites)
        GetAnimator()->RemoveSprite(sprite, false);
    ReleaseTables(m_loadedTables);
    if (PaletteTable* table = GetAppPaletteTable())
        table->ReleasePalette(kShipTable);
    m_tutor.reset();
    // Brings the cursor back if the scene closes while the greeting or tutorial still hides it;
    // otherwise it does nothing.
    HideCursorForTutor(false);
    if (GameApp* app = GameApp::Get())
        app->SetDefaultCursor(CursorManager::kPoint);
}

StdButton* BlueprintScene::AddButton(int32_t id, const char* picture, int32_t table, bool appSounds,
                                     std::unique_ptr<StdButton> made)
{
    std::unique_ptr<StdButton> button =
        made ? std::move(made) : std::make_unique<StdButton>(id, AsHandler(), 0, kAnmc, picture);
    button->SetPaletteSlot(table);
    GameApp* app = GameApp::Get();
    // The colour buttons click softer than the install and print buttons.
    const bool colourButton = (id >= kFirstColour && id <= kLastColour) || id == kDefaultColours;
    if (app && appSounds)
        button->SetSounds(app->GetAppSounds(), 0, 0, colourButton ? 1513 : 1501, colourButton ? 1512 : 1502);
    if (EventManager* events = GetAppEventManager())
        events->Register(button.get());
    // Sprite i belongs to button i: both lists grow together here, and HoverHelp relies on the
    // shared index.
    m_buttonSprites.push_back(GetAnimator()->AddControl(button.get(), false, static_cast<int16_t>(GetLayer() + 2)));
    m_buttons.push_back(std::move(button));
    return m_buttons.back().get();
}

void BlueprintScene::MakeButtons()
{
    for (const ButtonSpec& spec : kViewButtons)
        AddButton(spec.id, spec.picture, spec.table, spec.appSounds, nullptr);
    if (!m_printing)
        Button(kPrintButton)->Disable(false);
}

StdButton* BlueprintScene::Button(int32_t id) const
{
    for (const auto& button : m_buttons)
        if (button->Id() == id)
            return button.get();
    return nullptr;
}

void BlueprintScene::ShowPaintControls(bool show)
{
    // Leaving when nothing changes keeps each Hide of the marker matched by one Show.
    if (show == m_paintControlsShown)
        return;
    m_paintControlsShown = show;
    for (int32_t id = kFirstColour; id <= kDefaultColours; ++id) {
        if (id > kLastColour && id != kDefaultColours)
            continue;
        if (StdButton* button = Button(id)) {
            if (show)
                button->Enable();
            else
                button->Disable(true);
        }
    }
    if (show)
        m_colourMarker->Show(false);
    else
        m_colourMarker->Hide(0);
}

void BlueprintScene::Draw(const DrawTarget& target, const Rect& clip)
{
    if (m_background)
        m_background->Draw(target, clip);
}

std::string BlueprintScene::VariantCode() const
{
    // The remainder keeps each part to one digit, so the code is three characters long: engine 2,
    // hull 1 and wing 3 give 213, the key to the ship's picture and table names.
    char code[8];
    std::snprintf(code, sizeof code, "%d%d%d", m_ship.EngineVariant % 10, m_ship.HullVariant % 10,
                  m_ship.WingVariant % 10);
    return code;
}

void BlueprintScene::ColourShip()
{
    for (int32_t i = 0; i < ShipRecord::kRegions; ++i)
        ApplyShipColour(m_regions[static_cast<size_t>(i)], m_ship.RegionColour[i], kShipTable);
    if (m_shipSprite)
        m_shipSprite->AddChangeFlags(OvkSprite::kChangedLook);
}

// Rebuilds the ship for a view, even for the current one: ChooseVariant calls it so after changing
// a part. The old view is needed until m_view is set, first to tell whether the controls change
// and then to decide whether the old frame is worth keeping.
void BlueprintScene::SetView(int32_t view)
{
    if (view != m_view) {
        m_mode->SetFrame(view);
        ShowPaintControls(view == kRendered);
    }
    if (m_shipSprite) {
        // The turned angle is carried over between the rendered and wireframe views. Schematic
        // frames are perspectives, so they are not kept.
        if (m_view != kSchematic)
            m_frame = m_shipSprite->GetFrame();
        GetAnimator()->RemoveSprite(m_shipSprite, false);
        delete m_shipSprite;
        m_shipSprite = nullptr;
    }
    if (m_labelLines) {
        GetAnimator()->RemoveSprite(m_labelLines, false);
        delete m_labelLines;
        m_labelLines = nullptr;
    }
    m_view = view;

    const std::string code = VariantCode();
    char name[64];
    PaletteTable* table = GetAppPaletteTable();
    if (table)
        table->ReleasePalette(kShipTable);
    // The regions stay empty if the ship has a table of its own, which makes RegionOf return -1
    // and the ship unpaintable. Without one, the shared paint table and the six standard regions
    // are used.
    m_regions.fill(PaintRegion{});
    std::snprintf(name, sizeof name, "HA_Ship_%s.act", code.c_str());
    Loader* loader = GetAppLoader();
    if (loader && loader->HasEntry(kPalx, name)) {
        if (table)
            table->LoadPalette(kShipTable, name);
    } else {
        std::copy(kShipPaintRegions.begin(), kShipPaintRegions.end(), m_regions.begin());
        if (table)
            table->LoadPalette(kShipTable, "HA_Ship_Paint.act");
    }

    const char* pattern = view == kRendered ? "HA_Ship_%s.amc" : view == kWireframe ? "BP_Ship_Wire_%s.amc"
                                                                                      : "BP_Ship_Schem_%s.amc";
    std::snprintf(name, sizeof name, pattern, code.c_str());
    m_shipSprite = new AnimSprite(kAnmc, name, nullptr, static_cast<int16_t>(GetLayer() + 1));
    m_shipSprite->SetPaletteSlot(view == kRendered ? kShipTable : view == kWireframe ? 205 : 206);
    if (view == kRendered) {
        ColourShip();
        m_shipSprite->Offset(-55, 15);
    } else if (view == kWireframe) {
        m_shipSprite->Offset(-55, 15);
    } else {
        // Lines and ship are both made anew for this view and neither gets m_frame, so
        // StepPerspective can move them in step.
        m_labelLines = new AnimSprite(kAnmc, "BP_Label_Lines.amc", nullptr, static_cast<int16_t>(GetLayer() + 1));
        m_labelLines->SetPaletteSlot(kLabelLinesTable);
        m_labelLines->Offset(10, 0);
        GetAnimator()->AddSprite(m_labelLines, false);
        m_shipSprite->Offset(10, 0);
    }
    // Must follow the label lines, whose frame decides where the labels go.
    BuildLabels();
    if (view != kSchematic)
        m_shipSprite->SetFrame(m_frame);
    GetAnimator()->AddSprite(m_shipSprite, false);
}

void BlueprintScene::RemoveLabels()
{
    for (StaticSprite* sprite : m_labelSprites)
        GetAnimator()->RemoveSprite(sprite, false);
    m_labelSprites.clear();
    m_labels.clear();
}

void BlueprintScene::BuildLabels()
{
    RemoveLabels();
    if (m_view != kSchematic)
        return;
    GameApp* app = GameApp::Get();
    Font* font = app ? app->FindFont(kLabelFont) : nullptr;
    const bool second = m_labelLines && m_labelLines->GetFrame() != 0;
    for (const LabelPlace& place : kLabelPlaces) {
        String text;
        if (StringList* strings = GetAppStringList())
            strings->Get(place.text, text);
        auto label = std::make_unique<PartLabel>(text, font, kLabelColour, m_labelPicture.get(), false);
        label->SetPaletteSlot(kLabelTable);
        const Point centre = second ? place.second : place.first;
        // The 10 matches the Offset given to the ship and the lines in this view: a centre at 151
        // becomes 161.
        label->CentreOn(Point(static_cast<int16_t>(centre.x + 10), centre.y));
        m_labelSprites.push_back(GetAnimator()->AddDrawable(label.get(), false, static_cast<int16_t>(GetLayer() + 1)));
        m_labels.push_back(std::move(label));
    }
}

void BlueprintScene::SelectColour(int32_t colour)
{
    m_colour = std::clamp(colour, 0, 8);
    m_colourMarker->SetFrame(m_colour);
    PaletteTable* table = GetAppPaletteTable();
    if (!table)
        return;
    // Loaded afresh each time, because recolouring changes the table in the slot and the next
    // colour must start from the original.
    table->ReleasePalette(kPaintCursorSlot);
    table->LoadPalette(kPaintCursorSlot, "UI_Paint_Cursor.act");
    const Palette* paints = table->GetPalette(kPaintColourSlot);
    // Colour 4 is entry 5, as on the ship, but here colours 0 and 1 also use their entries, 1 and
    // 2, where the ship gets a scaled grey.
    const auto entry = static_cast<uint32_t>(m_colour + 1);
    if (paints && entry < paints->Count())
        RecolorPaletteRangeFromEntry(kPaintCursorSlot, kCursorFirst, kCursorLast, kCursorReference,
                                     paints->Entries()[entry]);
}

void BlueprintScene::ResetColours()
{
    // Regions 1 and 5 take the record's accent colour; the other four take colour 1, the light
    // grey.
    for (int32_t i = 0; i < ShipRecord::kRegions; ++i)
        m_ship.RegionColour[i] = (i == 1 || i == 5) ? m_ship.AccentColour : 1;
    ColourShip();
}

// Gives the colour number of the ship's pixel under the point, or 0 outside the frame. As the
// standard regions start at 32, 0 belongs to none of them and means that there is nothing to
// paint.
uint8_t BlueprintScene::ShipIndexAt(Point point)
{
    if (!m_shipSprite)
        return 0;
    FrameImage* image = m_shipSprite->GetContent();
    if (!image)
        return 0;
    // The image keeps a current frame of its own, so it is set to the sprite's frame before the
    // rectangle and the pixel are read.
    image->SetFrame(m_shipSprite->GetFrame());
    const Rect place = image->GetFrameRect(image->GetCurrentFrame());
    auto* frame = dynamic_cast<ResImage*>(image->GetImageSet()->GetFrame(-1));
    if (!frame || !PointInRect(point, place))
        return 0;
    uint8_t index = 0;
    frame->GetPixel(Point(static_cast<int16_t>(point.x - place.left), static_cast<int16_t>(point.y - place.top)),
                    index);
    return index;
}

int32_t BlueprintScene::RegionOf(uint8_t index) const
{
    // An empty region (0 to -1) matches no index. Index 100 falls in 96 to 127 and gives region 2.
    for (size_t i = 0; i < m_regions.size(); ++i)
        if (m_regions[i].first <= index && index <= m_regions[i].last)
            return static_cast<int32_t>(i);
    return -1;
}

bool BlueprintScene::PaintAt(Point point)
{
    const int32_t region = RegionOf(ShipIndexAt(point));
    if (region < 0 || region >= ShipRecord::kRegions)
        return false;
    PlayBlueprintSound("blueprint_paint_ship", kPaintSound);
    m_ship.RegionColour[region] = static_cast<uint8_t>(m_colour);
    // Reloads the plain table so that all six colours are laid on unpainted entries. The shared
    // paint table is the right one: a ship with a table of its own has no regions and has already
    // been turned away above.
    if (PaletteTable* table = GetAppPaletteTable()) {
        table->ReleasePalette(kShipTable);
        table->LoadPalette(kShipTable, "HA_Ship_Paint.act");
    }
    ColourShip();
    return true;
}

bool BlueprintScene::OverStrip(Point point)
{
    for (auto& strip : m_strips)
        if (strip->HitTest(point))
            return true;
    return false;
}

bool BlueprintScene::MouseDown(Point point, int16_t, uint16_t, int16_t)
{
    return m_shipSprite && m_shipSprite->HitTest(point);
}

void BlueprintScene::MouseUp(Point point)
{
    // A strip can lie over the ship, so a click on one must not paint what is under it.
    if (m_view != kRendered || !m_shipSprite || !m_shipSprite->HitTest(point) || OverStrip(point))
        return;
    PaintAt(point);
}

void BlueprintScene::ShowCursorKind(uint8_t cursor)
{
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    if (GameApp* app = GameApp::Get())
        app->SetDefaultCursor(cursor);
}

void BlueprintScene::MouseMovedAnywhere(Point point)
{
    GameApp* app = GameApp::Get();
    const bool helping = app && app->IsHelpMode();
    // Shows the paint cursor where MouseUp would paint, but not in help mode or while the animator
    // is stopped. The pixel is read last, after the cheaper tests.
    const bool paint = !helping && GetAnimator()->StopCount() == 0 && m_view == kRendered && m_shipSprite &&
                       m_shipSprite->HitTest(point) && !OverStrip(point) && RegionOf(ShipIndexAt(point)) >= 0;
    ShowCursorKind(paint ? CursorManager::kPaint : CursorManager::kPoint);
}

void BlueprintScene::AfterHover(Point point)
{
    GameApp* app = GameApp::Get();
    if ((app && app->IsHelpMode()) || GetAnimator()->StopCount() != 0)
        return;
    // A strip opens from its tab but closes only once the pointer has left its bounds, so it stays
    // open while an item is being chosen.
    for (auto& strip : m_strips) {
        if (strip->OnTab(point))
            strip->Open();
        else if (!strip->InBounds(point))
            strip->Close();
    }
}

void BlueprintScene::HelperOn()
{
    // Outlives the scene: HL_BP_Intro1.str is said once per run of the program, and
    // HL_BP_Intro2.str at each later call.
    static bool s_introduced = false;
    if (GameApp* app = GameApp::Get()) {
        app->HelperSay(s_introduced ? "HL_BP_Intro2.str" : "HL_BP_Intro1.str", nullptr);
        s_introduced = true;
    }
}

// The first match wins and ends the search, so the order matters where areas overlap; the strips'
// tabs are asked first. Returns true only when the helper was given something to say.
bool BlueprintScene::HoverHelp(Point point)
{
    GameApp* app = GameApp::Get();
    if (!app)
        return false;
    const auto say = [app](const char* list) {
        app->HelperSay(list, nullptr);
        return true;
    };
    // A hidden button does not count, although its bounds may still hold the point.
    const auto over = [this, point](int32_t id) {
        for (size_t i = 0; i < m_buttons.size(); ++i)
            if (m_buttons[i]->Id() == id)
                return m_buttonSprites[i]->HideCount() == 0 && PointInRect(point, m_buttonSprites[i]->GetBounds());
        return false;
    };
    const char* tabs[3] = {"HL_BP_Engines.str", "HL_BP_Hull.str", "HL_BP_Wings.str"};
    for (size_t i = 0; i < m_strips.size(); ++i)
        if (m_strips[i]->OnTab(point))
            return say(tabs[i]);
    if (over(kTurnRight) || over(kTurnLeft))
        return say("HL_BP_Arrows.str");
    if (PointInRect(point, m_shields->GetBounds()))
        return say("HL_BP_Shields.str");
    if (PointInRect(point, m_blaster->GetBounds()))
        return say("HL_BP_Blasters.str");
    if (PointInRect(point, m_fuel->GetBounds()))
        return say("HL_BP_Fuel.str");
    for (auto& strip : m_strips)
        if (strip->PrintShown() && PointInRect(point, strip->PrintButton()->GetBounds()))
            return say("HL_BP_PartPrint.str");
    if (over(kWireframeButton))
        return say("HL_BP_Wireframe.str");
    if (over(kSchematicButton))
        return say("HL_BP_Schematic.str");
    if (over(kRenderButton))
        return say("HL_BP_Render.str");
    if (over(kPrintButton))
        return say("HL_BP_ShipPrint.str");
    if (over(kInstallButton))
        return say("HL_BP_Build.str");
    if (PointInRect(point, m_hyperdrive->GetBounds()))
        return say(m_ship.HasHyperdrive() ? "HL_BP_Hyperdrive2.str" : "HL_BP_Hyperdrive.str");
    for (int32_t id = kFirstColour; id <= kLastColour; ++id)
        if (StdButton* button = Button(id); button && PointInRect(point, button->GetBounds()))
            return say("HL_BP_Colors.str");
    return false;
}

void BlueprintScene::HideCursorForTutor(bool hide)
{
    // The flag lets one hide and one show take turns, so callers such as the destructor may ask
    // for the same state twice.
    if (hide == m_cursorHidden)
        return;
    m_cursorHidden = hide;
    if (GameApp* app = GameApp::Get()) {
        if (hide)
            app->HideCursor();
        else
            app->ShowCursor();
    }
}

void BlueprintScene::SayList(const char* name)
{
    m_listRunning = true;
    const String list(name);
    m_tutor->SayLines(&list, false);
}

// Blocks input and hides the cursor; InterruptSequence undoes both, also at the ordinary end, when
// line MEBT068 is over.
void BlueprintScene::StartSequence()
{
    BlockInput();
    HideCursorForTutor(true);
    m_tutorialRunning = true;
    SayList("BP_Tutorial.str");
}

void BlueprintScene::InterruptSequence()
{
    RemoveBackground();
    UnblockInput();
    HideCursorForTutor(false);
    m_tutor->StopTalking();
    m_listRunning = false;
    m_tutorialRunning = false;
}

void BlueprintScene::AskTutorial()
{
    int32_t result = Dialog::kResultCancel;
    {
        MessageDialog question("SingleCaption.txt", kQuestionDialog, 134, 137, 136, MessageDialog::kNoButton,
                               kQuestionLayer);
        result = RunDialog(question);
    }
    if (result == Dialog::kResultOk) {
        // Posted rather than called, so that the tutorial starts from the event queue and not
        // inside this call. The target marks the event as this scene's, and HandleEvent checks it
        // along with the type.
        EventMessage start(kMsgStartTutorial);
        start.target = AsHandler();
        if (EventManager* events = GetAppEventManager())
            events->Post(start);
    } else {
        SayList("BP_OnYourOwn.str");
    }
}

bool BlueprintScene::OnVoiceEvent(const EventMessage& message)
{
    // The sound is gone by the time its end is told: its name is kept from its start.
    if (message.param1 == -1) {
        const auto* sound = reinterpret_cast<const SoundFkt*>(message.param2);
        m_lineName = sound && sound->GetName() ? sound->GetName() : "";
        return false;
    }
    if (message.param1 != -2 || m_lineName.empty())
        return false;
    // Taken and cleared before anything acts on it, because AskTutorial runs a dialog, and a voice
    // event arriving meanwhile must not find the old name.
    const std::string ended = std::move(m_lineName);
    m_lineName.clear();
    // Position 0 makes this a prefix test: MEBT002 followed by anything matches, but letters in
    // another case do not.
    if (ended.rfind("MEBT002", 0) == 0) {
        HideCursorForTutor(false);
        UnblockInput();
        AskTutorial();
    } else if (ended.rfind("MEBT068", 0) == 0) {
        InterruptSequence();
    }
    return false;
}

// In the schematic view a turn is one step, taken on a release over the button. In the others the
// ship turns for as long as the button is held and the pointer stays on it.
void BlueprintScene::Turn(int32_t button, bool pressed, bool released)
{
    if (m_view == kSchematic) {
        if (!pressed && released)
            StepPerspective(button == kTurnRight ? 1 : -1);
        return;
    }
    if (!m_shipSprite)
        return;
    GameApp* app = GameApp::Get();
    SoundPlayer* player = app ? app->GetSoundPlayer() : nullptr;
    const auto soundId = static_cast<int16_t>(kBlueprintSoundBase + kRotateSound);
    if (pressed) {
        const int32_t last = std::max(0, m_shipSprite->GetContent() ? m_shipSprite->GetContent()->GetFrameCount() - 1 : 0);
        const auto current = static_cast<uint32_t>(m_shipSprite->GetFrame());
        m_shipSprite->Play(button == kTurnRight ? AnimSprite::kLoop : AnimSprite::kLoopBackwards, 0,
                           static_cast<uint32_t>(last), -1, 0);
        // Play gets the whole range from 0, so the frame on show is put back and the turn goes on
        // from there.
        m_shipSprite->SetFrame(static_cast<int32_t>(current));
        // A second press without a release between them must not start a second loop.
        if (player && !m_rotating) {
            if (SoundFkt* sound = player->MakeSound(kSoun, "hangar_rotateShip_lp_02", soundId, 0, 44100)) {
                sound->SetLoopFlag(true);
                sound->SetLoopCount(-1);
                player->PlaySound(sound, true);
            }
        }
        m_rotating = true;
    } else {
        m_shipSprite->Stop();
        if (player && m_rotating)
            player->StopSound(soundId);
        m_rotating = false;
    }
}

void BlueprintScene::StepPerspective(int32_t direction)
{
    auto step = [direction](AnimSprite* sprite) {
        if (!sprite || !sprite->GetContent())
            return;
        const int32_t count = std::max(1, sprite->GetContent()->GetFrameCount());
        // Adding count keeps the remainder from going negative: frame 0 of 2 stepped by -1 gives
        // (0 - 1 + 2) % 2 = 1.
        sprite->SetFrame((sprite->GetFrame() + direction + count) % count);
    };
    step(m_shipSprite);
    step(m_labelLines);
    PlayBlueprintSound("blueprint_planPerspective", kPerspectiveSound);
    BuildLabels();
}

void BlueprintScene::ChooseVariant(int32_t command)
{
    PlayBlueprintSound("blueprint_installItem", kInstallSound);
    // kEngineItems + 5 is strip 1, item 1, so hull variant 2. HandleEvent has already taken out
    // the print commands, so item is at most 2.
    const int32_t strip = (command - kEngineItems) / 4;
    const int32_t item = (command - kEngineItems) % 4;
    m_strips[static_cast<size_t>(strip)]->SetSelected(item);
    uint8_t* variants[3] = {&m_ship.EngineVariant, &m_ship.HullVariant, &m_ship.WingVariant};
    *variants[strip] = static_cast<uint8_t>(item + 1);
    SetView(m_view);
}

void BlueprintScene::Install()
{
    PlayBlueprintSound("blueprint_installItem", kInstallSound);
    GameApp* app = GameApp::Get();
    if (!app)
        return;
    if (PlayerFile* file = app->GetPlayerFile())
        m_ship.Write(*file);
    // The record is saved before the scene is let go. From here on the code uses app and no member
    // of the scene, which may be gone once it is replaced.
    app->SetScene(nullptr, nullptr, nullptr);
    DeferredPtr<PimScene> hangar = MakeScene(kSceneHangar, 6, false, false);
    if (hangar)
        app->SetScene(hangar.release(), nullptr, nullptr);
}

void BlueprintScene::RereadPrinting()
{
    GameApp* app = GameApp::Get();
    const bool allowed = app && app->GetPreferences() ? app->GetPreferences()->printOption : true;
    if (allowed != m_printing) {
        if (StdButton* print = Button(kPrintButton)) {
            if (allowed)
                print->Enable();
            else
                print->Disable(true);
        }
    }
    m_printing = allowed;
    for (auto& strip : m_strips)
        strip->SetPrinting(allowed);
}

bool BlueprintScene::HandleEvent(const EventMessage& message)
{
    if (PimScene::HandleEvent(message))
        return true;
    const int32_t type = message.type;
    if (type == HoldButton::kMsgHoldPressed || type == HoldButton::kMsgHoldReleased) {
        Turn(static_cast<int32_t>(message.param1), type == HoldButton::kMsgHoldPressed, message.param2 != 0);
        return true;
    }
    if (type >= kEngineItems && type <= kWingPrint) {
        if ((type - kEngineItems) % 4 == 3)
            PrintReceipt(type);
        else
            ChooseVariant(type);
        return true;
    }
    if (type == kMsgTutorNotice && message.param1 == 1) {
        m_listRunning = false;
        return true;
    }
    if (type == kMsgStartTutorial && message.target == AsHandler()) {
        StartSequence();
        return true;
    }
    if (type == kMsgTutorialQuestion) {
        AskTutorial();
        return true;
    }
    if (type == kMsgOptions) {
        {
            // The block closes the options before the preference is read again, as they may have
            // changed it.
            OptionsScene options(OptionsScene::kLayer, 0);
            RunDialog(options);
        }
        RereadPrinting();
        return true;
    }
    // Past this point just control commands are left, with the button's id in param1.
    if (type != kMsgControlCommand)
        return false;
    const auto id = static_cast<int32_t>(message.param1);
    // Picking a colour changes the brush and not the ship; PaintAt applies it later.
    if (id >= kFirstColour && id <= kLastColour) {
        SelectColour(id - kFirstColour);
        if (m_shipSprite)
            m_shipSprite->AddChangeFlags(OvkSprite::kChangedLook);
        return true;
    }
    switch (id) {
    case kRenderButton:
        PlayBlueprintSound("blueprint_renderBtn", kRenderSound);
        SetView(kRendered);
        return true;
    case kWireframeButton:
        PlayBlueprintSound("blueprint_wireframeBtn", kWireframeSound);
        SetView(kWireframe);
        return true;
    case kSchematicButton:
        PlayBlueprintSound("blueprint_planBtn", kPlanSound);
        SetView(kSchematic);
        return true;
    case kInstallButton:
        Install();
        return true;
    case kPrintButton:
        PrintCommand();
        return true;
    case kDefaultColours:
        ResetColours();
        return true;
    // The turn buttons do not come this way, as they report by their hold messages.
    default:
        return false;
    }
}

void RegisterBlueprintScene()
{
    RegisterSceneMaker(kSceneBlueprint, MakeSceneOf<BlueprintScene>);
}
