#pragma once

#include "engine/core/String.h"
#include "engine/media/graphics/Matrix4.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/ShipRecord.h"
#include "workshop/flight/FlightObject.h"
#include "workshop/flight/FlightRule.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class AnimSprite;
class BlendBlitter;
class FrameImage;
class Image;
class Puppet;
class SoundPlayList;

// The asteroid flight (scene 5000): the ship flies over an endless plane of drifting
// asteroids, junk and power-ups. The mouse steers, the keys set the throttle, a click
// or the space bar fires at the object under the crosshair. Junk whose number fits the
// flight's rule is collected by flying into it; anything else that is run into hurts
// the shields. The flight ends when the fuel or the shields are gone, posting the
// control scene's back command; the hangar then shows the report.
//
// One frame: FrameTick (steering, fuel, shields, speed, the shot of the frame before,
// spawning, moving, placing every object on the screen, collisions), then Draw, which
// takes the fire request. The fields keep the names the flight's rules give them.
class AsteroidFieldScene : public PimScene {
public:
    static constexpr float kFullShields = 1000.0f;
    static constexpr float kThrottleCeiling = 150.0f;
    static constexpr float kCollisionDistance = 40.0f;
    static constexpr float kWhooshDistance = 160.0f;
    static constexpr int32_t kHotBlaster = 80;
    static constexpr int32_t kHeadingUnits = 3000;
    static constexpr int32_t kDrawRows = 2000;
    static constexpr int32_t kPictures = 14;
    static constexpr int32_t kStars = 1080;
    static constexpr int32_t kEndCommand = 20004;
    static constexpr int32_t kStartTutorial = 5000;
    static constexpr int32_t kAskTutorial = 20002;
    static constexpr int32_t kOptionsRequest = 20003;

    struct Star {
        float a = 0;  // height, -500 to 160
        float r = 0;  // radius, 500 to 850
        int32_t kind = 0;
        float x = 0;  // where the radius points at the star's fixed angle
        float y = 0;
    };
    struct Picture {
        std::unique_ptr<FrameImage> image;
        Point pivot;
        int16_t width = 0;
        int16_t height = 0;
        int32_t frames = 0;
    };

    AsteroidFieldScene(int32_t layer, bool ownedByLayers, bool spare);
    ~AsteroidFieldScene() override;

    int32_t ExitDestination() override { return kSceneHangar; }
    int32_t PanelStyle() override { return 5; }
    // The flight writes its own counter and rule in the top corners: no player tags.
    int32_t StatusPlacement() override { return 0; }
    void Draw(const DrawTarget& target, const Rect& clip) override;
    const Rect& CounterRect() const { return m_counterRect; }
    void FrameTick() override;
    void HelperOn() override;
    bool HoverHelp(Point point) override;
    void InterruptSequence() override;
    void StartSequence() override;
    SoundFkt* SayVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement) override;

    bool HandleEvent(const EventMessage& message) override;
    bool OnVoiceEvent(const EventMessage& message) override;
    bool KeyDown(int16_t key, uint16_t modifiers) override;
    bool KeyUp(int16_t key, uint16_t modifiers) override;
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clicks) override;
    void MouseMovedAnywhere(Point point) override;
    bool HitTest(Point) override { return true; }

    void MoveObjects(const float (&delta)[2]);
    void SetHeading(float degrees);
    Matrix4 BuildViewMatrix(bool banked) const;
    // Screen point of a ground point through a view matrix.
    static void Project(const Matrix4& view, float x, float y, float z, float& sx, float& sy);

    // The number rule.
    void NewRule();
    bool FitsRule(int32_t value) const { return Rule.Fits(value); }
    int32_t RandomValueForRule(bool force) const { return Rule.RandomValue(force); }
    void SpeakRule();

    // One shot attempt, as the drawing takes a fire request: answers whether a shot was
    // fired at the target.
    bool TakeFireRequest();
    // The beam toggle of the single-gun hull, kept for the whole run.
    static bool& BeamRight();

    // The demonstration object a tutorial line adds as it starts ("MEAS016" fitting
    // junk, "MEAS018" breaking junk, "MEAS024" fuel, "MEAS028" an asteroid, "MEAS030"
    // shields), drifting toward the ship over the line's duration in seconds.
    void AddDemonstration(const char* line, double duration);
    // The planet's left edge for a heading and the planet's width; false outside the
    // two heading windows.
    static bool PlanetX(int32_t heading, int32_t width, int32_t& x);
    // The bank frame of the ship's pictures for a turning rate.
    static int32_t BankFrame(float steer);
    bool TutorialRunning() const { return m_tutorialRunning; }
    // The tutorial question, run modally: 40 Yes, anything else No.
    virtual int32_t RunTutorialQuestion();
    bool FlightEnded() const { return m_ended; }
    const Picture& PictureAt(int32_t index) const { return m_pictures[static_cast<size_t>(index)]; }
    int32_t RangeFrameCount() const;

    // State of the flight.
    ShipRecord Ship;
    FlightRule Rule;
    String RuleCaption;
    std::unique_ptr<SoundPlayList> RuleList;
    float FuelCapacity = 0;
    float Fuel = 0;
    float TopSpeed = 0;
    float Speed = 0;
    float TargetSpeed = 0;
    float Steer = 0;
    float TargetSteer = 0;
    int32_t Heading = 0;
    float HeadingDegrees = 0;
    float WorldDelta[2] = {0, 0};
    float Shields = kFullShields;
    float ShownShields = kFullShields;
    int32_t ShieldBand = -1;
    int32_t LaserHeat = 0;
    bool FireRequested = false;
    bool ShotPending = false;
    int32_t LaserSide = 0;
    int32_t Target = -1;
    float CrosshairZoom = 0;
    int32_t MaxObjects = 0;
    FlightField Field;
    std::array<int32_t, kDrawRows> DrawRows{};
    int32_t DrawRowsFirst = kDrawRows;
    int32_t DrawRowsLast = 0;
    bool FlightRunning = false;
    bool MouseThrottle = false;
    int16_t PendingKey = 0;
    bool LowFuelWarned = false;
    bool LowShieldWarned = false;
    bool OverheatWarned = false;
    int32_t FrameCounter = 0;
    int32_t RingAngleA = 0;
    int32_t RingAngleB = 0;
    float SavedFuel = 0;
    float SavedShields = 0;
    int32_t SavedHeat = 0;
    bool TimedSteer = false;
    double SteerStart = 0;
    double SteerEnd = 0;
    double SteerDuration = 0;
    std::array<Star, kStars> Stars{};
    Vector4 U{-1, 0, 0, 0};
    Vector4 V{0, -1, 0, 0};
    int32_t FlightLevel = 0;

private:
    void LoadPictures();
    void LoadShip();
    void MakeStars();
    void StartEngineSound();
    void UpdateShieldColour();
    void UpdateGauges();
    void ResolveShot();
    void Spawn();
    void PlaceObjects();
    // Answers false when the flight ended.
    bool Collide(int32_t index);
    void Explode(FlightObject& object, int32_t picture, int16_t frame);
    void EndFlight(int32_t outcome);
    void Say(const char* const* lines, int32_t count);
    void Say(const char* line);
    void PlaySound(const char* name, int16_t offset, int16_t pan);
    void AskTutorial();
    // The cues at the end of a line of the hologram.
    void LineEnded(const char* name);
    // The hologram stands on the screen only while it speaks to the player.
    void ShowGhost(bool shown);
    void FrameOfObject(FlightObject& object);

    void DrawStars(const DrawTarget& target, const Rect& clip, const Matrix4& view);
    void DrawPlanet(const DrawTarget& target, const Rect& clip);
    void DrawObjects(const DrawTarget& target, const Rect& clip);
    void DrawBeams(const DrawTarget& target, const Rect& clip);
    void DrawRadar(const DrawTarget& target, const Rect& clip);
    void DrawShip(const DrawTarget& target, const Rect& clip);
    void DrawTicks(const DrawTarget& target, const Rect& clip, bool beforeShip);
    void DrawTexts(const DrawTarget& target, const Rect& clip);
    // The middle bracket stretched over the columns left to right, from y down.
    void DrawTextBracket(const DrawTarget& target, const Rect& clip, int16_t left, int16_t right, int16_t y);

    std::array<Picture, kPictures> m_pictures;
    std::array<std::unique_ptr<Image>, 5> m_starPictures;
    std::unique_ptr<FrameImage> m_shipImage;
    std::unique_ptr<FrameImage> m_rangeImage;
    std::unique_ptr<FrameImage> m_engineImage;
    std::unique_ptr<FrameImage> m_shieldImage;
    std::unique_ptr<Image> m_radar;
    std::unique_ptr<Image> m_bracketRight;
    std::unique_ptr<Image> m_bracketLeft;
    std::unique_ptr<Image> m_bracketMid;
    std::unique_ptr<Image> m_planet;
    std::unique_ptr<BlendBlitter> m_translucent;
    std::unique_ptr<BlendBlitter> m_engineBlitter;
    AnimSprite* m_shock = nullptr;
    AnimSprite* m_gauges[3] = {};
    int32_t m_gaugeFrames[3] = {};
    Point m_shipAt;
    Point m_engineAt;
    Point m_shieldAt;
    Rect m_shipRect;
    Point m_counterEnd;
    // The counter and the rule with their brackets, as drawn last; no number goes over them.
    Rect m_counterRect;
    Rect m_ruleRect;
    std::unique_ptr<Puppet> m_ghost;
    bool m_tutorialRunning = false;
    bool m_ended = false;
    bool m_cursorHidden = false;
    // The name of the hologram's line under way, for its end.
    std::string m_lineName;
    bool m_ghostShown = true;
    int32_t m_shotTarget = -1;
    std::array<bool, 32> m_loadedTables{};
    // Texts 52 to 56: the gauge labels and the counter's title.
    std::array<String, 5> m_labels;
};

// Puts the flight's maker into the shell's table.
void RegisterFlightScene();
