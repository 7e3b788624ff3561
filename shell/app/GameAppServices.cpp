// The game application's services to the scenes: credits, players and their records,
// help mode and the help character, the status notices and printer errors.
#include "shell/app/GameApp.h"

#include "engine/core/File.h"
#include "engine/core/StringList.h"
#include "engine/core/Trace.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/print/Printer.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "shell/app/ArchiveSet.h"
#include "shell/app/FileNotice.h"
#include "shell/app/Preferences.h"
#include "shell/app/ProgramStrings.h"
#include "shell/controls/Caption.h"
#include "shell/controls/ItemContainer.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/UserRecord.h"
#include "shell/sound/SoundPlayer.h"

#include <cstdio>

namespace {

constexpr TypeCode kPicture = MakeTypeCode("BMPC");
constexpr int16_t kStatusBackgroundLayer = 31997;
constexpr int16_t kStatusLayoutLayer = 31998;
constexpr int32_t kHelpCharacterTable = 4;
constexpr int32_t kPrinterMissingEntry = 38;
constexpr int32_t kPrinterFailedEntry = 39;

// The text of an entry of the application string list; empty when there is none.
String AppString(StringList* strings, uint16_t index)
{
    // A missing list gives an empty string rather than an error, and the result of Get is not
    // checked.
    String text;
    if (strings)
        strings->Get(index, text);
    return text;
}

// Puts a text into the caption of that id in the container, with its colour table.
void SetItemText(ItemContainer& items, uint32_t id, const String& text, int32_t paletteSlot)
{
    // The cast gives null both when no item has that id and when the item is not a Caption, so a
    // layout without the caption is left as it is.
    auto* caption = dynamic_cast<Caption*>(items.FindItem(id));
    if (!caption)
        return;
    // A negative slot keeps the colours the layout gave the caption. ShowStatusDialog passes -1
    // for this, ShowStatusPanel passes 1.
    if (paletteSlot >= 0)
        caption->SetPaletteSlot(paletteSlot);
    caption->SetText(text);
}

} // namespace

bool GameApp::AddCredits(int32_t side, int32_t amount)
{
    // The cast to unsigned comes before the remainder, so a negative side still gives a valid
    // index: -1 becomes 65535, and its remainder lies between 0 and kSides - 1. The amount is
    // added as given, so a negative one takes credits away.
    m_credits[static_cast<uint16_t>(side) % kSides] += amount;
    // The answer is about the sound only. The credits are already added when it is false, for
    // instance because there is no sound player.
    return m_soundPlayer && m_soundPlayer->Play(MakeTypeCode("SOUN"), "ui_incrementCredits_01", 20000, 0);
}

void GameApp::RecordActivity(int32_t sceneId, int32_t level)
{
    if (!IsRecordedScene(sceneId))
        return;
    // The slot is the thousands part of the scene id, so 12000 and 12040 both give 12.
    // IsRecordedScene is the only test before it is used as an index, so the ids it accepts must
    // fit the tables; the one in Preferences has 21 levels.
    const auto index = static_cast<size_t>(sceneId / 1000);
    if (m_onePlayer) {
        if (!m_playerFile)
            return;
        // The stored record is read first and then changed, so what is not set here, such as the
        // name and the other scenes' levels, is written back as it was.
        UserRecord record;
        record.Read(*m_playerFile);
        record.lastSceneId = sceneId;
        record.visited[index] = 1;
        // A negative level records the visit but keeps the level stored earlier.
        if (level >= 0)
            record.levels[index] = static_cast<uint8_t>(level);
        for (int side = 0; side < kSides; ++side) {
            record.counters[side] = m_credits[static_cast<size_t>(side)];
            record.tints[side] = m_colours[static_cast<size_t>(side)];
        }
        record.Write(*m_playerFile);
        // Write hands the record to the player file; the error looked at is the one Flush returns.
        ErrorCode saved = m_playerFile->Flush();
        // Once for each player opened: a save that fails fails again at every activity.
        if (saved && !m_saveTroubleTold) {
            m_saveTroubleTold = true;
            TellFileTrouble(FileTrouble::CannotSave, saved, m_playerFile->Path());
        }
        return;
    }
    if (!m_preferences)
        return;
    // With two players there is no player file: names, credits and colours of both sides go into
    // the preferences, where OpenPlayer(nullptr) picks them up again.
    Preferences::CopyName(m_preferences->playerName, m_sideNames[0].CStr());
    Preferences::CopyName(m_preferences->playerTwoName, m_sideNames[1].CStr());
    m_preferences->counterOne = m_credits[0];
    m_preferences->counterTwo = m_credits[1];
    m_preferences->tintOne = m_colours[0];
    m_preferences->tintTwo = m_colours[1];
    if (level != -1)
        m_preferences->levels[index] = static_cast<uint8_t>(level);
    m_preferences->Save();
}

void GameApp::OpenPlayer(const char* name)
{
    // A null name stands for the two-player state, which is taken from the preferences, the
    // reverse of the copying at the end of RecordActivity. Without preferences the names, credits
    // and colours stay as they were.
    if (!name) {
        m_playerFile.reset();
        if (!m_preferences)
            return;
        m_sideNames[0] = m_preferences->playerName.data();
        m_sideNames[1] = m_preferences->playerTwoName.data();
        m_credits[0] = m_preferences->counterOne;
        m_credits[1] = m_preferences->counterTwo;
        m_colours[0] = m_preferences->tintOne;
        m_colours[1] = m_preferences->tintTwo;
        return;
    }
    m_playerFile = std::make_unique<PlayerFile>(name);
    m_saveTroubleTold = false;
    if (ErrorCode err = m_playerFile->LoadProblem()) {
        // A bad load does not stop the opening: the player is told, and the record is still read
        // below. If Status is back to kNoError afterwards, the flag stays false and a later failed
        // save is still told.
        TellFileTrouble(FileTrouble::PlayerNotWhole, err, m_playerFile->Path(), m_playerFile->KeptAs());
        // Nothing more is said of a file whose trouble was just told.
        m_saveTroubleTold = m_playerFile->Status() != kNoError;
    }
    UserRecord record;
    record.Read(*m_playerFile);
    // Only the first side's name comes from the record; the second keeps its earlier value, while
    // credits and colours are replaced for every side.
    m_sideNames[0] = record.name;
    for (int side = 0; side < kSides; ++side) {
        m_credits[static_cast<size_t>(side)] = record.counters[side];
        m_colours[static_cast<size_t>(side)] = record.tints[side];
    }
}

void GameApp::ClosePlayer()
{
    // Names, credits and colours stay in memory. In one-player mode RecordActivity saves nothing
    // until another player is opened.
    m_playerFile.reset();
}

void GameApp::SetHelpMode(bool on)
{
    // A repeated call does nothing, so the scene is not suspended or resumed twice for one change
    // of mode.
    if (on == m_helpMode)
        return;
    m_helpMode = on;
    if (on) {
        if (m_currentScene) {
            // Leaving help mode undoes these two calls in reverse order: Resume first, then
            // HelperOff.
            m_currentScene->HelperOn();
            m_currentScene->Suspend();
        }
        return;
    }
    // The character goes before the scene resumes; the next HelperSay in help mode builds a new
    // one.
    m_helpCharacter.reset();
    if (m_currentScene) {
        m_currentScene->Resume();
        m_currentScene->HelperOff();
    }
}

void GameApp::HelperSay(const char* lineListName, const Rect*)
{
    if (!m_helpMode)
        return;
    // The character is made when it first has something to say and then reused until help mode
    // ends. It belongs to the control scene, so without that scene nothing is said.
    if (!m_helpCharacter) {
        if (!m_controlScene)
            return;
        m_helpCharacter = std::make_unique<Puppet>(m_controlScene.get(), String("HelpRobot.txt"),
                                                   kHelpCharacterTable, nullptr, 0);
    }
    const String name(lineListName);
    m_helpCharacter->SayLines(&name, true);
}

bool GameApp::IsHelperTalking() const
{
    // Talking is judged by the sound channel of the second voice, not by the puppet itself, and
    // the answer is false when either the character or the pool is missing.
    SoundChannelPool* pool = GetSoundPool();
    return m_helpCharacter && pool && pool->IsPlaying(PimScene::kSecondVoiceId);
}

void GameApp::ShowStatusDialog(const String& title, const String& message)
{
    // The font must outlast the dialog. The inner block destroys the dialog before RemoveFont
    // runs, so keep the two apart.
    LoadFont(kStatusFont);
    {
        MessageDialog dialog("TS_Status.txt", 0, 0, 40, -1, -1, ControlScene::kModalLayer);
        if (ItemContainer* items = dialog.Items()) {
            SetItemText(*items, 3, title, -1);
            SetItemText(*items, 4, message, -1);
        }
        dialog.RunModal();
    }
    RemoveFont(kStatusFont);
}

void GameApp::ShowPrinterError(ErrorCode code)
{
    if (code == kNoError)
        return;
    char trace[48];
    std::snprintf(trace, sizeof trace, "Printer error was %d", static_cast<int>(code));
    Trace(trace);
    // Only kErrNoPrinter picks entry 38; other errors share entry 39. If the string list is
    // missing, the dialog opens with an empty message.
    const uint16_t entry = code == kErrNoPrinter ? kPrinterMissingEntry : kPrinterFailedEntry;
    ShowStatusDialog(String(), AppString(GetStringList(), entry));
}

void GameApp::ShowStatusPanel(const String& title, const String& message)
{
    // This clears an earlier panel, so no second pair of sprites is added. It also removes the
    // font, so it has to come before LoadFont.
    HideStatusPanel();
    if (!m_currentScene)
        return;
    LoadFont(kStatusFont);
    Animator* animator = m_currentScene->GetAnimator();
    auto background = std::make_unique<StaticSprite>(kPicture, "UI_Base_Dialog_BG.bmc", nullptr,
                                                     kStatusBackgroundLayer, false);
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards. The
    // animator then holds the sprite, and this pointer serves to name it in HideStatusPanel.
    m_statusBackground = background.get();
    animator->AddSprite(std::move(background));
    auto items = std::make_unique<ItemContainer>("TS_Status.txt", nullptr, false);
    // The captions are filled while the container is still held here; the next step moves it into
    // the layout sprite.
    SetItemText(*items, 4, message, 1);
    SetItemText(*items, 3, title, 1);
    auto layout = std::make_unique<StaticSprite>(std::move(items), nullptr, kStatusLayoutLayer, false);
    m_statusLayout = layout.get();
    animator->AddSprite(std::move(layout));
    DrawFrameNow();
}

void GameApp::HideStatusPanel()
{
    RemoveFont(kStatusFont);
    if (!m_currentScene)
        return;
    // The sprites are removed from the current scene's animator, so the panel has to be hidden
    // while the scene that showed it is still current.
    Animator* animator = m_currentScene->GetAnimator();
    if (m_statusBackground)
        animator->RemoveSprite(m_statusBackground, true);
    if (m_statusLayout)
        animator->RemoveSprite(m_statusLayout, true);
    // Cleared so that a second call, such as the one that opens ShowStatusPanel, does not remove
    // the same sprites again.
    m_statusBackground = nullptr;
    m_statusLayout = nullptr;
}
