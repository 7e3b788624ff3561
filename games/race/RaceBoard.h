#pragma once

#include "engine/media/graphics/Drawable.h"
#include "games/race/RaceTrack.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class AnimSprite;
class FadingAnimSprite;
class FrameImage;
class PimScene;
class RaceCreditLamps;
class SoundPlayList;

// The race's board: the track read from "Life.txt" (see RaceTrack), its squares drawn
// as the frames of "LF_Path.amc" in the colours of their kinds, the walker pieces with
// their headings and footsteps, the walks from square to square with the path glows
// and `Flitch`'s escort. The scene adds it to its animator at its base layer + 5;
// pieces stand at + 7 on the ring and + 10 on the inner path, the glows at + 6.
//
// Colour tables: 181 + i for walker definition i, and 191 + kind for the twelve kinds
// ("LF_Path.act" recoloured from red); all of them are released when the board goes.
class RaceBoard : public Drawable, public RaceTrack {
public:
    static constexpr int32_t kWalkerSlot = 181;
    static constexpr int32_t kPathSlot = 191;
    static constexpr int32_t kGlowSlot = 170;
    static constexpr int32_t kArrivalMessage = 9000;
    static constexpr int32_t kBlinkMessage = 9011;
    static constexpr int32_t kGlows = 4;
    static constexpr int32_t kFlitchFramesPerHeading = 12;
    static constexpr const char* kTrackName = "Life.txt";

    enum class Look { kWalking, kStanding, kCelebrating };

    // Reads the track; LoadError() says whether it could be read (a refused track leaves
    // an empty board that draws nothing).
    RaceBoard(PimScene& scene, SoundPlayList* sounds, int16_t baseLayer);
    ~RaceBoard() override;

    ErrorCode LoadError() const { return m_loadError; }
    // The kind's colour table anew: released, loaded and recoloured (the card scenes use
    // 200 and 201 too, so the race restores them).
    void RestorePathTable(int32_t kind);
    void SetLamps(int32_t side, const RaceCreditLamps* lamps);
    void SetFlitch(AnimSprite* flitch) { m_flitch = flitch; }
    // The walker (0 to 3) of side 1 or 2.
    void SetCharacter(int32_t side, int32_t character);
    int32_t Character(int32_t side) const { return m_characters[static_cast<size_t>(side - 1)]; }

    int32_t HitSquare(const Point& point);
    // The bottom centre of the square's rectangle, where a piece's feet stand.
    Point FootPoint(int32_t position) const;
    // The heading (0 to 7) of the way from square a to square b; `current` when the two
    // places coincide.
    int32_t Heading(int32_t a, int32_t b, int32_t current) const;
    static int32_t HeadingOfAngle(float degrees, int32_t current);

    // A piece sprite of the side's walker on the square, in the look, facing the heading.
    FadingAnimSprite* MakePiece(int32_t side, int32_t position, Look look, int32_t heading);
    // Turns a piece to a heading, keeping the phase of its frames.
    void Face(AnimSprite* sprite, int32_t side, int32_t heading);
    // A standing piece on every occupied square, facing its first neighbour.
    void PlacePieces();
    // Every piece sprite removed (the occupants stay).
    void ClearPieces();

    // The side's choice: the reachable squares glow and its piece blinks (message 9011
    // to the scene every 0.5 s; the scene calls Blink).
    void StartChoosing(int32_t side, int32_t spin, std::vector<int32_t>& reachable);
    void Blink(int32_t side);
    void StartWalk(const RaceWalk& walk);
    // The walk back out of the inner path after a failed card.
    void PushBack(int32_t side);
    // Message 9000: the walking piece reached the next square.
    Arrival OnArrival();
    const RaceWalk& Walk() const { return m_walk; }
    int32_t WalkAt() const { return m_walkAt; }
    // `Flitch` shows at the square and flaps there until the walk's end.
    void FlitchFlyTo(int32_t position);

    FadingAnimSprite* Glow(int32_t index) const { return m_glows[static_cast<size_t>(index)]; }
    FrameImage* PathImage() const { return m_path.get(); }

    void Draw(const DrawTarget& target, const Rect& clip) override;

protected:
    bool PiecesAllLit(int32_t side) const override;

private:
    void LoadWalkers();
    void TakeRects();
    void RemovePiece(FadingAnimSprite*& piece);
    int16_t PieceLayer(int32_t position) const;
    void OrderPieces();
    void Step();
    void EndWalk(Look look);

    PimScene& m_scene;
    SoundPlayList* m_sounds;
    int16_t m_baseLayer;
    ErrorCode m_loadError = kNoError;
    std::unique_ptr<FrameImage> m_path;
    std::unique_ptr<FrameImage> m_glowImage;
    std::array<FadingAnimSprite*, kGlows> m_glows{};
    std::array<const RaceCreditLamps*, 2> m_lamps{};
    std::array<int32_t, 2> m_characters{0, 1};
    std::array<int32_t, 2> m_headings{};
    AnimSprite* m_flitch = nullptr;
    RaceWalk m_walk;
    int32_t m_walkAt = -1;
    FadingAnimSprite* m_walker = nullptr;
    std::vector<int32_t> m_choices;
    // The start squares and the centre, which are not drawn; found at the first draw.
    std::array<int32_t, 3> m_undrawn{-1, -1, -1};
    bool m_undrawnKnown = false;
};
