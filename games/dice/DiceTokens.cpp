/*
 * Moves the robot tokens through their life as small state machines timed in frames. TickTokens
 * counts down framesLeft, and a token that reaches zero goes to TokenDone, which picks the next
 * step from its state; the step functions then set a new picture, motion and countdown. A token is
 * owned by one of five lists, and moving it between them hands over ownership while raw pointers
 * to it stay valid. New tokens go to the front of m_track, and RecallToken relies on that order.
 * m_pending steers the chains: above zero it counts launches still to finish, below zero recalls.
 */
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/sound/SoundPlayList.h"
#include "games/dice/DiceScene.h"
#include "games/dice/DiceScoreboard.h"
#include "games/widgets/ActivityWidgets.h"
#include "games/widgets/DiceSprite.h"

#include <algorithm>
#include <vector>

// The robot tokens: every point of a side stands on its score track, rows of ten places
// on its platforms, even rows running in from the screen edge and odd rows back out.

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");

constexpr int32_t kEnterFrames = 6;
// Used both as the countdown and as the length of the sprite's motion, so the token arrives just
// as TokenDone advances its position. Changing one use without the other would make steps jump or
// stall.
constexpr int32_t kRunFrames = 6;
constexpr int32_t kFanFrames = 6;
constexpr int32_t kJumpFirstFrames = 4;
constexpr int32_t kJumpRestFrames = 4;
constexpr int32_t kSlideFrames = 6;
constexpr int32_t kTiltFrames = 8;
constexpr int32_t kLauncherOpenFrames = 3;

// The order must match kTokenImageNames, since the value picks the picture pair. The three idle
// entries must also stay next to each other, because TokenIdleTick adds 0, 1 or 2 to kImgIdleA.
enum TokenImage : int32_t {
    kImgEnter, kImgRun, kImgFanUp, kImgFanDown, kImgSlide, kImgJump, kImgSettle, kImgStop, kImgTurn,
    kImgVictory, kImgIdleA, kImgIdleB, kImgIdleC, kImgFlair, kTokenImageCount
};
constexpr const char* kTokenImageNames[kTokenImageCount] = {
    "PG_Robot_Enter.amc", "PG_Robot_Run.amc",    "PG_Robot_fanup.amc", "PG_Robot_fandown.amc", "PG_Robot_Slide.amc",
    "PG_Robot_Jump.amc",  "PG_Robot_Settle.amc", "PG_Robot_Stop.amc",  "PG_Robot_Turn.amc",    "PG_Robot_Victory.amc",
    "pg_robot_idleA.amc", "pg_robot_idleB.amc",  "pg_robot_idleC.amc", "PG_Flair.amc",
};

constexpr uint8_t kNeutralTable = 173;
constexpr uint8_t kLeavingTable = 174;
// The side is added to this, giving slot 175 for side 0 and 176 for side 1.
constexpr uint8_t kSideTable = 175;

constexpr Point kLaunchPoints[2] = {{25, 392}, {620, 392}};
constexpr Point kLauncherFeet[2] = {{20, 450}, {620, 450}};

// A token on row r of side s faces inward on even rows of side 0 (and odd rows of side 1).
bool FacesMirrored(int32_t side, int32_t row)
{
    return (side == 0) != (row % 2 == 1);
}

Point TopLeft(DiceSprite* sprite)
{
    const Rect& bounds = sprite->GetBounds();
    return Point(bounds.left, bounds.top);
}

} // namespace

// Gives the point where a token's feet stand, with side 1 as the mirror image of side 0. Place 13
// is row 1, column 9 - 3 = 6, so side 0 gets x 150, y 307 and side 1 gets x 490. Places 9 and 10
// share column 9, so a change of row is a straight move of 50 pixels up.
Point DiceScene::PlacePoint(int32_t side, int32_t place)
{
    const int32_t row = place / 10;
    const int32_t column = row % 2 == 0 ? place % 10 : 9 - place % 10;
    const int32_t x = side == 0 ? 30 + 20 * column : 610 - 20 * column;
    return Point(static_cast<int16_t>(x), static_cast<int16_t>(357 - 50 * row));
}

// The same track once its platforms have tilted. Columns run opposite to PlacePoint, so counting a
// place down to the row's first slides the token downhill. On side 0, place 9 is at x 30, y 359
// and place 0 at x 210, y 400.
Point DiceScene::RampPoint(int32_t side, int32_t place)
{
    const int32_t row = place / 10;
    const int32_t column = row % 2 == 1 ? place % 10 : 9 - place % 10;
    const int32_t x = side == 0 ? 30 + 20 * column : 610 - 20 * column;
    const int32_t y = (414 - 46 * (place % 10)) / 10 - 50 * row + 359;
    return Point(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void DiceScene::MakeTokenImages()
{
    // Each picture loaded and mirrored: index 2i faces one way, 2i + 1 the other.
    for (const char* name : kTokenImageNames) {
        // The file is loaded twice because ToggleMirror changes the image itself. Both images are
        // stored even if they have no frames, since a skipped pair would shift the index of the
        // pictures after it.
        auto image = std::make_unique<FrameImage>(kAnmc, name);
        auto mirrored = std::make_unique<FrameImage>(kAnmc, name);
        if (mirrored->GetFrameCount() > 0)
            mirrored->ToggleMirror();
        m_tokenImages.push_back(std::move(image));
        m_tokenImages.push_back(std::move(mirrored));
    }
}

void DiceScene::RemoveTokenSprite(RobotInfo* token)
{
    if (!token->sprite)
        return;
    // The sprite must leave the animator before it is deleted, or the animator would keep a
    // dangling pointer.
    GetAnimator()->RemoveSprite(token->sprite, true);
    delete token->sprite;
    token->sprite = nullptr;
}

// Replaces the token's sprite with a new one whose bottom centre stands on the given point. The
// old sprite is deleted first, so callers that want to keep its palette slot or place must read
// them before calling. A frame count of 0 means no countdown: the token then stays in its state
// until something else moves it.
void DiceScene::SetTokenLook(RobotInfo* token, int32_t imageIndex, Point at, uint8_t table, int32_t frames)
{
    RemoveTokenSprite(token);
    // Set before the early return, so a token with a missing picture still counts down and goes
    // through its states unseen.
    token->framesLeft = frames;
    // Positions below zero are treated as row 0 when choosing the facing.
    const int32_t row = std::max(token->position, 0) / 10;
    const size_t index = static_cast<size_t>(2 * imageIndex + (FacesMirrored(token->owner, row) ? 1 : 0));
    if (index >= m_tokenImages.size() || m_tokenImages[index]->GetFrameCount() == 0)
        return;
    FrameImage* image = m_tokenImages[index].get();
    const int16_t layer = static_cast<int16_t>(GetLayer() + (imageIndex == kImgFlair ? 12 : 9));
    auto* sprite = new DiceSprite(image, false, &at, layer);
    sprite->SetPaletteSlot(table);
    GetAnimator()->AddSprite(sprite, false);
    const Rect bounds = sprite->GetBounds();
    // The size is known only once the sprite exists, so it is created at the point and then
    // shifted. A picture 40 wide and 50 high for the point (90, 357) ends with its top left at
    // (70, 307).
    const int16_t footX = static_cast<int16_t>((bounds.right - bounds.left) / 2);
    const int16_t footY = static_cast<int16_t>(bounds.bottom - bounds.top);
    sprite->MoveTo(static_cast<int16_t>(at.x - footX), static_cast<int16_t>(at.y - footY));
    token->sprite = sprite;
}

// Compares addresses without reading the token, so it can be asked about a token that has already
// been deleted; null means no list owns it.
DiceScene::TokenList* DiceScene::ListOf(const RobotInfo* token)
{
    for (TokenList* list : {&m_track, &m_falling, &m_sparkles, &m_celebrating, &m_leaving})
        for (const auto& item : *list)
            if (item.get() == token)
                return list;
    return nullptr;
}

void DiceScene::DeleteToken(RobotInfo* token)
{
    TokenList* list = ListOf(token);
    if (!list)
        return;
    RemoveTokenSprite(token);
    // The launcher slots hold plain pointers, so they are cleared before the list destroys the
    // token.
    for (auto& slot : m_launcherToken)
        if (slot == token)
            slot = nullptr;
    list->remove_if([token](const auto& item) { return item.get() == token; });
}

void DiceScene::ClearTokens()
{
    // Sprites are removed by hand before the lists let go of the tokens. The token counts and the
    // pending counters are not reset here.
    for (TokenList* list : {&m_track, &m_falling, &m_sparkles, &m_celebrating, &m_leaving}) {
        for (auto& token : *list)
            RemoveTokenSprite(token.get());
        list->clear();
    }
    m_launcherToken = {};
    m_launcherFrames = {};
}

RobotInfo* DiceScene::PlaceToken(int32_t side, int32_t place)
{
    auto token = std::make_unique<RobotInfo>(RobotInfo::kStanding, side, place, -1);
    RobotInfo* raw = token.get();
    // The front of the list is the newest token, the one RecallToken sends home first.
    m_track.push_front(std::move(token));
    ++m_tokenCount[static_cast<size_t>(side)];
    Stand(raw);
    UpdateRowLights(side);
    return raw;
}

void DiceScene::Stand(RobotInfo* token)
{
    token->state = RobotInfo::kStanding;
    token->position = token->target;
    // The palette slot is carried over from the old sprite, so a token keeps its colour through
    // each change of picture; without a sprite it falls back to the neutral slot.
    const uint8_t table = token->sprite ? static_cast<uint8_t>(token->sprite->PaletteSlot()) : kNeutralTable;
    SetTokenLook(token, kImgIdleA, PlacePoint(token->owner, token->position), table, 0);
    if (token->sprite)
        token->sprite->SetFrame(0);
}

// Opens the launcher for one more token and moves the side's others on by a place. MoveForward
// runs before the new token joins m_track, so the newcomer is not pushed along with them. The
// token gets a countdown of 0, so TickTokens does not end its entry.
bool DiceScene::LaunchToken(int32_t side)
{
    ++m_tokenCount[static_cast<size_t>(side)];
    MoveForward(side);
    auto token = std::make_unique<RobotInfo>(RobotInfo::kEntering, side, RobotInfo::kEnteringPosition, 0);
    // The side now counting, before the score is settled, launches in the neutral colour;
    // otherwise the token takes its side's colour at once.
    const bool ownCounting = side == m_currentSide && m_state != kScored;
    SetTokenLook(token.get(), kImgEnter, kLaunchPoints[side], ownCounting ? kNeutralTable : static_cast<uint8_t>(kSideTable + side), 0);
    // The token exists from the start but stays hidden while the launcher opens.
    if (token->sprite)
        ShowDrawable(token->sprite, false);
    m_launcherToken[static_cast<size_t>(side)] = token.get();
    m_launcherFrames[static_cast<size_t>(side)] = kLauncherOpenFrames;
    if (DiceSprite* launcher = m_launchers[static_cast<size_t>(side)]) {
        // Frames 0 to 2 open it, the rest shoot.
        launcher->SetFrame(0);
        launcher->Play(1, 0, 1000, 0, 1);
    }
    m_track.push_front(std::move(token));
    UpdateRowLights(side);
    return true;
}

void DiceScene::MoveForward(int32_t side)
{
    m_track.remove_if([side](const auto& t) { return t->owner == side && t->position == RobotInfo::kLeftTrack; });
    // A step may take a token off the track, so the side's tokens are gathered first.
    for (RobotInfo* token : SideTokens(side)) {
        // A token already running only gets its target raised. Its current step finishes
        // undisturbed, and TokenDone then sends it on another place.
        if (token->state == RobotInfo::kRunningForward) {
            ++token->target;
            continue;
        }
        token->state = RobotInfo::kRunningForward;
        token->target = token->position + 1;
        StepForward(token);
    }
}

// Returns a snapshot, newest token first. Callers need it because a step can move a token out of
// m_track, which would upset a loop over the list itself.
std::vector<RobotInfo*> DiceScene::SideTokens(int32_t side) const
{
    std::vector<RobotInfo*> tokens;
    for (const auto& token : m_track)
        if (token->owner == side)
            tokens.push_back(token.get());
    return tokens;
}

// Starts one step from the current place; the position itself is raised later by TokenDone. Within
// a row the token runs to the next place, at the end of a row it fans up to the next one, and at
// the end of the last row it jumps off.
void DiceScene::StepForward(RobotInfo* token)
{
    const int32_t p = token->position;
    const uint8_t table = token->sprite ? static_cast<uint8_t>(token->sprite->PaletteSlot()) : kNeutralTable;
    if ((p + 1) % 10 != 0) {
        SetTokenLook(token, kImgRun, PlacePoint(token->owner, p), table, kRunFrames);
        if (token->sprite) {
            const Point to = PlacePoint(token->owner, p + 1);
            const Point from = PlacePoint(token->owner, p);
            const Rect b = token->sprite->GetBounds();
            // The motion ends at a top left corner while PlacePoint gives feet, so only the
            // difference between the two places is added to the current bounds.
            token->sprite->StartMotion(Point(static_cast<int16_t>(b.left + to.x - from.x), static_cast<int16_t>(b.top + to.y - from.y)),
                                       kRunFrames, 1);
            token->sprite->Play(1, 0, 1000, 0, 1);
        }
        return;
    }
    // The target number decides which row is the last. With a target of 30, a token on place 29
    // gives 2 + 1 == 3 and leaves, while one on place 19 gives 2 and fans up.
    if ((p / 10) + 1 == m_target / 10) {
        // Off the end of the top row.
        auto it = std::find_if(m_track.begin(), m_track.end(), [token](const auto& item) { return item.get() == token; });
        --m_tokenCount[static_cast<size_t>(token->owner)];
        if (it != m_track.end()) {
            m_leaving.push_back(std::move(*it));
            m_track.erase(it);
        }
        // The row is saved before the position is overwritten, because SettleToken needs it for
        // the length of the fall.
        token->row = p / 10;
        token->position = token->target = RobotInfo::kLeftTrack;
        token->state = RobotInfo::kJumping;
        SetTokenLook(token, kImgJump, PlacePoint(token->owner, p), table, kJumpFirstFrames);
        PlaySceneSound(6529);
        UpdateRowLights(token->owner);
        return;
    }
    SetTokenLook(token, kImgFanUp, PlacePoint(token->owner, p), table, kFanFrames);
}

// Takes one token back: the newest returns to the launcher and the others each move back a place.
// Tokens in the middle of a step only have their target changed, and TokenDone compares it with
// the position when the step ends. A token running from 0 to 1 gets target 0, arrives at 1 and
// turns round.
void DiceScene::RecallToken(int32_t side)
{
    bool newest = true;
    for (RobotInfo* token : SideTokens(side)) {
        if (token->position == RobotInfo::kLeftTrack)
            continue;
        if (newest && token->position == 0 && token->state != RobotInfo::kRunningForward)
            token->target = -1;
        else
            --token->target;
        newest = false;
        if (token->state == RobotInfo::kRunningBackward || token->state == RobotInfo::kRunningForward)
            continue; // it turns when its step ends
        token->state = RobotInfo::kRunningBackward;
        StepBackward(token);
    }
    int32_t& count = m_tokenCount[static_cast<size_t>(side)];
    // Normally a recall is counted off in TokenDone, when the next token runs back to place 0. The
    // last token has none behind it, so its recall is counted here: a pending of -1 becomes 0.
    if (count == 1)
        ++m_pending[static_cast<size_t>(side)];
    --count;
    UpdateRowLights(side);
}

void DiceScene::StepBackward(RobotInfo* token)
{
    const int32_t p = token->position;
    const uint8_t table = token->sprite ? static_cast<uint8_t>(token->sprite->PaletteSlot()) : kNeutralTable;
    // Only a target of -1 sends a token from place 0 into the launcher. It moves to m_leaving, so
    // later launches and recalls no longer see it.
    if (p == 0 && token->target == -1) {
        // Back into the launcher.
        auto it = std::find_if(m_track.begin(), m_track.end(), [token](const auto& item) { return item.get() == token; });
        if (it != m_track.end()) {
            m_leaving.push_back(std::move(*it));
            m_track.erase(it);
        }
        token->position = token->target = RobotInfo::kLeftTrack;
        token->state = RobotInfo::kJumpingIntoLauncher;
        token->row = 0;
        // Both parts of the jump are counted as one wait of 4 + 4 = 8 frames, because TokenDone
        // goes from this state straight to the fall with no sideways stage between.
        SetTokenLook(token, kImgJump, PlacePoint(token->owner, 0), kLeavingTable, kJumpFirstFrames + kJumpRestFrames);
        PlaySceneSound(6529);
        return;
    }
    // The first place of a row lies straight above the last place of the row below, as 10 does
    // above 9, so the token fans down instead of running.
    if (p % 10 == 0) {
        SetTokenLook(token, kImgFanDown, PlacePoint(token->owner, p), table, kFanFrames);
        return;
    }
    SetTokenLook(token, kImgRun, PlacePoint(token->owner, p), table, kRunFrames);
    if (token->sprite) {
        const Point to = PlacePoint(token->owner, p - 1);
        const Point from = PlacePoint(token->owner, p);
        const Rect b = token->sprite->GetBounds();
        token->sprite->StartMotion(Point(static_cast<int16_t>(b.left + to.x - from.x), static_cast<int16_t>(b.top + to.y - from.y)),
                                   kRunFrames, 1);
        token->sprite->Play(1, 0, 1000, 0, 1);
    }
}

void DiceScene::SettleToken(RobotInfo* token)
{
    const int32_t row = std::max(token->row, 0);
    // Higher rows fall longer: rows 0, 1, 2 and 3 take 1, 3, 4 and 6 frames. The result is at
    // least 1, so the countdown always runs and the fall ends in DeleteToken.
    const int32_t steps = (6 * row + 6) / 4;
    Point from = token->sprite ? TopLeft(token->sprite) : PlacePoint(token->owner, 0);
    // Read before the state is overwritten below, since it chooses where the fall ends.
    const bool intoLauncher = token->state == RobotInfo::kJumpingIntoLauncher;
    token->state = RobotInfo::kFalling;
    token->framesLeft = steps;
    if (token->sprite) {
        const Point to = intoLauncher ? kLauncherFeet[token->owner] : Point(from.x, 450);
        token->sprite->StartMotion(to, static_cast<uint32_t>(steps), 1);
    }
}

void DiceScene::JumpOff(RobotInfo* token, TokenList& from)
{
    // The token moves to m_leaving before anything else changes; only the owning pointer is moved,
    // so the raw pointer used below stays valid.
    auto it = std::find_if(from.begin(), from.end(), [token](const auto& item) { return item.get() == token; });
    if (it != from.end()) {
        m_leaving.push_back(std::move(*it));
        from.erase(it);
    }
    token->row = std::max(token->position, 0) / 10;
    // The place and the palette slot come from the old sprite, which SetTokenLook deletes, so both
    // must be read before that call.
    const Point at = token->sprite ? TopLeft(token->sprite) : RampPoint(token->owner, std::max(token->position, 0));
    token->position = token->target = RobotInfo::kLeftTrack;
    token->state = RobotInfo::kJumping;
    const uint8_t table = token->sprite ? static_cast<uint8_t>(token->sprite->PaletteSlot()) : kNeutralTable;
    SetTokenLook(token, kImgJump, at, table, kJumpFirstFrames);
    PlaySceneSound(6529);
}

// Runs when a token's current stage is over and chooses the next one from its state. The token may
// have been deleted since it was queued, so its presence in a list is checked before it is read.
void DiceScene::TokenDone(RobotInfo* token)
{
    if (!ListOf(token))
        return;
    const int32_t side = token->owner;
    int32_t& pending = m_pending[static_cast<size_t>(side)];
    switch (token->state) {
    case RobotInfo::kIdling:
        token->state = RobotInfo::kStanding;
        break;
    case RobotInfo::kEntering:
        if (pending <= 0)
            break;
        --pending;
        if (pending > 0) {
            // The token must count as standing on place 0 before the next launch: MoveForward
            // inside LaunchToken then sends it to place 1 and frees the entrance. The last token
            // of a series has no successor and simply stands.
            token->position = 0;
            token->target = 0;
            if (side == 1 && (!m_twoPlayer || m_tutorialRunning)) {
                // The character's launches come from his taps only.
                if (m_tapsWaiting > 0) {
                    --m_tapsWaiting;
                    TapLaunch();
                }
            } else if (!m_tutorialRunning && !LaunchToken(side)) {
                pending = 0;
            }
        } else {
            token->target = 0;
            Stand(token);
        }
        break;
    case RobotInfo::kRunningForward:
        ++token->position;
        if (token->position >= token->target) {
            // A recall during the step can have lowered the target below the new position, and the
            // token then turns back instead of stopping.
            if (token->position == token->target)
                Stand(token);
            else {
                token->state = RobotInfo::kRunningBackward;
                StepBackward(token);
            }
        } else {
            StepForward(token);
        }
        break;
    case RobotInfo::kRunningBackward:
        --token->position;
        // A token reaching place 0 completes one recall. With -2 pending the count becomes -1 and
        // another recall starts at once; with -1 it becomes 0 and the chain ends.
        if (token->position == 0 && pending < 0) {
            ++pending;
            if (pending < 0) {
                RecallToken(side);
                if (side == 1 && !m_twoPlayer)
                    m_scoreboard->DecrementSum();
            }
        }
        if (token->state != RobotInfo::kRunningBackward)
            break;
        // Must follow the recall above, which can set this token's target to -1 and so send it on
        // into the launcher. A target raised in the meantime turns it forward again.
        if (token->target < token->position || (token->position == 0 && token->target == -1))
            StepBackward(token);
        else if (token->target > token->position) {
            token->state = RobotInfo::kRunningForward;
            StepForward(token);
        } else
            Stand(token);
        break;
    case RobotInfo::kJumping: {
        token->state = RobotInfo::kJumpingSideways;
        token->framesLeft = kJumpRestFrames;
        if (token->sprite) {
            const Point at = TopLeft(token->sprite);
            // The second half of the jump carries the token 45 pixels toward the middle of the
            // screen, to the right for side 0 and to the left for side 1.
            token->sprite->StartMotion(Point(static_cast<int16_t>(at.x + (side == 0 ? 45 : -45)), at.y), kJumpRestFrames, 1);
        }
        break;
    }
    case RobotInfo::kJumpingSideways:
    case RobotInfo::kJumpingIntoLauncher:
        SettleToken(token);
        break;
    case RobotInfo::kGlidingOntoTilt:
        token->state = RobotInfo::kSliding;
        // A position divisible by ten is the low end of the ramp, so such a token jumps at once.
        // Another first slides: from position 3 it passes 2 and 1 and jumps on reaching 0.
        if (token->position % 10 == 0)
            JumpOff(token, m_falling);
        else
            token->framesLeft = kSlideFrames;
        break;
    case RobotInfo::kSliding:
        --token->position;
        if (token->sprite)
            token->sprite->StartMotion(RampPoint(side, token->position), kSlideFrames, 1);
        if (token->position % 10 == 0)
            JumpOff(token, m_falling);
        else
            token->framesLeft = kSlideFrames;
        break;
    case RobotInfo::kFalling:
        DeleteToken(token);
        break;
    case RobotInfo::kSparkle:
        DeleteToken(token);
        // The round counts as gone only when the last sparkle has ended and no token is still
        // celebrating.
        if (m_sparkles.empty() && m_celebrating.empty())
            m_state = kAllGone;
        break;
    default:
        break;
    }
}

void DiceScene::TickTokens()
{
    // Finished tokens are collected first, because TokenDone moves and erases list entries and
    // would invalidate the loops. A framesLeft of 0 is not counted, so standing tokens are passed
    // over.
    std::vector<RobotInfo*> done;
    for (TokenList* list : {&m_track, &m_falling, &m_sparkles, &m_celebrating, &m_leaving})
        for (auto& token : *list)
            if (token->framesLeft > 0 && --token->framesLeft == 0)
                done.push_back(token.get());
    for (RobotInfo* token : done)
        TokenDone(token);
}

// Later steps keep this colour, as they hand the old sprite's palette slot on to the new one.
void DiceScene::ColourTokens(int32_t side)
{
    for (auto& token : m_track)
        if (token->owner == side && token->sprite)
            token->sprite->SetPaletteSlot(kSideTable + side);
}

void DiceScene::UpdateRowLights(int32_t side)
{
    auto& frames = m_lightFrame[static_cast<size_t>(side)];
    const int32_t n = m_tokenCount[static_cast<size_t>(side)];
    if (n <= 0) {
        frames.fill(0);
    } else {
        // Counting from n - 1 makes a full row show 10 rather than an empty row above it. With 23
        // tokens, rows 0 and 1 show 10 and row 2 shows 3; with 20, row 1 shows 10 and row 2 shows
        // 0. The row is capped at the last one to keep the index in range.
        const int32_t a = n - 1;
        const int32_t row = std::min(a / 10, kRows - 1);
        for (int32_t r = row + 1; r < kRows; ++r)
            frames[static_cast<size_t>(r)] = 0;
        frames[static_cast<size_t>(row)] = a % 10 + 1;
        for (int32_t r = 0; r < row; ++r)
            frames[static_cast<size_t>(r)] = 10;
    }
    for (int32_t r = 0; r < kRows; ++r)
        if (DiceSprite* light = m_lights[static_cast<size_t>(side)][static_cast<size_t>(r)])
            light->SetFrame(frames[static_cast<size_t>(r)]);
}

// Tilts one side's platforms and hands its tokens from m_track to m_falling, where TokenDone
// slides them off. The side's count and light frames are cleared directly, as its lights are
// hidden.
void DiceScene::DropTokens(int32_t side)
{
    PlaySceneSound(6514);
    for (int32_t r = 0; r < kRows; ++r) {
        if (DiceSprite* platform = m_platforms[static_cast<size_t>(side)][static_cast<size_t>(r)])
            if (platform->HideCount() == 0)
                platform->Play(1, 0, 1000, 0, 1);
        if (DiceSprite* light = m_lights[static_cast<size_t>(side)][static_cast<size_t>(r)])
            ShowDrawable(light, false);
        if (DiceSprite* light = m_lights[static_cast<size_t>(1 - side)][static_cast<size_t>(r)])
            if (light->HideCount() == 0)
                light->Play(-1, 0, 1000, 0, 1);
    }
    m_lightFrame[static_cast<size_t>(side)].fill(0);
    for (auto it = m_track.begin(); it != m_track.end();) {
        RobotInfo* token = it->get();
        if (token->owner != side) {
            ++it;
            continue;
        }
        const int32_t p = std::max(token->position, 0);
        const int32_t row = p / 10;
        // The place is renumbered within its row because RampPoint counts the other way. Place 3
        // becomes 6 and place 13 becomes 16, which keeps the same x while the platform tilts.
        token->position = token->target = 10 * row + 9 - p % 10;
        token->state = RobotInfo::kGlidingOntoTilt;
        const uint8_t table = token->sprite ? static_cast<uint8_t>(token->sprite->PaletteSlot()) : static_cast<uint8_t>(kSideTable + side);
        SetTokenLook(token, kImgSlide, PlacePoint(side, p), table, kTiltFrames);
        if (token->sprite) {
            token->sprite->Play(1, 0, 4, 0, 1);
            token->sprite->StartMotion(RampPoint(side, token->position), kTiltFrames, 1);
        }
        m_falling.push_back(std::move(*it));
        // The owning pointer was moved out just before, so this removes an empty entry and gives
        // the next one to visit.
        it = m_track.erase(it);
    }
    m_tokenCount[static_cast<size_t>(side)] = 0;
}

void DiceScene::CelebrateTokens(int32_t side)
{
    for (auto it = m_track.begin(); it != m_track.end();) {
        RobotInfo* token = it->get();
        if (token->owner != side) {
            ++it;
            continue;
        }
        token->state = RobotInfo::kCelebrating;
        // With a countdown of 0, TickTokens does not end the celebration; the token stays in
        // m_celebrating until other code takes it out.
        SetTokenLook(token, kImgVictory, PlacePoint(side, std::max(token->position, 0)), static_cast<uint8_t>(kSideTable + side), 0);
        if (token->sprite) {
            // A random first frame keeps the tokens from cheering in step. The sprite check above
            // also ensures that this picture pair is loaded, since SetTokenLook makes no sprite
            // otherwise.
            token->sprite->SetFrame(Random(0, std::max(m_tokenImages[2 * kImgVictory]->GetFrameCount(), 1)));
            token->sprite->Play(2, 0, 1000, 0, 1);
        }
        m_celebrating.push_back(std::move(*it));
        it = m_track.erase(it);
    }
    m_tokenCount[static_cast<size_t>(side)] = 0;
}

void DiceScene::TokenIdleTick()
{
    int32_t idling = 0;
    for (auto& token : m_track)
        if (token->state == RobotInfo::kIdling)
            ++idling;
    for (auto& token : m_track) {
        // Only standing tokens can start to fidget, and only when the draw gives 0, so a few move
        // at a time.
        if (token->state != RobotInfo::kStanding || Random(0, 101) != 0)
            continue;
        const int32_t which = Random(0, 3);
        std::vector<uint16_t> frames;
        const auto run = [&frames](int first, int last) {
            for (int f = first; f <= last; ++f)
                frames.push_back(static_cast<uint16_t>(f));
        };
        const auto back = [&frames](int first) {
            for (int f = first; f >= 0; --f)
                frames.push_back(static_cast<uint16_t>(f));
        };
        // Each idle picture plays a lead-in, a loop repeated a random number of times, and the
        // lead-in backwards. The list ends on frame 0, the frame Stand shows. For the first
        // picture with two loops that makes 4 + 14 + 4 = 22 frames.
        if (which == 0) {
            run(0, 3);
            for (int n = 2 + Random(0, 6); n > 0; --n)
                run(4, 10);
            back(3);
        } else if (which == 1) {
            run(0, 4);
            for (int n = 7 + Random(0, 12); n > 0; --n)
                run(5, 10);
            back(5);
        } else {
            run(0, 12);
            for (int n = 2 + Random(0, 5); n > 0; --n)
                run(13, 19);
            back(12);
        }
        token->state = RobotInfo::kIdling;
        const uint8_t table = token->sprite ? static_cast<uint8_t>(token->sprite->PaletteSlot()) : kNeutralTable;
        // The countdown equals the length of the frame list, so TokenDone puts the token back to
        // standing after that many ticks.
        SetTokenLook(token.get(), kImgIdleA + which, PlacePoint(token->owner, token->position), table,
                     static_cast<int32_t>(frames.size()));
        if (token->sprite)
            token->sprite->PlayFrameList(frames.data(), static_cast<int32_t>(frames.size()), 1, 0, 1);
        ++idling;
    }
}
