#pragma once

#include "engine/core/ErrorCode.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/ShipRecord.h"
#include "workshop/PaintRegion.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AnimSprite;
class BlendBlitter;
class Dialog;
class Drawable;
class DrawableImage;
class FrameImage;
class HoldButton;
class PartLabel;
class PartStrip;
class Printer;
class PrintChoiceDialog;
class Puppet;
class StaticSprite;
class StdButton;

// The ship designer (scene 4000): the mounted engine, nose and wing chosen from the
// drawers of owned parts, six regions of the ship painted in nine colours, the ship
// looked at rendered, as a wireframe or as a labelled plan and turned, sheets printed,
// and the design installed into the player's 'SHIP' record on the way to the hangar.
// Leaving by Back keeps the record as it was.
class BlueprintScene : public PimScene {
public:
    enum View : int32_t { kRendered = 0, kWireframe = 1, kSchematic = 2, kNoView = 3 };
    enum Command : int32_t {
        kFirstColour = 100,
        kLastColour = 108,
        kRenderButton = 112,
        kSchematicButton = 113,
        kWireframeButton = 114,
        kInstallButton = 115,
        kPrintButton = 116,
        kTurnRight = 117,
        kTurnLeft = 118,
        kDefaultColours = 120,
        kEngineItems = 4000,
        kEnginePrint = 4003,
        kNoseItems = 4004,
        kNosePrint = 4007,
        kWingItems = 4008,
        kWingPrint = 4011,
    };
    static constexpr int32_t kShipTable = 204;
    static constexpr int32_t kStartFrame = 18;
    static constexpr int32_t kStartColour = 3;
    static constexpr int32_t kPrintBudgetKB = 150;
    static constexpr int32_t kMsgOptions = 20003;
    static constexpr int32_t kMsgTutorialQuestion = 20002;

    // What makes the printer of a print (Printer::Create unless a test sets another).
    using PrinterMaker = std::function<std::unique_ptr<Printer>()>;
    static void SetPrinterMaker(PrinterMaker maker);
    // What runs the designer's dialogs modally, the print choice and the tutorial's
    // question (RunModal unless a test sets another); it answers the dialog's result.
    using DialogRunner = std::function<int32_t(Dialog&)>;
    static void SetDialogRunner(DialogRunner runner);
    static int32_t RunDialog(Dialog& dialog);
    // What a print hands the printer, for tests: every drawable of the sheet, in order.
    using SheetObserver = std::function<void(const std::vector<Drawable*>&)>;
    static void SetSheetObserver(SheetObserver observer);
    // What tells the player a print failed (GameApp::ShowPrinterError unless a test sets
    // another).
    using ErrorReporter = std::function<void(ErrorCode)>;
    static void SetErrorReporter(ErrorReporter reporter);

    BlueprintScene(int32_t layer, bool ownedByLayers, bool spare);
    ~BlueprintScene() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    int32_t ExitDestination() override { return kSceneHangar; }
    int32_t PanelStyle() override { return 5; }
    int32_t StatusPlacement() override { return 0; }
    intptr_t CaptionPlacement() override { return 1; }
    void AfterHover(Point point) override;
    void HelperOn() override;
    bool HoverHelp(Point point) override;
    void InterruptSequence() override;
    void StartSequence() override;
    bool HandleEvent(const EventMessage& message) override;
    bool OnVoiceEvent(const EventMessage& message) override;
    bool HitTest(Point) override { return true; }
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    void MouseUp(Point point) override;
    void MouseMovedAnywhere(Point point) override;

    void SetView(int32_t view);
    void SelectColour(int32_t colour);
    // The region colours of the default button: the accent colour in regions 1 and 5,
    // colour 1 in the others.
    void ResetColours();
    // A paint click at that point: the first region holding the palette index under the
    // pointer takes the selected colour; whether one did.
    bool PaintAt(Point point);
    // The ship sheet of the current view (choice 0 black and white, 1 colour) and the
    // receipt of the part a strip's print command names.
    ErrorCode PrintShip(int32_t choice);
    ErrorCode PrintReceipt(int32_t command);
    // The print button: the choice in the rendered view, then the ship sheet.
    void PrintCommand();
    // The printing preference read again: the print buttons follow it.
    void RereadPrinting();
    // The question whether Mebbo should show how the designer works: yes starts the
    // tutorial, no has him say that the player is on their own.
    void AskTutorial();

    // The palette index of the ship picture under the point; 0 off the ship.
    uint8_t ShipIndexAt(Point point);
    // The first region (0 to 6) that holds the index; -1 when none does.
    int32_t RegionOf(uint8_t index) const;
    std::string VariantCode() const;

    const ShipRecord& Ship() const { return m_ship; }
    ShipRecord& MutableShip() { return m_ship; }
    int32_t CurrentView() const { return m_view; }
    int32_t RememberedFrame() const { return m_frame; }
    int32_t SelectedColour() const { return m_colour; }
    bool PrintingAllowed() const { return m_printing; }
    const std::array<PaintRegion, 7>& Regions() const { return m_regions; }
    AnimSprite* ShipSprite() const { return m_shipSprite; }
    AnimSprite* LabelLines() const { return m_labelLines; }
    PartStrip* Strip(int32_t index) const { return m_strips[static_cast<size_t>(index)].get(); }
    StdButton* Button(int32_t id) const;
    const std::vector<std::unique_ptr<PartLabel>>& Labels() const { return m_labels; }
    uint8_t CursorShown() const { return m_cursor; }
    bool TutorialRunning() const { return m_tutorialRunning; }
    Puppet* Tutor() const { return m_tutor.get(); }

private:
    struct Sheet;

    void MakeButtons();
    StdButton* AddButton(int32_t id, const char* picture, int32_t table, bool appSounds, std::unique_ptr<StdButton> made);
    void EnableButton(int32_t id, bool enable);
    void ShowPaintControls(bool show);
    void ColourShip();
    void BuildLabels();
    void RemoveLabels();
    void Turn(int32_t button, bool pressed, bool released);
    void StepPerspective(int32_t direction);
    void ChooseVariant(int32_t command);
    void Install();
    bool OverStrip(Point point);
    void ShowCursorKind(uint8_t cursor);
    // Hides or shows the cursor once for the greeting and the tutorial, whatever order
    // they end in.
    void HideCursorForTutor(bool hide);
    void SayList(const char* name);
    // The frame of every print: choice for the ship sheet, or a receipt command (>= 0).
    ErrorCode RunPrint(int32_t choice, int32_t receiptCommand);
    Sheet ShipSheet(int32_t choice);
    Sheet ReceiptSheet(int32_t command);

    ShipRecord m_ship;
    int32_t m_view = kNoView;
    int32_t m_frame = kStartFrame;
    int32_t m_colour = kStartColour;
    bool m_printing = true;
    std::array<PaintRegion, 7> m_regions{};
    std::unique_ptr<DrawableImage> m_background;
    std::unique_ptr<FrameImage> m_labelPicture;
    AnimSprite* m_shipSprite = nullptr;
    AnimSprite* m_labelLines = nullptr;
    std::vector<std::unique_ptr<PartLabel>> m_labels;
    std::vector<StaticSprite*> m_labelSprites;
    std::array<std::unique_ptr<PartStrip>, 3> m_strips;
    AnimSprite* m_shields = nullptr;
    AnimSprite* m_blaster = nullptr;
    AnimSprite* m_fuel = nullptr;
    StaticSprite* m_hyperdrive = nullptr;
    std::unique_ptr<BlendBlitter> m_hyperdriveBlitter;
    AnimSprite* m_colourMarker = nullptr;
    AnimSprite* m_mode = nullptr;
    std::vector<std::unique_ptr<StdButton>> m_buttons;
    std::vector<StaticSprite*> m_buttonSprites;
    std::vector<int32_t> m_loadedTables;
    std::unique_ptr<Puppet> m_tutor;
    bool m_paintControlsShown = true;
    bool m_tutorialRunning = false;
    bool m_rotating = false;
    std::string m_lineName;  // the tutor's line under way
    bool m_listRunning = false;  // the tutor is saying a line list
    bool m_cursorHidden = false;
    uint8_t m_cursor = 2;
};

// Puts the makers of the blueprint designer (4000) into the shell's table.
void RegisterBlueprintScene();
