/*
 * Carries what the race's cards share: the background, Enter and Help buttons, captions, try
 * marks, hover help, answer field and text drawing. The constructor loads the colour tables and
 * buttons, and a derived card then adds its captions and problem. Button commands arrive in
 * HandleEvent; Enter counts a try and sends a message to the race, while ids the base does not
 * know go to the card's OnCommand. The try count links PressEnter with Draw, and the control list
 * links the adding methods with the destructor, which takes everything down in a fixed order.
 */
#include "games/race/cards/CardScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Random.h"
#include "engine/core/StringList.h"
#include "engine/core/TypeCode.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raster.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/sound/SoundPlayList.h"
#include "games/race/BoardGameScene.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/app/GameApp.h"
#include "shell/controls/Caption.h"
#include "shell/controls/EditText.h"
#include "shell/controls/RadioButton.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/Puppet.h"
#include "shell/sound/SoundPlayer.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");
constexpr TypeCode kSoun = MakeTypeCode("SOUN");

constexpr Rect kTitleRect{250, 375, 400, 400};
constexpr Rect kPointsRect{285, 395, 435, 420};
constexpr Rect kNameRect{125, 30, 275, 55};
constexpr Rect kPenRects[] = {{61, 68, 387, 368}, {396, 119, 603, 286}};
constexpr int32_t kAnswerFont = 59;

// Both lists start and end on frame 0, so a frog played once returns to its resting picture. The
// long one holds frame 2 for six entries instead of three.
constexpr uint16_t kSwellShort[] = {0, 1, 1, 2, 2, 2, 1, 0};
constexpr uint16_t kSwellLong[] = {0, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 0};

Font* AppFont(int32_t id)
{
    // Null without an app; DrawTextFrom tests for that and draws nothing.
    GameApp* app = GameApp::Get();
    return app ? app->FindFont(id) : nullptr;
}

// The background's colour table: its name with the last three characters made "act".
std::string TableOf(const char* picture)
{
    // "LF_Add_BG.bmc" gives "LF_Add_BG.act". A name shorter than three characters comes back
    // unchanged, as replace would otherwise start outside the string.
    std::string name(picture);
    if (name.size() >= 3)
        name.replace(name.size() - 3, 3, "act");
    return name;
}

} // namespace

CardScene::CardScene(BoardGameScene& race, int32_t player, const char* background, int32_t layer, bool keep,
                     bool second)
    : PimScene(kSceneRaceCards, layer, keep, second), m_race(race), m_player(player)
{
    LoadTable(kEnterSlot, "LF_CD_Enter.act");
    LoadTable(kHelpSlot, "LF_CD_Help.act");
    LoadTable(kWrongSlot, "LF_Wrong.act");
    LoadTable(kSquiggleSlot, "LF_Squigle.act");
    const char* picture = background ? background : "LF_CD_Background.bmc";
    // The default picture's table does not share its name, so TableOf serves only a background the
    // card passes in. Cards without one get the interface table.
    LoadTable(kBackgroundSlot, background ? TableOf(background).c_str() : "LF_CD_Interface.act");
    m_background = std::make_unique<DrawableImage>(kBmpc, picture);
    m_background->SetPaletteSlot(kBackgroundSlot);
    SetBounds(m_background->GetBounds());
    m_squiggle = std::make_unique<DrawableImage>(kBmpc, "LF_Squigle.bmc");
    m_squiggle->SetPaletteSlot(kSquiggleSlot);
    m_marks = std::make_unique<FrameImage>(kAnmc, "LF_CD_Wrong.amc");
    m_marks->SetPaletteSlot(kWrongSlot);

    m_enter = AddControl(std::make_unique<StdButton>(kEnterButton, AsHandler(), kKeyEnter, kAnmc, "LF_CD_Enter.amc"),
                         0, true, kEnterSlot);
    // Enter starts disabled, as there is no answer yet. FieldChanged enables it when the field has
    // text and ClearAnswer disables it again.
    m_enter->Disable(false);
    m_help = AddControl(std::make_unique<StdButton>(kHelpButton, AsHandler(), 0, kAnmc, "LF_CD_Help.amc"), 0, true,
                        kHelpSlot);
}

CardScene::~CardScene()
{
    // The order matters: the event manager and the animator hold plain pointers to the controls or
    // their sprites, so both must let go before m_controls frees the controls. The colour tables
    // go last, after the controls that draw with them.
    if (EventManager* events = GetAppEventManager())
        for (auto& control : m_controls)
            events->Unregister(control.get());
    for (StaticSprite* sprite : m_controlSprites)
        GetAnimator()->RemoveSprite(sprite, false);
    m_controlSprites.clear();
    m_controls.clear();
    ReleaseTables();
}

void CardScene::LoadTable(int32_t slot, const char* name)
{
    // The slot is noted only when a load was asked for, so ReleaseTables gives back exactly one
    // release per load.
    if (PaletteTable* tables = GetAppPaletteTable()) {
        tables->LoadPalette(slot, name);
        m_tables.push_back(slot);
    }
}

void CardScene::ReleaseTables()
{
    // The flag makes a second call harmless, so the tables can be released early and the
    // destructor can still call this. Slots are released in the reverse order of loading.
    if (m_tablesReleased)
        return;
    m_tablesReleased = true;
    if (PaletteTable* tables = GetAppPaletteTable())
        for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it)
            tables->ReleasePalette(*it);
}

void CardScene::AdoptControl(std::unique_ptr<ControlBase> control, int16_t layer, bool registered)
{
    // The raw pointer is handed out first and ownership moves into m_controls last; after the
    // move, control.get() would be null. An unregistered control is still drawn, but gets no
    // events through the manager.
    if (registered)
        if (EventManager* events = GetAppEventManager())
            events->Register(control.get());
    m_controlSprites.push_back(GetAnimator()->AddControl(control.get(), false, layer));
    m_controls.push_back(std::move(control));
}

void CardScene::BuildCaptions()
{
    String title;
    // TitleStringId and Points are virtual, so a derived constructor must call this method itself;
    // from the base constructor the card's versions would not be reached. Without a string list
    // the title stays empty.
    if (StringList* strings = GetAppStringList())
        strings->Get(static_cast<uint16_t>(TitleStringId()), title);
    char points[32];
    std::snprintf(points, sizeof points, "%u points", static_cast<unsigned>(Points()));
    GameApp* app = GameApp::Get();
    const char* name = app ? app->SideName(m_race.CardSide(m_player)).CStr() : "";
    const auto add = [&](const char* text, int32_t font, const Rect& rect, uint8_t colour) {
        auto* caption = new Caption(text, AppFont(font), rect, 0, colour, 0);
        caption->SetPaletteSlot(kTextSlot);
        GetAnimator()->AddDrawable(caption, true, static_cast<int16_t>(GetLayer()));
        return caption;
    };
    // The captions are kept for later use: HoverHelp reads the bounds of m_points to know when the
    // pointer is over the card's value.
    m_title = add(title.CStr(), 58, kTitleRect, 3);
    m_points = add(points, 57, kPointsRect, 2);
    m_name = add(name, 56, kNameRect, 1);
}

int32_t CardScene::RaceLevel() const
{
    return m_race.Level();
}

bool CardScene::RaceTutorial() const
{
    return m_race.Tutorial();
}

bool CardScene::Resting()
{
    GameApp* app = GameApp::Get();
    return (app && app->IsHelpMode()) || GetAnimator()->StopCount() > 0;
}

void CardScene::SetRegistered(const std::vector<ControlBase*>& controls, bool on) const
{
    // Does nothing when the controls are already in the wanted state, so repeated calls do not
    // register a control twice. Null entries in the list are skipped.
    if (m_registered == on)
        return;
    EventManager* events = GetAppEventManager();
    if (!events)
        return;
    for (ControlBase* control : controls)
        if (control) {
            if (on)
                events->Register(control);
            else
                events->Unregister(control);
        }
}

void CardScene::DisableInput()
{
    // SetRegistered reads m_registered but, being const, leaves it to the caller. The flag must
    // change after the call; set before it, the call would return at once and the buttons would
    // stay registered.
    SetRegistered({m_enter, m_help}, false);
    m_registered = false;
}

void CardScene::EnableInput()
{
    SetRegistered({m_enter, m_help}, true);
    m_registered = true;
}

int32_t CardScene::StopRaceHelpLine()
{
    // Looks only at the front event of the race's queue and leaves it there. The puppet is
    // silenced just for a line list; the kind is returned in either case, and 0 stands for an
    // empty queue.
    if (m_race.Queue().IsEmpty())
        return 0;
    const int32_t kind = m_race.Queue().At(0).kind;
    if (kind == BoardEvent::kLineList)
        if (Puppet* skeev = m_race.Skeev())
            skeev->StopTalking();
    return kind;
}

void CardScene::Draw(const DrawTarget& target, const Rect& clip)
{
    m_background->Draw(target, clip);
    m_squiggle->Draw(target, clip);
    // One mark is drawn for each counted try, frame i for try i + 1: after two tries, frames 0 and
    // 1. The marks come last so that they lie over the background and squiggle.
    for (int32_t i = 0; i < m_tries; ++i) {
        m_marks->SetFrame(i);
        m_marks->Draw(target, clip);
    }
}

bool CardScene::HandleEvent(const EventMessage& message)
{
    if (PimScene::HandleEvent(message))
        return true;
    if (message.type != kMsgControlCommand)
        return false;
    switch (message.param1) {
    case kEnterButton:
        PressEnter();
        return true;
    case kHelpButton:
        PressHelp();
        return true;
    default:
        // A command of the card's own, such as a relation switch, cuts off the spoken help first.
        // Enter and Help do not pass through here and leave the line running.
        StopRaceHelpLine();
        return OnCommand(static_cast<int32_t>(message.param1));
    }
}

void CardScene::PressEnter()
{
    // Once kMaxTries tries are used, further presses have no effect. The try is counted before the
    // redraw and the message, so Draw has the new mark to show and the race is told with the count
    // already raised.
    if (m_tries + 1 > kMaxTries)
        return;
    ++m_tries;
    Redraw(GetBounds());
    if (EventManager* events = GetAppEventManager())
        events->Send(EventMessage(BoardGameScene::kMsgCardAnswer), m_race.AsHandler());
    if (!IsAnswerRight())
        PlayRaceSound(kWrongSound);
}

void CardScene::PressHelp()
{
    // Help is silent when the card has set no list, and throughout the tutorial.
    if (!m_helpList || m_race.Tutorial())
        return;
    m_race.QueueLineList(m_helpList, 2, false);
}

bool CardScene::HitTest(Point point)
{
    return AcceptEveryPoint(point);
}

bool CardScene::MouseDown(Point, int16_t, uint16_t, int16_t)
{
    StopRaceHelpLine();
    return true;
}

bool CardScene::HoverHelp(Point point)
{
    GameApp* app = GameApp::Get();
    if (!app)
        return true;
    // The tests run in order and the first hit wins: value caption, the two pen areas, Help
    // button. Anywhere else keeps the general card line.
    const char* list = "HL_SR_GameCard.str";
    if (m_points && PointInRect(point, m_points->GetBounds()))
        list = "HL_SR_GCValue.str";
    else if (PointInRect(point, kPenRects[0]) || PointInRect(point, kPenRects[1]))
        list = "HL_SR_GCPen.str";
    else if (m_help && PointInRect(point, m_help->GetBounds()))
        list = "HL_SR_GCHelp.str";
    app->HelperSay(list, nullptr);
    return true;
}

int32_t CardScene::SwellFrog(AnimSprite& frog)
{
    // Lists 0 and 1 are the same short swell.
    const int32_t pick = RandomInRange(0, 3);
    if (pick == 2)
        frog.PlayFrameList(kSwellLong, static_cast<int32_t>(std::size(kSwellLong)), AnimSprite::kOnce, 0, 0);
    else
        frog.PlayFrameList(kSwellShort, static_cast<int32_t>(std::size(kSwellShort)), AnimSprite::kOnce, 0, 0);
    return pick;
}

AnswerEntryField* CardScene::AddAnswerField(const Rect& rect, int32_t id, bool live, const FieldInk* ink)
{
    auto field = std::make_unique<AnswerEntryField>(rect, id, 1, AppFont(kAnswerFont), true);
    // Two characters are enough for the addition card, whose largest sum is 49 + 49 = 98.
    field->SetMaxLength(2);
    // Before the animator takes it: its sprite draws in the table it has then.
    const uint8_t answerInk = NearestColour(kBackgroundSlot, 49, 0, 190);
    // Without an ink of its own, the field uses the colour nearest to (49, 0, 190) for both text
    // and selection. That index is valid only in the background table, hence the matching slot
    // below.
    field->SetTextColor(ink ? ink->text : answerInk, 0, ink ? ink->selection : answerInk, false);
    field->SetOwner(AsHandler());
    AnswerEntryField* added =
        AddControl(std::move(field), static_cast<int16_t>(GetLayer() + 3), live, ink ? ink->slot : kBackgroundSlot);
    if (live)
        if (EventManager* events = GetAppEventManager())
            events->SetFocus(added);
    return added;
}

std::array<RadioSwitch*, 3> CardScene::AddRelationSwitches(int16_t group, int32_t slot)
{
    static constexpr const char* kNames[3] = {"LF_CD_Less.amc", "LF_CD_Greater.amc", "LF_CD_Equal.amc"};
    std::array<RadioSwitch*, 3> switches{};
    for (size_t i = 0; i < switches.size(); ++i) {
        // The ids run on from kFirstOwnId in the order less, greater, equal, so a card's OnCommand
        // can get the chosen index by subtracting kFirstOwnId.
        auto choice = std::make_unique<RadioSwitch>(kFirstOwnId + static_cast<int32_t>(i), AsHandler(), 0, kAnmc,
                                                    kNames[i], false, group, false);
        switches[i] = AddControl(std::move(choice), 0, true, slot);
    }
    return switches;
}

void CardScene::FieldChanged(const AnswerEntryField& field)
{
    // Enter works only while something is typed, so an empty field cannot use up a try.
    EnableControl(m_enter, field.HasText());
}

void CardScene::ClearAnswer(AnswerEntryField& field)
{
    // The range 0 to 99 reaches well past the two characters AddAnswerField allows, so the whole
    // text is selected and deleted.
    field.SetSelection(0, 99, false);
    field.DeleteSelection(true);
    EnableControl(m_enter, false);
}

bool CardScene::ProblemHoverHelp(Point point, const char* list)
{
    // The qualified call bypasses virtual dispatch, so a card whose HoverHelp override calls this
    // method does not end up back in itself.
    if (!PointInRect(point, kProblemHelpRect))
        return CardScene::HoverHelp(point);
    if (GameApp* app = GameApp::Get())
        app->HelperSay(list, nullptr);
    return true;
}

void CardScene::Redraw(const Rect& rect)
{
    GetAnimator()->Invalidate(rect, Animator::kAnimatorOnly);
}

void CardScene::GiveSound(StdButton& button, int16_t click) const
{
    button.SetSounds(m_race.Sounds(), 0, 0, click);
}

void CardScene::PlayRaceSound(int16_t id) const
{
    // Plays from the race's own sound list by id, and stays silent when there is none. PlayNamed
    // goes through the app's player instead.
    if (SoundPlayList* sounds = m_race.Sounds())
        sounds->PlayById(id, 100, 0);
}

void CardScene::PlayNamed(const char* name, int16_t id)
{
    GameApp* app = GameApp::Get();
    if (SoundPlayer* player = app ? app->GetSoundPlayer() : nullptr)
        player->Play(kSoun, name, id, 0);
}

void CardScene::DrawTextRight(const DrawTarget& target, const Rect& clip, int32_t font, const char* text, int16_t right,
                              int16_t baseline, uint8_t colour, uint8_t shadow)
{
    DrawTextFrom(target, clip, font, text, right, 2, baseline, colour, shadow);
}

void CardScene::DrawTextCentred(const DrawTarget& target, const Rect& clip, int32_t font, const char* text,
                                int16_t centre, int16_t baseline, uint8_t colour, uint8_t shadow)
{
    DrawTextFrom(target, clip, font, text, centre, 1, baseline, colour, shadow);
}

void CardScene::DrawTextFrom(const DrawTarget& target, const Rect& clip, int32_t font, const char* text, int16_t x,
                             int32_t justification, int16_t baseline, uint8_t colour, uint8_t shadow)
{
    Font* f = AppFont(font);
    if (!f || !text)
        return;
    const auto length = static_cast<int32_t>(std::strlen(text));
    const int32_t width = f->TextWidth(text, length);
    // Justification 2 puts the text's right end at x, 1 its middle, and other values its left end.
    // For x 100 and a width of 30, the text starts at 70, 85 or 100.
    const auto left = static_cast<int16_t>(justification == 2 ? x - width : justification == 1 ? x - width / 2 : x);
    PaletteTable* tables = GetAppPaletteTable();
    const int32_t old = tables ? tables->Select(kTextSlot) : 0;
    // The shadow is drawn first, one pixel right and two down, so that the text covers it. Shadow
    // colour 0 means no shadow, so index 0 cannot be used as one.
    if (shadow != 0) {
        Point pen(static_cast<int16_t>(left + 1), static_cast<int16_t>(baseline + 2));
        f->DrawString(0, target, pen, text, shadow, 24, &clip, length);
    }
    Point pen(left, baseline);
    f->DrawString(0, target, pen, text, colour, 32, &clip, length);
    if (tables)
        tables->Select(old);
}

uint8_t CardScene::NearestColour(int32_t slot, uint8_t red, uint8_t green, uint8_t blue)
{
    PaletteTable* tables = GetAppPaletteTable();
    const Palette* palette = tables ? tables->GetPalette(slot) : nullptr;
    if (!palette)
        return 255;
    // Picks the smallest squared distance over entries 1 to 254; 0 and 255 are never candidates.
    // For a wanted (49, 0, 190), an entry (50, 0, 188) scores 1 + 0 + 4 = 5. On a tie the lower
    // index stays, and 255 comes back only when there is no palette.
    int32_t best = std::numeric_limits<int32_t>::max();
    uint8_t index = 255;
    for (int32_t i = 1; i < 255; ++i) {
        const ColorEntry& e = palette->Entries()[i];
        const int32_t dr = e.red - red;
        const int32_t dg = e.green - green;
        const int32_t db = e.blue - blue;
        const int32_t d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            index = static_cast<uint8_t>(i);
        }
    }
    return index;
}

void CardScene::DrawFrame(const DrawTarget& target, const Rect& clip, const Rect& rect, int32_t width, uint8_t colour)
{
    PaletteTable* tables = GetAppPaletteTable();
    const int32_t old = tables ? tables->Select(kTextSlot) : 0;
    Rect r = rect;
    // The frame grows inwards, one outline per pass. A rect of (10, 10, 50, 40) with width 3 is
    // followed by (11, 11, 49, 39) and (12, 12, 48, 38).
    for (int32_t i = 0; i < width; ++i) {
        FrameRect(target, r, colour, &clip);
        r = Rect(static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.right - 1),
                 static_cast<int16_t>(r.bottom - 1));
    }
    // The table selected before is put back, so later drawing does not go on in the text table.
    if (tables)
        tables->Select(old);
}
