/*
 * Builds and runs the options dialog, with a general page and one activity page whose pieces serve
 * four games. The constructor makes the pieces hidden and sorts them into lists for the tabs, the
 * fixed buttons and the two pages; Show, Hide and ChooseTab then work on those lists. Controls
 * change working copies of the preferences and the player's record, while brightness and volumes
 * also take effect at once. CanAccept stores and applies the copies; CanCancel applies the stored
 * preferences again. Colour tables, fonts and a borrowed sound channel are held until the
 * destructor.
 */
#include "shell/scenes/OptionsScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/String.h"
#include "engine/core/StringList.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeCode.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "shell/app/GameApp.h"
#include "shell/app/Preferences.h"
#include "shell/controls/Caption.h"
#include "shell/controls/ItemContainer.h"
#include "shell/controls/RadioButton.h"
#include "shell/controls/ScrollingTextBox.h"
#include "shell/controls/Slider.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/MovieQualityDialog.h"
#include "shell/dialogs/PanelHost.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/UserRecord.h"
#include "shell/sound/GameSoundList.h"
#include "shell/sound/SoundPlayer.h"

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");
constexpr TypeCode kSoun = MakeTypeCode("SOUN");
constexpr int32_t kDialogSlot = 7;
constexpr int32_t kTextSlot = 1;
constexpr int32_t kTabSlot = 8;
constexpr int32_t kIndicatorSlot = 9;
constexpr int32_t kSwitchSlot = 10;
constexpr int32_t kSliderSlot = 11;
constexpr int32_t kOkSlot = 12;
constexpr int32_t kCancelSlot = 13;
constexpr int32_t kArrowSlot = 25;
constexpr int32_t kMovieSlot = 26;
constexpr int16_t kClickSound = 1501;
constexpr int16_t kRolloverSound = 1502;
constexpr int16_t kConfirmSound = 1505;
constexpr int16_t kCancelSound = 1506;
constexpr int16_t kOnSound = 1508;
constexpr int16_t kOffSound = 1510;
constexpr int16_t kOpenSound = 1511;

struct PaletteFile {
    int32_t slot;
    const char* name;
};
// Loaded by the constructor and released by the destructor from this same table, so loads and
// releases stay in balance for each slot.
constexpr PaletteFile kPalettes[] = {
    {7, "OP_Background.act"},       {8, "OP_Tabs.act"},           {9, "OP_PrintSubYesNo.act"},
    {10, "OP_PrintSubSwitch.act"},  {11, "OP_Slider.act"},        {12, "OP_OK.act"},
    {13, "OP_Cancel.act"},          {14, "OP_Options_BG.act"},    {15, "OP_Easy.act"},
    {16, "OP_EasySwitch.act"},      {17, "OP_Medium.act"},        {18, "OP_MediumSwitch.act"},
    {19, "OP_Hard.act"},            {20, "OP_HardSwitch.act"},    {25, "OP_ArrowDownUP.act"},
    {26, "OP_MovieQ.act"},          {22, "OP_Activity_Digits.act"}, {21, "OP_Activity_Dice.act"},
    {23, "OP_Activity_Holo.act"},   {24, "OP_Activity_Skeevs.act"},
};

struct PageInfo {
    int16_t key;
    const char* tabAnimation;
    const char* picture;
    int32_t pictureSlot;
    int32_t titleString;
    int32_t descriptionString;
    // Index into the level arrays, which is the scene id divided by 1000.
    int32_t levelIndex;
};
// The row number is the page number and, added to kFirstTab, the tab's control id. Row 0 is the
// general page: its string ids of 0 give empty text and LevelOf never reads its level index.
constexpr PageInfo kPages[OptionsScene::kPageCount] = {
    {'1', "OP_options.amc", "OP_Activity_Digits.bmc", 22, 0, 0, 0},
    {'2', "OP_Digits.amc", "OP_Activity_Digits.bmc", 22, 158, 140, kScenePlaceValue / 1000},
    {'3', "OP_Holo.amc", "OP_Activity_Holo.bmc", 23, 157, 139, kSceneQuadrello / 1000},
    {'4', "OP_Dice.amc", "OP_Activity_Dice.bmc", 21, 156, 138, kSceneDice / 1000},
    {'5', "OP_Skeevs.amc", "OP_Activity_Skeevs.bmc", 24, 159, 141, kSceneRace / 1000},
};

struct SliderInfo {
    int16_t y;
    int32_t labelString;
};
constexpr SliderInfo kSliders[3] = {{130, 57}, {175, 58}, {220, 59}};

struct LevelInfo {
    const char* switchAnimation;
    int32_t switchSlot;
    const char* labelAnimation;
    int32_t labelSlot;
    int32_t captionString;
};
// Ordered by level value: the row number is what gets stored in the level byte.
constexpr LevelInfo kLevels[3] = {
    {"OP_EasySwitch.amc", 16, "OP_Easy.amc", 15, 60},
    {"OP_MediumSwitch.amc", 18, "OP_Medium.amc", 17, 61},
    {"OP_HardSwitch.amc", 20, "OP_Hard.amc", 19, 62},
};

// Print on, print off, captions on, captions off.
constexpr int32_t kPrintOnString = 143;
constexpr int32_t kPrintOffString = 187;
constexpr int32_t kCaptionsOnString = 160;
constexpr int32_t kCaptionsOffString = 186;

String AppString(int32_t id)
{
    String text;
    // Id 0 means no text, so it is never asked of the list.
    if (StringList* strings = GetAppStringList(); strings && id > 0)
        strings->Get(static_cast<uint16_t>(id), text);
    return text;
}

Font* AppFont(int32_t id)
{
    Application* app = Application::Get();
    return app ? app->FindFont(id) : nullptr;
}

Animator* ControlAnimator()
{
    GameApp* app = GameApp::Get();
    PimScene* control = app ? app->GetControlScene() : nullptr;
    return control ? control->GetAnimator() : nullptr;
}

PanelHost* Host()
{
    GameApp* app = GameApp::Get();
    return app ? dynamic_cast<PanelHost*>(app->GetControlScene()) : nullptr;
}

PimScene* CurrentScene()
{
    GameApp* app = GameApp::Get();
    return app ? app->GetCurrentScene() : nullptr;
}

GameSoundList* AppSounds()
{
    GameApp* app = GameApp::Get();
    return app ? app->GetAppSounds() : nullptr;
}

void PlayAppSound(int16_t id)
{
    if (GameSoundList* sounds = AppSounds())
        sounds->PlayById(id, -1, -1);
}

void SetButtonSounds(StdButton* button, int16_t click)
{
    if (GameSoundList* sounds = AppSounds())
        button->SetSounds(sounds, 0, 0, click, kRolloverSound);
}

} // namespace

OptionsScene::OptionsScene(int32_t layer, int32_t kind)
    : Dialog("Options.txt", 100, ControlAnimator(), layer), m_layer(layer), m_page(kind)
{
    GameApp* app = GameApp::Get();
    if (app)
        for (int32_t id = kFirstFont; id <= kLastFont; ++id)
            app->LoadFont(id);
    // Remembered before anything is hidden, so that Hide brings back only what was on show when
    // the dialog was made.
    if (PanelHost* host = Host()) {
        m_panelWasShown = host->IsPanelShown();
        m_backWasShown = host->IsBackButtonShown();
    }
    if (PaletteTable* table = GetAppPaletteTable())
        for (const PaletteFile& palette : kPalettes)
            table->LoadPalette(palette.slot, palette.name);
    SetPaletteSlot(kDialogSlot);
    auto it = Items()->NewIterator();
    for (; it->More(); it->Next()) {
        Drawable* item = it->ItemAs<ItemEntry>()->Item();
        if (dynamic_cast<Caption*>(item))
            item->SetPaletteSlot(kTextSlot);
    }

    m_background = std::make_unique<DrawableImage>(kBmpc, "OP_Background.bmc");
    m_generalBackground = std::make_unique<DrawableImage>(kBmpc, "OP_Options_BG.bmc");
    for (int32_t page = 0; page < kPageCount; ++page)
        m_pictures[page] = std::make_unique<DrawableImage>(kBmpc, kPages[page].picture);

    MakeTabs(kind);

    // The working copies must exist before the pages are made, because the switches, sliders and
    // level buttons take their starting values from them.
    m_prefs = std::make_unique<Preferences>(*app->GetPreferences());
    m_user = std::make_unique<UserRecord>();
    if (PlayerFile* file = app->GetPlayerFile())
        m_user->Read(*file);

    MakeGeneralPage();
    MakeActivityPage();

    auto* ok = new StdButton(1, this, 3, kAnmc, "OP_OK.amc", AppString(40).CStr(), AppFont(51));
    ok->SetLabelColour(83);
    ok->MoveLabel(-13, -9);
    ok->Command() = EventMessage(kResultOk, DialogId());
    SetButtonSounds(ok, kConfirmSound);
    m_ok = ok;
    m_fixed.push_back(Place(ok, static_cast<int16_t>(layer + 1), kOkSlot, true));
    auto* cancel = new StdButton(2, this, 27, kAnmc, "OP_Cancel.amc");
    cancel->Command() = EventMessage(kResultCancel, DialogId());
    SetButtonSounds(cancel, kCancelSound);
    m_cancel = cancel;
    m_fixed.push_back(Place(cancel, static_cast<int16_t>(layer + 1), kCancelSlot, true));

    if (Animator* animator = GetAnimator()) {
        m_sprite = animator->AddDrawable(this, false, static_cast<int16_t>(layer));
        m_sprite->Hide(0);
    }
    PlayAppSound(kOpenSound);
}

// Gives an item its colours and a hidden sprite, and registers it with the dialog's manager when
// it is a control. The returned piece goes into the caller's list for showing and hiding, while
// m_all keeps a copy for the destructor to remove. Without an animator the piece has no sprite,
// which ShowPiece and HidePiece allow for.
OptionsScene::Piece OptionsScene::Place(Drawable* item, int16_t layer, int32_t paletteSlot, bool control)
{
    Piece piece;
    piece.item = item;
    item->SetPaletteSlot(paletteSlot);
    auto* asControl = control ? dynamic_cast<ControlBase*>(item) : nullptr;
    if (asControl) {
        OwnManager()->Register(asControl);
        // Both the control and its sprite start hidden, so ShowPiece has to undo both.
        asControl->Hide(1);
    }
    Animator* animator = GetAnimator();
    if (!animator) {
        m_unplaced.emplace_back(item);
        return piece;
    }
    piece.sprite = asControl ? animator->AddControl(asControl, true, layer) : animator->AddDrawable(item, true, layer);
    piece.sprite->Hide(0);
    m_all.push_back(piece);
    return piece;
}

// Like Place, but for a sprite that is its own picture: callers wrap it in a piece with no item,
// so only the sprite is shown and hidden.
AnimSprite* OptionsScene::PlaceAnimation(const char* name, int16_t layer, int32_t paletteSlot, int32_t frame)
{
    auto* sprite = new AnimSprite(kAnmc, name, nullptr, layer);
    sprite->SetPaletteSlot(paletteSlot);
    sprite->SetFrame(frame);
    sprite->Hide(0);
    Animator* animator = GetAnimator();
    if (!animator) {
        m_unplaced.emplace_back(sprite);
        return sprite;
    }
    animator->AddSprite(sprite, true);
    m_all.push_back(Piece{sprite, nullptr});
    return sprite;
}

Caption* OptionsScene::PlaceCaption(int32_t stringId, int32_t fontId, int32_t justification, uint8_t colour,
                                    const Rect& rect, int16_t layer, std::vector<Piece>& page)
{
    auto* caption = new Caption(AppString(stringId).CStr(), AppFont(fontId), rect, justification, colour, 0);
    page.push_back(Place(caption, layer, kTextSlot, false));
    return caption;
}

void OptionsScene::MakeTabs(int32_t kind)
{
    // Only a dialog opened with kind 0 over the hub offers all five tabs. Kind 3 gives tabs 0 and
    // 3, and kind 0 anywhere but the hub gives tab 0 alone.
    const bool overHub = kind == 0 && CurrentScene() && CurrentScene()->SceneId() == kSceneHub;
    for (int32_t page = 0; page < kPageCount; ++page) {
        const bool exists = page == 0 || overHub || page == kind;
        // Skipped pages have no tab, hence the tests for null in ArrangeTabs, Show and Hide.
        if (!exists)
            continue;
        const int32_t id = kFirstTab + page;
        StdButton* tab = nullptr;
        if (page == 0) {
            tab = new StdButton(id, this, kPages[page].key, kAnmc, kPages[page].tabAnimation, AppString(155).CStr(),
                                AppFont(48));
            tab->SetLabelColour(77);
            tab->MoveLabel(-3, -4);
            tab->SetDimWhenDisabled(false);
        } else {
            tab = new StdButton(id, this, kPages[page].key, kAnmc, kPages[page].tabAnimation);
        }
        SetButtonSounds(tab, kClickSound);
        m_tabs[page] = tab;
        m_tabPieces[page] = Place(tab, static_cast<int16_t>(m_layer + 1), kTabSlot, true);
    }
    ArrangeTabs();
}

void OptionsScene::MakeGeneralPage()
{
    const int16_t above = static_cast<int16_t>(m_layer + 1);
    const int16_t top = static_cast<int16_t>(m_layer + 2);

    m_movieButton = new StdButton(kMovieQuality, this, 0, kAnmc, "OP_MovieQ.amc", AppString(154).CStr(), AppFont(50));
    m_movieButton->SetLabelColour(84);
    SetButtonSounds(m_movieButton, kConfirmSound);
    m_general.push_back(Place(m_movieButton, above, kMovieSlot, true));

    const char* indicatorNames[4] = {"OP_PrintNo.amc", "OP_PrintYes.amc", "OP_SubtitleNo.amc", "OP_SubtitleYes.amc"};
    // Two indicators per option, the no and then the yes, of which one is at frame 1. Switched
    // relies on this order: 0 and 1 for printing, 2 and 3 for captions.
    const bool values[4] = {!m_prefs->printOption, m_prefs->printOption, !m_prefs->captions, m_prefs->captions};
    for (int32_t i = 0; i < 4; ++i) {
        m_indicators[i] = PlaceAnimation(indicatorNames[i], above, kIndicatorSlot, values[i] ? 1 : 0);
        m_general.push_back(Piece{m_indicators[i], nullptr});
    }

    const Point centres[2] = {Point(363, 317), Point(263, 361)};
    const bool states[2] = {m_prefs->printOption, m_prefs->captions};
    for (int32_t i = 0; i < 2; ++i) {
        // The ids run on from kPrintSwitch, so the captions switch must have the id right after
        // the print switch.
        auto* control = new AnimSwitch(kPrintSwitch + i, this, 0, kAnmc, "OP_PrintSubSwitch.amc", states[i]);
        // The points are centres, so half the control's size is taken off: a 40 by 20 control for
        // (363, 317) lands at (343, 307).
        const Rect& bounds = control->GetBounds();
        control->MoveTo(static_cast<int16_t>(centres[i].x - bounds.Width() / 2),
                        static_cast<int16_t>(centres[i].y - bounds.Height() / 2));
        (i == 0 ? m_printSwitch : m_captionsSwitch) = control;
        m_general.push_back(Place(control, top, kSwitchSlot, true));
    }

    m_printCaption = PlaceCaption(m_prefs->printOption ? kPrintOnString : kPrintOffString, 52, Font::kJustifyRight,
                                  85, Rect(175, 280, 325, 300), above, m_general);
    m_captionsCaption = PlaceCaption(m_prefs->captions ? kCaptionsOnString : kCaptionsOffString, 52,
                                     Font::kJustifyRight, 85, Rect(130, 325, 265, 342), above, m_general);

    // Brightness runs from 50 to 150 while the slider runs from 0 to 100, so 50 comes off here and
    // HandleEvent adds it again: a stored 100 sits in the middle.
    const int32_t values3[3] = {m_prefs->brightness - 50, m_prefs->soundVolume, m_prefs->voiceVolume};
    for (int32_t i = 0; i < 3; ++i) {
        auto* slider = new SliderHilite(Rect(284, kSliders[i].y, 0, 0), kBrightnessSlider + i, this, 0, 100,
                                        values3[i], "OP_Background.act", "OP_Slider.amc", "OP_H_Slide_Empty.bmc",
                                        "OP_H_Slide_Full.bmc");
        // Counted because the destructor has to release the sliders' colour table once for each
        // slider.
        ++m_slidersMade;
        m_sliders[i] = slider;
        m_general.push_back(Place(slider, above, kSliderSlot, true));
        // The label goes by the track (the slider also covers the thumb standing out of it).
        const Rect& b = slider->GetTrackRect();
        // A track whose left edge is at 284 gets its label from 80 to 256, right-aligned and so
        // ending 28 pixels short of the track.
        PlaceCaption(kSliders[i].labelString, 52, Font::kJustifyRight, 84,
                     Rect(static_cast<int16_t>(b.left - 204), static_cast<int16_t>(b.top + 6),
                          static_cast<int16_t>(b.left - 28), static_cast<int16_t>(b.bottom + 14)),
                     above, m_general);
    }
}

void OptionsScene::MakeActivityPage()
{
    const int16_t above = static_cast<int16_t>(m_layer + 1);
    const int16_t top = static_cast<int16_t>(m_layer + 2);

    m_title = PlaceCaption(0, 49, Font::kJustifyCentre, 79, Rect(102, 112, 272, 138), above, m_activity);
    // Made before the text box, which takes the arrows in its constructor.
    m_arrows = new ScrollArrows(kScrollArrows, this, 0, 100, 0, "OP_ArrowUp.amc", "OP_ArrowDown.amc", kArrowSlot);
    m_activity.push_back(Place(m_arrows, top, kArrowSlot, true));
    m_description = new ScrollingTextBox(Rect(316, 129, 509, 288), "", 50, 80, m_arrows);
    m_activity.push_back(Place(m_description, above, kTextSlot, false));

    if (m_page > 0)
        m_levelByte = LevelOf(m_page);

    // A page number outside the table falls back to picture 0 rather than reading past the arrays.
    const int32_t picture = m_page >= 0 && m_page < kPageCount ? m_page : 0;
    m_pictureSprite = new StaticSprite(m_pictures[picture].get(), false, nullptr, above, true);
    m_pictureSprite->SetPaletteSlot(kPages[picture].pictureSlot);
    m_pictureSprite->Hide(0);
    if (Animator* animator = GetAnimator()) {
        animator->AddSprite(m_pictureSprite, true);
        m_all.push_back(Piece{m_pictureSprite, nullptr});
    } else {
        m_unplaced.emplace_back(m_pictureSprite);
    }
    m_activity.push_back(Piece{m_pictureSprite, nullptr});

    for (int32_t i = 0; i < 3; ++i) {
        const bool chosen = m_levelByte && *m_levelByte == i;
        auto* choice = new RadioSwitch(kFirstLevel + i, this, 0, kAnmc, kLevels[i].switchAnimation, chosen,
                                       RadioButton::kOptionsGroup, false);
        m_levelSwitches[i] = choice;
        m_activity.push_back(Place(choice, above, kLevels[i].switchSlot, true));
        m_levelLabels[i] = PlaceAnimation(kLevels[i].labelAnimation, above, kLevels[i].labelSlot, chosen ? 1 : 0);
        m_activity.push_back(Piece{m_levelLabels[i], nullptr});
        // The caption takes the label's own rectangle and lies one layer above it, so the text is
        // drawn over the animation.
        PlaceCaption(kLevels[i].captionString, 1, Font::kJustifyCentre, 11, m_levelLabels[i]->GetBounds(), top,
                     m_activity);
    }
    // Last, because SetPageContents uses the title, description, switches and labels made above.
    if (m_page > 0)
        SetPageContents(m_page);
}

// Nothing of the working copies is saved here.
OptionsScene::~OptionsScene()
{
    GameApp* app = GameApp::Get();
    if (PimScene* scene = CurrentScene())
        scene->StopVoice(PimScene::kSecondVoiceId);
    if (m_channel) {
        // The channel was set to the voice volume, so it gets the stored sound volume back before
        // it returns to the pool. After an accept the stored value is already the new one.
        if (app && app->GetPreferences())
            m_channel->SetChannelVolume(static_cast<int16_t>(app->GetPreferences()->soundVolume));
        m_channel->Stop();
        if (SoundChannelPool* pool = app ? app->GetSoundPool() : nullptr)
            pool->UnreserveChannel(m_channel);
        m_channel = nullptr;
    }
    if (app)
        for (int32_t id = kFirstFont; id <= kLastFont; ++id)
            app->RemoveFont(id);
    if (PaletteTable* table = GetAppPaletteTable()) {
        for (const PaletteFile& palette : kPalettes)
            table->ReleasePalette(palette.slot);
        // Each slider took a reference of the sliders' colour table.
        for (int32_t i = 0; i < m_slidersMade; ++i)
            table->ReleasePalette(SliderHilite::kPaletteSlot);
    }
    if (Animator* animator = GetAnimator()) {
        if (m_sprite) {
            m_sprite->Hide(0);
            animator->RemoveSprite(m_sprite, true);
        }
        // m_all is walked, not the page lists, because each placed piece is in it once; the page
        // lists hold copies of the same pointers.
        for (const Piece& piece : m_all)
            animator->RemoveSprite(piece.sprite, true);
    }
    m_unplaced.clear();
}

int32_t OptionsScene::Run()
{
    PimScene* scene = CurrentScene();
    if (scene)
        scene->Suspend();
    // The scene below stays suspended for as long as the modal loop runs, and the pointer taken
    // before it is the one resumed.
    const int32_t result = RunModal();
    if (scene)
        scene->Resume();
    return result;
}

// Answers a pointer into a working copy: the player's record in a one-player game, the preferences
// otherwise, and null for the general page. Writing through it changes the copy only. m_levelByte
// keeps such a pointer, so m_user and m_prefs must not be replaced while the dialog lives.
uint8_t* OptionsScene::LevelOf(int32_t page) const
{
    if (page <= 0 || page >= kPageCount)
        return nullptr;
    GameApp* app = GameApp::Get();
    const int32_t index = kPages[page].levelIndex;
    if (app && app->IsOnePlayer())
        return &m_user->levels[index];
    return &m_prefs->levels[index];
}

int16_t OptionsScene::TabLayer(int32_t page) const
{
    return m_tabPieces[page].sprite ? m_tabPieces[page].sprite->GetLayer() : 0;
}

// Pages 1 to 4 share the same pieces, so visible pieces alone do not tell which is up; m_page
// settles that. One hidden sprite is enough for the answer false.
bool OptionsScene::IsPageShown(int32_t page) const
{
    const std::vector<Piece>& pieces = page == 0 ? m_general : m_activity;
    for (const Piece& piece : pieces)
        if (piece.sprite && piece.sprite->HideCount() != 0)
            return false;
    return !pieces.empty() && m_page == page;
}

// The sprite comes before the item here and after it in HidePiece, so the two mirror each other.
// Either part may be null.
void OptionsScene::ShowPiece(const Piece& piece)
{
    if (piece.sprite)
        piece.sprite->Show(true);
    if (piece.item)
        piece.item->Show(true);
}

void OptionsScene::HidePiece(const Piece& piece)
{
    if (piece.item)
        piece.item->Hide(1);
    if (piece.sprite)
        piece.sprite->Hide(0);
}

void OptionsScene::ShowPage(int32_t page)
{
    for (const Piece& piece : page == 0 ? m_general : m_activity)
        ShowPiece(piece);
    // The general background is painted by DrawBackground and has no sprite of its own, so its
    // area must be marked for repainting by hand.
    if (page == 0 && GetAnimator())
        GetAnimator()->Invalidate(m_generalBackground->GetBounds(), Animator::kAnimatorOnly);
}

void OptionsScene::HidePage(int32_t page)
{
    for (const Piece& piece : page == 0 ? m_general : m_activity)
        HidePiece(piece);
    if (page == 0 && GetAnimator())
        GetAnimator()->Invalidate(m_generalBackground->GetBounds(), Animator::kAnimatorOnly);
}

void OptionsScene::ShowLevelLabels()
{
    // Frame 1 marks the chosen level, frame 0 the others; with no level byte all three get 0.
    for (int32_t i = 0; i < 3; ++i)
        if (m_levelLabels[i])
            m_levelLabels[i]->SetFrame(m_levelByte && *m_levelByte == i ? 1 : 0);
}

void OptionsScene::SetPageContents(int32_t page)
{
    m_title->SetText(AppString(kPages[page].titleString));
    m_description->SetText(AppString(kPages[page].descriptionString).CStr());
    // Moved to the new page's byte here, since a later press of a level switch writes through
    // m_levelByte.
    m_levelByte = LevelOf(page);
    // The byte comes from stored data, so values of 3 and above are possible; the test keeps them
    // from indexing past the three switches.
    if (m_levelByte && *m_levelByte < 3 && m_levelSwitches[*m_levelByte])
        m_levelSwitches[*m_levelByte]->SetChosen(1);
    ShowLevelLabels();
}

// The current tab is deactivated and lies in front, at m_layer + 2, with the others at m_layer +
// 1. m_tabOff remembers the state given last, so Activate and Deactivate are called only when it
// changes.
void OptionsScene::ArrangeTabs()
{
    for (int32_t page = 0; page < kPageCount; ++page) {
        StdButton* tab = m_tabs[page];
        if (!tab)
            continue;
        const bool current = page == m_page;
        if (current && !m_tabOff[page])
            tab->Deactivate(true);
        else if (!current && m_tabOff[page])
            tab->Activate();
        m_tabOff[page] = current;
        if (m_tabPieces[page].sprite)
            m_tabPieces[page].sprite->SetLayer(static_cast<int16_t>(m_layer + (current ? 2 : 1)));
    }
}

void OptionsScene::ChooseTab(int32_t page)
{
    if (page > 0)
        SetPageContents(page);
    // HidePage needs the old m_page and ShowPage the new one, so the assignment stands between
    // them. Going from page 2 to 3 hides and shows the same pieces with their contents already
    // changed.
    HidePage(m_page);
    m_page = page;
    ShowPage(m_page);
    m_pictureSprite->SetContent(m_pictures[page].get(), false);
    m_pictureSprite->SetPaletteSlot(kPages[page].pictureSlot);
    ArrangeTabs();
}

void OptionsScene::Switched(bool print)
{
    bool& option = print ? m_prefs->printOption : m_prefs->captions;
    // The switch's own state is not read: each message flips the option, so it must come exactly
    // once per change.
    option = !option;
    Caption* caption = print ? m_printCaption : m_captionsCaption;
    const int32_t onString = print ? kPrintOnString : kCaptionsOnString;
    const int32_t offString = print ? kPrintOffString : kCaptionsOffString;
    caption->SetText(AppString(option ? onString : offString));
    if (GetAnimator())
        GetAnimator()->Invalidate(caption->GetBounds(), Animator::kAnimatorOnly);
    AnimSprite* off = m_indicators[print ? 0 : 2];
    AnimSprite* on = m_indicators[print ? 1 : 3];
    on->SetFrame(option ? 1 : 0);
    off->SetFrame(option ? 0 : 1);
    PlayAppSound(option ? kOnSound : kOffSound);
}

// Passes the new volume to the current scene and the working copy, then plays a sample voice on a
// channel borrowed for the dialog. The channel is reserved on the first change and kept until the
// destructor.
void OptionsScene::VoiceVolumeChanged(int32_t value)
{
    GameApp* app = GameApp::Get();
    PimScene* scene = CurrentScene();
    if (scene)
        scene->SetVoiceVolume(static_cast<int16_t>(value));
    m_prefs->voiceVolume = value;
    SoundChannelPool* pool = app ? app->GetSoundPool() : nullptr;
    if (!m_channel) {
        // With no channel to borrow the new volume still counts; just the sample stays silent, and
        // the next change tries again.
        if (!pool || !pool->ReserveChannel(&m_channel, 64)) {
            m_channel = nullptr;
            return;
        }
        Trace("Borrowing sound channel %p for voice volume voice", static_cast<void*>(m_channel));
    }
    SoundPlayer* player = app ? app->GetSoundPlayer() : nullptr;
    if (!player)
        return;
    // Read back from the scene when there is one, so the sample is played with the value the scene
    // holds.
    m_channel->SetChannelVolume(scene ? scene->GetVoiceVolume() : static_cast<int16_t>(value));
    if (SoundFkt* voice = player->MakeSound(kSoun, "YEDI108", kVoiceSampleId, 0, 44100)) {
        m_channel->SetSound(voice, true);
        m_channel->PlaySound();
    }
}

bool OptionsScene::HandleEvent(const EventMessage& message)
{
    // Type 10 carries a control's id in param1. The three sliders answer true at once; the other
    // controls go on to Dialog::HandleEvent as well, after their own work.
    if (message.type == 10) {
        const int32_t id = static_cast<int32_t>(message.param1);
        GameApp* app = GameApp::Get();
        if (id >= kFirstTab && id < kFirstTab + kPageCount) {
            ChooseTab(id - kFirstTab);
        } else if (id == kPrintSwitch || id == kCaptionsSwitch) {
            Switched(id == kPrintSwitch);
        } else if (id == kScrollArrows) {
            m_description->ScrollToLine(m_arrows->GetValue());
            if (GetAnimator())
                GetAnimator()->Invalidate(m_description->GetBounds(), Animator::kAnimatorOnly);
        } else if (id == kMovieQuality) {
            MovieQualityDialog dialog(m_prefs->movieQuality);
            dialog.RunModal();
            m_prefs->movieQuality = static_cast<uint8_t>(dialog.ChosenQuality());
        } else if (id == kBrightnessSlider) {
            // Slider 70 gives brightness 120, which reaches the display as a gamma of 1.2.
            const int32_t brightness = m_sliders[0]->GetValue() + 50;
            if (Display* display = app ? app->GetDisplay() : nullptr)
                display->SetGamma(brightness * 0.01);
            m_prefs->brightness = brightness;
            return true;
        } else if (id == kSoundSlider) {
            const int32_t volume = m_sliders[1]->GetValue();
            if (SoundChannelPool* pool = app ? app->GetSoundPool() : nullptr)
                pool->SetAllChannelVolumes(static_cast<int16_t>(volume), false);
            m_prefs->soundVolume = volume;
            if (SoundPlayer* player = app ? app->GetSoundPlayer() : nullptr)
                player->Play(kSoun, "holo_creatureDisappear_02", kSoundSampleId, 0);
            return true;
        } else if (id == kVoiceSlider) {
            VoiceVolumeChanged(m_sliders[2]->GetValue());
            return true;
        } else if (id >= kFirstLevel && id < kFirstLevel + 3) {
            // The byte must be written before ShowLevelLabels, which reads it to decide which
            // label to mark.
            if (m_levelByte)
                *m_levelByte = static_cast<uint8_t>(id - kFirstLevel);
            ShowLevelLabels();
            // The three switch ids are consecutive, so adding 408 gives three consecutive sound
            // ids, one for each level.
            PlayAppSound(static_cast<int16_t>(id + 408));
        }
    }
    return Dialog::HandleEvent(message);
}

bool OptionsScene::CanAccept()
{
    // Both buttons leave the manager before the result is stored, so neither is offered input
    // again while the dialog closes.
    OwnManager()->Unregister(m_ok);
    OwnManager()->Unregister(m_cancel);
    GameApp* app = GameApp::Get();
    if (!app)
        return true;
    // The copies go into the application's own preferences first; saving and applying then work
    // from the same values.
    Preferences* stored = app->GetPreferences();
    *stored = *m_prefs;
    stored->Save();
    app->ApplyPreferences(*m_prefs);
    if (PimScene* scene = CurrentScene()) {
        // The level index of a scene is its id divided by 1000, so id 2000 reads entry 2; ids
        // outside the array are skipped.
        const int32_t index = scene->SceneId() / 1000;
        if (index >= 0 && index < UserRecord::kScenes)
            scene->SetLevel(app->IsOnePlayer() ? m_user->levels[index] : m_prefs->levels[index]);
    }
    if (PlayerFile* file = app->GetPlayerFile())
        m_user->Write(*file);
    return true;
}

// The stored preferences undo the live brightness, volume and captions changes.
bool OptionsScene::CanCancel()
{
    if (GameApp* app = GameApp::Get(); app && app->GetPreferences())
        app->ApplyPreferences(*app->GetPreferences());
    return true;
}

void OptionsScene::DrawBackground(const DrawTarget& target, const Rect& clip)
{
    m_background->DrawClipped(target, &clip, false);
    if (m_page == 0)
        m_generalBackground->DrawClipped(target, &clip, false);
}

void OptionsScene::Show(bool all)
{
    // Hiding is counted on the sprites, as IsPageShown's test of HideCount shows, so a second call
    // in a row must change nothing.
    if (IsShown())
        return;
    PimScene::HideCaptionBox();
    if (GameApp* app = GameApp::Get())
        app->SetHelpMode(false);
    Dialog::Show(all);
    if (m_sprite)
        m_sprite->Show(true);
    if (PanelHost* host = Host()) {
        if (m_panelWasShown)
            host->SetPanelShown(false);
        if (m_backWasShown)
            host->SetBackButtonShown(false);
    }
    for (const Piece& piece : m_tabPieces)
        if (piece.item)
            ShowPiece(piece);
    for (const Piece& piece : m_fixed)
        ShowPiece(piece);
    ShowPage(m_page);
}

void OptionsScene::Hide(uint8_t all)
{
    if (!IsShown())
        return;
    Dialog::Hide(all);
    if (m_sprite)
        m_sprite->Hide(0);
    if (PanelHost* host = Host()) {
        if (m_panelWasShown)
            host->SetPanelShown(true);
        if (m_backWasShown)
            host->SetBackButtonShown(true);
    }
    for (const Piece& piece : m_tabPieces)
        if (piece.item)
            HidePiece(piece);
    for (const Piece& piece : m_fixed)
        HidePiece(piece);
    // Hides the page on show now, which may differ from the one the dialog opened with.
    HidePage(m_page);
    PimScene::ShowCaptionBox();
}
