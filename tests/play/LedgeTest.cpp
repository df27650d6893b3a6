// Every open ledge of the sample levels, walked off and dashed off: the fall ends within a
// few seconds, in death or back on a floor, so a miss never leaves the player falling for
// ever with no way to restart. The ledges are found from the level's own floors, so a new
// level or a moved floor is covered without a new row here.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "menus/IntroTextController.h"
#include "player/CameraController.h"
#include "player/GroundCheck.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "world/Names.h"

using namespace engine;
using namespace game;

namespace {

// The levels a player can reach today,
// and how many open ledges each has at least: "Level 0-1" the pit's two sides, the far
// floor's open right side and its end; "Level 0-2" and the "Tutorial" are walled up to
// their final pits; "Level 0-5" the two sides of the gap before the stalker's room; "Level
// 1-1" and "Level 1-2" are walled like "Level 0-2".
struct SampleLevel {
    const char* name;
    size_t minLedges;
};
const SampleLevel kSampleLevels[] = {{scene::Level0_1, 4}, {scene::Level0_2, 1}, {scene::Tutorial, 1},
                                     {"Level 0-5", 2},     {"Level 1-1", 1},     {"Level 1-2", 1}};

constexpr float kSampleSpacing = 1.0f;   // m between the points tried along an edge
constexpr float kCornerInset = 1.0f;     // m kept from a floor's corners, where walls meet
constexpr float kStepDown = 6.0f;        // m: ground this close below the edge is a step, not a fall
constexpr float kRunUp = 3.0f;           // m from the edge where the run starts
constexpr float kPlayerHeight = 3.5f;    // the player template's capsule
constexpr float kFewSeconds = 5.0f;      // after leaving the edge, the fall has ended

struct Ledge {
    std::string floor;
    Vector3 edge;     // middle of an open stretch, at the floor's top
    Vector3 outward;  // level, away from the floor
};

bool Blocked(Vector3 from, Vector3 to) {
    Vector3 d = to - from;
    return Physics::Raycast(from, d.normalized(), d.magnitude(), layer::EnvironmentMask, QueryTriggerInteraction::Ignore);
}

// A point on a floor's edge is a ledge when nothing is below beyond it to land on, the
// player fits standing before it, and no wall stands between the two.
bool OpenAt(Vector3 edge, Vector3 outward) {
    const Vector3 up{0, 1, 0};
    const Vector3 beyond = edge + outward * 0.6f + up * 0.5f;
    if (Physics::Raycast(beyond, -up, kStepDown, layer::EnvironmentMask, QueryTriggerInteraction::Ignore)) return false;
    const Vector3 stand = edge - outward * kRunUp + up * 0.1f;
    if (Blocked(stand, stand + up * kPlayerHeight)) return false;
    for (float h : {0.5f, kPlayerHeight - 0.5f})
        if (Blocked(stand + up * h, beyond + up * h)) return false;
    return true;
}

// The open stretches of the top edges of every floor in the running scene, one ledge each.
std::vector<Ledge> FindLedges() {
    std::vector<Ledge> ledges;
    for (BoxCollider* box : FindObjectsOfType<BoxCollider>()) {
        if (box->isTrigger() || !box->gameObject()->CompareTag(tag::Floor)) continue;
        const Bounds b = box->bounds();
        const float top = b.max().y;
        struct Side { Vector3 from, to, outward; };
        const Side sides[] = {
            {{b.min().x, top, b.min().z}, {b.max().x, top, b.min().z}, {0, 0, -1}},
            {{b.min().x, top, b.max().z}, {b.max().x, top, b.max().z}, {0, 0, 1}},
            {{b.min().x, top, b.min().z}, {b.min().x, top, b.max().z}, {-1, 0, 0}},
            {{b.max().x, top, b.min().z}, {b.max().x, top, b.max().z}, {1, 0, 0}},
        };
        for (const Side& s : sides) {
            const float length = (s.to - s.from).magnitude();
            const Vector3 along = (s.to - s.from).normalized();
            float openFrom = -1;
            auto close = [&](float at) {
                if (openFrom >= 0) ledges.push_back({box->gameObject()->name(), s.from + along * ((openFrom + at) * 0.5f), s.outward});
                openFrom = -1;
            };
            for (float t = kCornerInset; t <= length - kCornerInset; t += kSampleSpacing) {
                if (OpenAt(s.from + along * t, s.outward)) {
                    if (openFrom < 0) openFrom = t;
                } else {
                    close(t - kSampleSpacing);
                }
            }
            close(length - kCornerInset);
        }
    }
    return ledges;
}

enum class Gait { Walk, Dash, DashJump };
const char* Name(Gait g) { return g == Gait::Walk ? "walking" : g == Gait::Dash ? "dashing" : "dash-jumping"; }

struct Fall {
    bool ended = false;
    float secondsAfterEdge = 0;
    Vector3 at;
};

// A level that opens with the typed intro holds the player still until the intro's second
// page shows; the ledges are about the floors, so the page shows at once.
void ShowIntroSecondPages() {
    for (auto* intro : FindObjectsOfType<IntroTextController>())
        if (GameObject* page = intro->page2Screen.get()) page->SetActive(true);
}

// Places the player before the ledge facing out and moves it off at the gait, then steps
// until it dies, stands on a floor again, or the few seconds run out.
Fall RunOff(testing_support::TestWorld& world, const char* level, const Ledge& ledge, Gait gait) {
    Fall run;
    if (!SceneManager::Get().LoadSceneNow(level)) return run;
    ShowIntroSecondPages();
    world.Step(2);
    Ref<GameObject> player(GameObject::FindWithTag(tag::Player));
    auto* body = player ? player->GetComponent<NewMovement>() : nullptr;
    auto* cam = player ? player->GetComponentInChildren<CameraController>() : nullptr;
    if (!body || !cam || !body->gc) return run;

    body->activated = true;
    cam->rotationY = std::atan2(ledge.outward.x, ledge.outward.z) * 180.0f / 3.14159265f;
    player->transform()->SetPosition(ledge.edge - ledge.outward * kRunUp + Vector3{0, kPlayerHeight * 0.5f + 0.05f, 0});
    body->rb->SetVelocity(Vector3::zero());
    world.Step(3);  // settles on the floor

    Gamepad& pad = InputSystem::Get().ConnectGamepad();
    pad.SetLeftStick({0, 1});
    bool dashed = false, jumped = false, leftEdge = false;
    int afterEdge = 0;
    const int limit = static_cast<int>(kFewSeconds / testing_support::TestWorld::kFrame);
    for (int frame = 0; frame < limit * 3 && afterEdge < limit; ++frame) {
        const Vector3 p = player->transform()->position();
        const float toEdge = Vector3::Dot(ledge.edge - p, ledge.outward);
        // Each press lasts one frame: the dash at the start, the jump at the edge.
        const bool dash = gait != Gait::Walk && !dashed;
        const bool jump = gait == Gait::DashJump && toEdge < 0.5f && !jumped;
        dashed = dashed || dash;
        jumped = jumped || jump;
        pad.SetButton(GamepadButton::West, dash);
        pad.SetButton(GamepadButton::South, jump);
        world.Step();
        if (!player || body->dead) {
            run.ended = true;
            break;
        }
        run.at = player->transform()->position();
        if (toEdge < -0.5f) leftEdge = true;
        if (leftEdge) {
            ++afterEdge;
            // Back on a floor: what a level does with a fall is its own; the fall itself ended.
            if (body->gc->onGround && afterEdge > 10) {
                run.ended = true;
                break;
            }
        }
    }
    run.secondsAfterEdge = static_cast<float>(afterEdge) * testing_support::TestWorld::kFrame;
    pad.SetLeftStick({0, 0});
    return run;
}

TEST(Ledges, EveryFallOffASampleLevelEndsInDeathOrOnAFloorWithinAFewSeconds) {
    testing_support::TestWorld world(1);
    for (const auto& [level, minLedges] : kSampleLevels) {
        ASSERT_NE(SceneManager::Get().LoadSceneNow(level), nullptr) << level;
        world.Step();
        const std::vector<Ledge> ledges = FindLedges();
        EXPECT_GE(ledges.size(), minLedges) << level;
        for (const Ledge& ledge : ledges)
            for (Gait gait : {Gait::Walk, Gait::Dash, Gait::DashJump}) {
                const Fall run = RunOff(world, level, ledge, gait);
                EXPECT_TRUE(run.ended) << level << ": " << Name(gait) << " off " << ledge.floor << " at (" << ledge.edge.x
                                       << ", " << ledge.edge.z << ") toward (" << ledge.outward.x << ", " << ledge.outward.z
                                       << "): still falling at (" << run.at.x << ", " << run.at.y << ", " << run.at.z
                                       << ") after " << run.secondsAfterEdge << " s";
            }
    }
}

}  // namespace
