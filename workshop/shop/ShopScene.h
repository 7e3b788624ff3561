#pragma once

#include "engine/core/DeferredDelete.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/ShipRecord.h"
#include "workshop/shop/DeskPart.h"
#include "workshop/shop/ShopTill.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class AnimSprite;
class BlendBlitter;
class Caption;
class DrawableImage;
class Font;
class LineList;
class OvkSprite;
class PartInfoDisplay;
class Puppet;
class ResImage;
class StaticSprite;
class StdButton;

// The parts shop (scene id 10000): `Mebbo` shows one part at a time on a display over a
// conveyor; the player steps through the parts, drags coins of 1, 10 and 100 from the
// wallet onto the counter and presses buy. Only the exact price is taken: a wrong
// payment draws three escalating complaints, the last settled by `Mebbo` counting the
// price out himself. A bought part arrives in a crate, its price leaves the player's
// credits and the ship record counts it.
class ShopScene : public PimScene {
public:
    enum Event : int32_t {
        kBuy = 10000,
        kCrateAtStop = 10001,
        kCrateGone = 10002,
        kShowPicture = 10003,
        kShowDetails = 10004,
        kWalletOpen = 10005,
        kDisplayOpen = 10006,
        kDisplayClosed = 10007,
        kTrayDone = 10008,
        kCoinSlidOff = 10009,
        kOpenChecklist = 10010,
        kStartTutorial = 10011,
        kCoinSlidIn = 10012,
        kBuyGlow = 10013,
    };
    enum ControlId : int32_t {
        kNextId = 100,
        kPreviousId = 101,
        kChecklistId = 10500,
        kInfoId = 10501,
        kBuyId = 10502,
        kPartPictureId = 10500,
    };
    static constexpr int32_t kOverlayLayer = 16000;

    ShopScene(int32_t layer, bool ownedByLayers, bool spare);
    ~ShopScene() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    void FrameTick() override;
    int32_t ExitDestination() override { return kSceneHub; }
    int32_t PanelStyle() override { return 5; }
    int32_t StatusPlacement() override { return 0; }
    intptr_t CaptionPlacement() override { return kCaptionTopRight; }
    void HelperOn() override;
    bool HoverHelp(Point point) override;
    void StartSequence() override;
    void InterruptSequence() override;
    SoundFkt* SayVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement) override;

    bool HandleEvent(const EventMessage& message) override;
    bool HitTest(Point point) override;
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    void MouseTrack(Point point) override;
    void MouseUp(Point point) override;
    void MouseMovedAnywhere(Point point) override;

    void CloseChecklist();

    // What tests read back.
    const std::vector<DeskPart>& Parts() const { return m_parts; }
    const DeskPart* ShownPart() const;
    int32_t ConveyorPosition() const { return m_position; }
    const ShopTill& Till() const { return m_till; }
    const ShipRecord& Ship() const { return m_ship; }
    PimScene* ChecklistOverlay() const { return m_checklist.get(); }
    bool InTutorial() const { return m_tutorial; }
    StdButton* BuyButton() const { return m_buyButton; }
    // Where the wallet stack of a coin value lies (its bounds), and the tray.
    Rect StackRect(int value) const;
    Rect TrayRect() const;
    int32_t CoinSpriteCount(int value) const { return static_cast<int32_t>(m_coins[static_cast<size_t>(value)].size()); }
    OvkSprite* CoinSprite(int value, size_t index) const { return m_coins[static_cast<size_t>(value)][index]; }
    bool ShowsDetails() const { return m_details; }
    bool ShowsPartPicture() const { return m_partSprite != nullptr; }
    // The copy of a font of 13 to 18 this shop loaded.
    Font* ShopFont(int32_t id) const;

private:
    struct CoinKind {
        std::unique_ptr<DrawableImage> picture;
        AnimSprite* stack = nullptr;
        AnimSprite* highlight = nullptr;
    };

    void LoadTables();
    StdButton* AddButton(int32_t id, const char* animation, int32_t type, int32_t table, int16_t layer,
                         StaticSprite** sprite = nullptr);
    void ReadParts();
    void Greet();
    void Say(const char* line);
    void SayList(const char* list);
    void ShowPart();
    // The price, the sold stamp and the buy button for the part shown.
    void ShowAvailability();
    void MoveConveyor(int step);
    void Buy();
    void Purchase();
    void HandBack();
    void CountOut();
    void UpdateCaptions();
    void UpdateStacks();
    void ClearCoinSprites();
    OvkSprite* AddCoinSprite(int value, Point centre);
    int StackAt(Point point) const;
    int CounterCoinAt(Point point, size_t* index) const;
    void DropCoin(Point point);
    void EnableShopControls(bool on);
    void OpenChecklist();
    void OnLine(const EventMessage& message);
    void SoundOnce(const char* name, int16_t id, int16_t pan);

    ShipRecord m_ship;
    std::array<Font*, 6> m_fonts = {};  // owned by the application's font list
    std::vector<DeskPart> m_parts;
    int32_t m_position = 0;
    ShopTill m_till;
    bool m_tutorial = false;
    bool m_details = false;
    bool m_buyWasEnabled = false;
    int m_dragValue = -1;
    OvkSprite* m_dragSprite = nullptr;
    std::array<CoinKind, ShopTill::kValues> m_kinds;
    std::array<std::vector<OvkSprite*>, ShopTill::kValues> m_coins;
    std::vector<OvkSprite*> m_sliding;
    std::unique_ptr<Puppet> m_mebbo;
    std::unique_ptr<LineList> m_buyLines;
    std::unique_ptr<BlendBlitter> m_blend;
    std::unique_ptr<ResImage> m_background;
    std::unique_ptr<DrawableImage> m_crates[3];
    std::unique_ptr<Caption> m_priceCaption;
    std::unique_ptr<Caption> m_walletCaption;
    std::unique_ptr<Caption> m_counterCaption;
    // Owned by the animator.
    StaticSprite* m_sold = nullptr;
    AnimSprite* m_tray = nullptr;
    AnimSprite* m_conveyor = nullptr;
    AnimSprite* m_wallet = nullptr;
    AnimSprite* m_display = nullptr;
    StaticSprite* m_displayFrame = nullptr;
    StaticSprite* m_priceSprite = nullptr;
    StaticSprite* m_infoSprite = nullptr;
    StaticSprite* m_crate = nullptr;
    StdButton* m_nextButton = nullptr;
    StdButton* m_previousButton = nullptr;
    StdButton* m_checklistButton = nullptr;
    StdButton* m_buyButton = nullptr;
    StdButton* m_infoButton = nullptr;
    StdButton* m_partPicture = nullptr;
    StaticSprite* m_buySprite = nullptr;
    StaticSprite* m_infoButtonSprite = nullptr;
    StaticSprite* m_partSprite = nullptr;
    bool m_firstTimeDone = false;
    PartInfoDisplay* m_partInfo = nullptr;
    // The voice line spoken last.
    String m_lineName;
    DeferredPtr<PimScene> m_checklist;
};
