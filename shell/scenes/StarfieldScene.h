#pragma once

#include "engine/core/Geometry.h"
#include "engine/media/graphics/Matrix4.h"
#include "shell/scenes/PimScene.h"

#include <array>
#include <cstdint>
#include <memory>

class FrameImage;
class ResImage;

// The moving space backdrop behind the title, the two-player chooser and the credits:
// a dark fill, a ring of stars seen through a slanted camera that turns with the
// heading, a planet that passes at some headings and animated meteors drifting across
// a plane. An imaginary ship cruises through the field: every ten seconds or more it
// picks a new target speed and turning impulse, which speed, turn rate and heading
// follow. It takes no input, plays nothing and never invalidates its own area: it
// draws whatever rectangle the layers redraw. Nothing is allocated after construction.
class StarfieldScene : public PimScene {
public:
    static constexpr int kStarCount = 1080;
    static constexpr int kMeteorRecords = 200;
    static constexpr int kMeteorAnimations = 5;
    static constexpr int kGridSide = 39;
    static constexpr int kDrawListSize = 2000;
    static constexpr int32_t kMeteorLimit = 175;
    static constexpr int32_t kHeadingTurn = 3000;
    static constexpr int32_t kNoPlanet = 999;
    static constexpr float kMaxSpeed = 150.0f;
    static constexpr float kSquare = 3500.0f;

    struct Meteor {
        int32_t loop = 0;
        float x = 0.0f;
        float y = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        float z = 0.0f;
        float size = 0.0f;
        Rect screen;
        Point offset;
        int32_t animation = 0;
        int32_t frameStep = 1;
        int16_t frame = 0;
        bool reverse = false;
    };

    StarfieldScene(int32_t layer, bool ownedByLayers, bool spare);
    ~StarfieldScene() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    void FrameTick() override;

    // The camera's up and right vectors turned about the forward axis by the degrees.
    void SetHeading(float degrees);
    // Plane coordinates to the screen, with the camera's tilt and the bank of the turn.
    Matrix4 BuildView() const;
    // Moves every meteor by the field's shift and its own drift, drops those that left
    // the square and steps their frames.
    void MoveMeteors(float velocityX, float velocityY);

    // The planet's left edge at a heading for a picture that wide; kNoPlanet when the
    // planet is not in view.
    static int32_t PlanetLeft(int32_t heading, int32_t width);
    // The time of the last course change, kept for the whole program run; tests start
    // it again at 0.
    static double CourseClock();
    static void ResetCourseClock();

    int32_t Heading() const { return m_heading; }
    float TurnRate() const { return m_turnRate; }
    float Speed() const { return m_speed; }
    float TargetSpeed() const { return m_targetSpeed; }
    float Impulse() const { return m_impulse; }
    // Where a test sets the ship's course before a tick.
    void SetCourse(int32_t heading, float turnRate)
    {
        m_heading = heading;
        m_turnRate = turnRate;
    }
    int32_t MeteorCount() const { return m_meteorCount; }
    const Meteor& MeteorAt(int index) const { return m_meteors[static_cast<size_t>(index)]; }
    // Whether the plane's cell of that point holds a meteor.
    bool IsCellTaken(float x, float y) const { return m_grid[static_cast<size_t>(CellOf(x, y))] != 0; }
    // Makes a meteor record at the end of the list (tests place meteors by hand).
    void PlaceMeteor(const Meteor& meteor);
    // Where the last draw put the planet (kNoPlanet when it was not drawn).
    int32_t PlanetX() const { return m_planetX; }
    int32_t LowestListed() const { return m_lowestListed; }
    int32_t HighestListed() const { return m_highestListed; }
    int16_t StarHeight(int i) const { return m_starHeight[static_cast<size_t>(i)]; }
    int16_t StarRadius(int i) const { return m_starRadius[static_cast<size_t>(i)]; }
    int16_t StarKind(int i) const { return m_starKind[static_cast<size_t>(i)]; }
    // The names of the five meteor animations chosen at construction.
    const char* MeteorAnimationName(int i) const { return m_meteorNames[static_cast<size_t>(i)].data(); }

private:
    static int32_t CellOf(float x, float y);
    void ChangeCourse();
    void SpawnMeteors();
    void ListVisibleMeteors();
    int32_t FrameCountOf(int32_t animation) const;
    void DrawStars(const DrawTarget& target, const Rect& clip, const Matrix4& view);

    // Camera.
    Vector4 m_forward{0.0f, 0.0f, 1.0f, 0.0f};
    Vector4 m_right{-1.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_up{0.0f, -1.0f, 0.0f, 0.0f};
    float m_perspective = 105.0f;
    float m_cameraDistance = 480.0f;
    float m_tilt = 1.2217305f;
    float m_headingDegrees = 0.0f;

    int32_t m_heading = 0;
    int32_t m_planetX = kNoPlanet;
    std::unique_ptr<ResImage> m_planet;
    int32_t m_meteorCount = 0;
    std::array<Meteor, kMeteorRecords> m_meteors{};
    std::array<uint8_t, kGridSide * kGridSide> m_grid{};
    float m_velocityX = 0.0f;
    float m_velocityY = 0.0f;
    float m_targetSpeed = 75.0f;
    float m_impulse = 0.0f;
    float m_speed = 75.0f;
    float m_turnRate = 0.0f;
    int32_t m_highestListed = -1;
    int32_t m_lowestListed = 0;
    std::array<int32_t, kDrawListSize> m_drawList{};
    std::array<int16_t, kStarCount> m_starHeight{};
    std::array<int16_t, kStarCount> m_starRadius{};
    std::array<int16_t, kStarCount> m_starKind{};
    std::array<std::unique_ptr<ResImage>, 5> m_stars;
    std::array<std::unique_ptr<FrameImage>, kMeteorAnimations> m_meteorImages;
    std::array<std::array<char, 20>, kMeteorAnimations> m_meteorNames{};
    std::array<Point, kMeteorAnimations> m_meteorOffsets{};
    std::array<Point, kMeteorAnimations> m_meteorSizes{};
};
