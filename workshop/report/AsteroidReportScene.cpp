/*
 * Shows what a flight brought in and pays for it when the player closes the view. The constructor
 * loads four colour tables and four fonts, hides the control panel and has a voice line spoken
 * that fits the size of the catch; the destructor brings the panel back and releases the tables
 * and fonts. Draw and HandleEvent both take the amount from CreditsEarned, so the figure on screen
 * and the sum paid agree as long as the flight's count and the stored level stay the same in
 * between.
 */
#include "workshop/report/AsteroidReportScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Random.h"
#include "engine/core/StringList.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/MediaServices.h"
#include "shell/app/GameApp.h"
#include "shell/sound/GameSoundList.h"
#include "shell/app/Preferences.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/FlightResults.h"
#include "shell/scenes/ScenePalettes.h"
#include "workshop/hangar/HangarScene.h"
#include "workshop/levels/AsteroidLevelScene.h"

#include <cstdio>

namespace {

constexpr TypeCode kPicture = MakeTypeCode("BMPC");
constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
// The constructor's tables go into slots 200 to 203, and the destructor releases them as one
// range; a table loaded outside it would not be released.
constexpr int32_t kFirstSlot = 200;
constexpr int32_t kLastSlot = 203;
constexpr int32_t kFirstFont = 41;
constexpr int32_t kLastFont = 44;
constexpr uint8_t kShadowColour = 76;
constexpr uint8_t kTextColour = 100;
constexpr int32_t kNoLimit = 0x7FFFFFFF;

// Null when there is no app or its control scene has another type, so callers test the result
// before they touch the panel.
ControlScene* AppControl()
{
    GameApp* app = GameApp::Get();
    return app ? dynamic_cast<ControlScene*>(app->GetControlScene()) : nullptr;
}

// The text with its shadow 2 pixels right and down.
void DrawShadowed(const DrawTarget& target, const Rect& clip, Font* font, const char* text, int32_t x, int32_t y)
{
    if (!font)
        return;
    // The shadow goes first so that the text covers it. The pen is set again for the second pass,
    // because each pass starts from its own corner.
    Point pen(static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 2));
    font->DrawString(0, target, pen, text, kShadowColour, 32, &clip, kNoLimit);
    pen = Point(static_cast<int16_t>(x), static_cast<int16_t>(y));
    font->DrawString(0, target, pen, text, kTextColour, 32, &clip, kNoLimit);
}

// A missing font measures 0, and DrawShadowed then draws nothing, so Draw needs no font tests of
// its own.
int32_t Width(Font* font, const char* text)
{
    return font ? font->TextWidth(text, kNoLimit) : 0;
}

} // namespace

int32_t AsteroidReportScene::CreditsEarned()
{
    GameApp* app = GameApp::Get();
    const Preferences* preferences = app ? app->GetPreferences() : nullptr;
    // Without preferences the level counts as 1. With level 2 and 7 pieces the result is (2 + 1) x
    // 7 = 21 credits.
    const int32_t level = preferences ? preferences->levels[AsteroidLevelScene::kLevelEntry] : 1;
    return (level + 1) * FlightCollected();
}

const char* AsteroidReportScene::LineForCatch(int32_t collected, int32_t roll3)
{
    // An empty catch picks one of three lines, and a roll outside 0 to 2 falls back to the first.
    // Otherwise 1 to 9 pieces give MEHA094, and 10 or more give MEHA090.
    if (collected <= 0) {
        static const char* const kEmpty[] = {"MEHA092", "MEHA093", "MEHA095"};
        return kEmpty[roll3 >= 0 && roll3 < 3 ? roll3 : 0];
    }
    return collected < 10 ? "MEHA094" : "MEHA090";
}

AsteroidReportScene::AsteroidReportScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneFlightReport, layer, ownedByLayers, spare)
{
    GameApp* app = GameApp::Get();
    if (ControlScene* control = AppControl())
        control->HidePanel();
    SetBounds(Rect(0, 0, 640, 480));
    LoadSceneTable(200, "AR_BACKGROUND.ACT");
    LoadSceneTable(201, "AR_CANCEL.ACT");
    LoadSceneTable(202, "AR_DISPLAY.ACT");
    LoadSceneTable(203, "AR_ASTEROID.ACT");
    if (app)
        for (int32_t font = kFirstFont; font <= kLastFont; ++font)
            app->LoadFont(font);
    m_background = std::make_unique<DrawableImage>(kPicture, "AR_BACKGROUND.bmc");
    m_background->SetPaletteSlot(200);
    m_display = std::make_unique<DrawableImage>(kPicture, "AR_DISPLAY.bmc");
    m_display->SetPaletteSlot(202);
    // One layer above the scene's own, so that the animations and the close button lie over the
    // pictures that Draw paints.
    const int16_t above = static_cast<int16_t>(layer + 1);
    for (const char* name : {"AR_ASTEROID.amc", "AR_JUNK.amc"}) {
        auto sprite = std::make_unique<AnimSprite>(kAnimation, name, nullptr, above);
        sprite->SetPaletteSlot(203);
        sprite->Play(AnimSprite::kLoop, 0, 0xFFFF, -1, 0);
        GetAnimator()->AddSprite(std::move(sprite));
    }
    auto* close = new StdButton(kCloseId, AsHandler(), 0, kAnimation, "AR_CANCEL.amc");
    close->SetPaletteSlot(201);
    if (app)
        close->SetSounds(app->GetAppSounds(), 0, 0, 1502, 1501);
    if (EventManager* events = GetAppEventManager())
        events->Register(close);
    GetAnimator()->AddControl(close, true, above);

    const char* line = LineForCatch(FlightCollected(), RandomInRange(0, 3));
    if (PimScene* control = app ? app->GetControlScene() : nullptr)
        control->SayVoice(line, nullptr, true, kCaptionDefault);
}

AsteroidReportScene::~AsteroidReportScene()
{
    if (ControlScene* control = AppControl())
        control->ShowPanel();
    ReleaseSceneTables(kFirstSlot, kLastSlot);
    if (GameApp* app = GameApp::Get())
        for (int32_t font = kFirstFont; font <= kLastFont; ++font)
            app->RemoveFont(font);
}

void AsteroidReportScene::Draw(const DrawTarget& target, const Rect& clip)
{
    m_background->Draw(target, clip);
    m_display->Draw(target, clip);
    GameApp* app = GameApp::Get();
    if (!app)
        return;
    ScopedPaletteSlot slot(1);
    StringList* strings = app->GetStringList();
    auto text = [strings](int32_t id) {
        String out;
        if (strings)
            strings->Get(static_cast<uint16_t>(id), out);
        return out;
    };
    char number[16];
    Font* font = app->FindFont(41);
    std::snprintf(number, sizeof number, "%d", CreditsEarned());
    // The amount ends at x 450 however many digits it has: a number 60 pixels wide starts at 390.
    DrawShadowed(target, clip, font, number, 450 - Width(font, number), 125);
    DrawShadowed(target, clip, app->FindFont(42), text(174).CStr(), 103, 125);
    font = app->FindFont(43);
    const String collected = text(175);
    // Centred on x 310, so a label 100 pixels wide starts at 310 - 50 = 260. The counts are
    // centred in the same way, on 125 and 165.
    DrawShadowed(target, clip, font, collected.CStr(), 310 - Width(font, collected.CStr()) / 2, 185);
    std::snprintf(number, sizeof number, "%d", FlightCollected());
    DrawShadowed(target, clip, font, number, 125 - Width(font, number) / 2, 185);
    font = app->FindFont(44);
    const String destroyed = text(176);
    DrawShadowed(target, clip, font, destroyed.CStr(), 310 - Width(font, destroyed.CStr()) / 2, 240);
    std::snprintf(number, sizeof number, "%d", FlightDestroyed());
    DrawShadowed(target, clip, font, number, 165 - Width(font, number) / 2, 240);
}

bool AsteroidReportScene::HandleEvent(const EventMessage& message)
{
    if (message.type != kMsgControlCommand || message.param1 != kCloseId)
        return false;
    // The amount is read before the hangar deletes this overlay; deletion waits for
    // this handler to return, but nothing of the overlay is used after the close.
    const int32_t earned = CreditsEarned();
    GameApp* app = GameApp::Get();
    if (!app)
        return true;
    if (auto* hangar = dynamic_cast<HangarScene*>(app->GetCurrentScene()))
        hangar->CloseReport();
    app->AddCredits(0, earned);
    return true;
}
