// The enemy simplifier: the flat look beyond the option's distance, the outline only while
// the player can see the enemy, the outlines-only option, and the enemy's death.
#include <gtest/gtest.h>
#include "enemies/EnemySimplifier.h"
#include "engine/physics/Collider.h"
#include "engine/render/Outline.h"
#include "engine/render/Renderer.h"
#include "menus/OptionsManager.h"
#include "support/TestWorld.h"
#include "world/Names.h"

namespace {
using engine::Vector3;

// Both materials are held so that the tests can tell the looks apart by pointer: the renderer
// shows either normal or flat.
struct Scene {
    game::OptionsManager* options;
    engine::GameObject* player;
    game::EnemySimplifier* simplifier;
    engine::MeshRenderer* renderer;
    engine::Outline* outline;
    std::shared_ptr<engine::Material> normal, flat;
};

Scene MakeScene(testing_support::TestWorld& w, bool simplify, float distance, bool outlinesOnly = false) {
    Scene s;
    engine::GameObject* rm = w.Make("StatsManager");
    // The options are set on the tagged manager, and the player is tagged, before the enemy is
    // built and before any step runs.
    rm->SetTag(game::tag::RoomManager);
    s.options = rm->AddComponent<game::OptionsManager>();
    s.options->simplifyEnemies = simplify;
    s.options->simplifiedDistance = distance;
    s.options->outlinesOnly = outlinesOnly;
    s.player = w.Make("Player");
    s.player->SetTag(game::tag::Player);

    // The enemy stands at the origin, so a player placed on one axis is exactly that coordinate
    // away from it.
    engine::GameObject* enemy = w.Make("Husk", Vector3(0, 0, 0));
    engine::GameObject* model = engine::CreatePrimitive(engine::PrimitiveType::Cube, "Model");
    model->transform()->SetParent(enemy->transform(), false);
    s.renderer = model->GetComponent<engine::MeshRenderer>();
    s.normal = s.renderer->sharedMaterial();
    // A copy with the same content but its own address, which is enough for the pointer
    // comparisons.
    s.flat = std::make_shared<engine::Material>(*s.normal);
    s.outline = model->AddComponent<engine::Outline>();
    s.simplifier = enemy->AddComponent<game::EnemySimplifier>();
    s.simplifier->simplifiedMaterial = s.flat;
    return s;
}

// The wall is 20 wide, 20 high and 1 deep, centred on the given point. At (0, 2, 15) it covers x
// -10 to 10, y -8 to 12 and z 14.5 to 15.5.
void PlaceWall(testing_support::TestWorld& w, Vector3 at) {
    engine::GameObject* wall = w.Make("Wall", at);
    wall->SetLayer(game::layer::Environment);
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(20, 20, 1));
}
}  // namespace

TEST(EnemySimplifier, SwapsBeyondTheDistanceAndBackWithinIt) {
    struct Row {
        float distance;
        bool flatAfterFirst;
    };
    // At exactly the distance nothing changes: the swap needs more, the swap back less.
    for (Row row : {Row{5, false}, Row{10, false}, Row{15, true}}) {
        testing_support::TestWorld w;
        Scene s = MakeScene(w, true, 10);
        s.player->transform()->SetPosition(Vector3(0, 0, row.distance));
        w.Step();
        EXPECT_FALSE(s.outline->enabled()) << row.distance;  // switched off at start
        EXPECT_EQ(s.renderer->sharedMaterial() == s.flat, row.flatAfterFirst) << row.distance;
    }
    testing_support::TestWorld w;
    Scene s = MakeScene(w, true, 10);
    s.player->transform()->SetPosition(Vector3(0, 0, 20));
    // Two steps are needed: the loop above finds the outline still off after one, even in the row
    // where the material is already flat.
    w.Step(2);
    EXPECT_EQ(s.renderer->sharedMaterial(), s.flat);
    EXPECT_TRUE(s.outline->enabled());  // nothing between them
    s.player->transform()->SetPosition(Vector3(0, 0, 10));
    w.Step();
    EXPECT_EQ(s.renderer->sharedMaterial(), s.flat);  // exactly at the distance: kept
    s.player->transform()->SetPosition(Vector3(0, 0, 9));
    w.Step();
    EXPECT_EQ(s.renderer->sharedMaterial(), s.normal);
    EXPECT_FALSE(s.outline->enabled());
}

TEST(EnemySimplifier, TurningTheOptionOffRestoresTheLookOnTheNextFrame) {
    testing_support::TestWorld w;
    Scene s = MakeScene(w, true, 10);
    s.player->transform()->SetPosition(Vector3(0, 0, 30));
    w.Step(2);
    // Makes sure the flat look was really on; otherwise the checks below would pass for an enemy
    // that never changed. The player stays at 30, so the option alone brings the look back.
    ASSERT_EQ(s.renderer->sharedMaterial(), s.flat);
    s.options->simplifyEnemies = false;
    w.Step();
    EXPECT_EQ(s.renderer->sharedMaterial(), s.normal);
    EXPECT_FALSE(s.outline->enabled());
}

TEST(EnemySimplifier, AWallBetweenThemHidesTheOutline) {
    for (bool outlinesOnly : {false, true}) {
        testing_support::TestWorld w;
        Scene s = MakeScene(w, true, 10, outlinesOnly);
        PlaceWall(w, Vector3(0, 2, 15));
        s.player->transform()->SetPosition(Vector3(0, 0, 30));
        // One step more than the outline needs to appear in the open, so its absence is due to the
        // wall and not to timing.
        w.Step(3);
        EXPECT_FALSE(s.outline->enabled()) << outlinesOnly;
        // The player steps out from behind the wall.
        s.player->transform()->SetPosition(Vector3(30, 0, 0));
        // The player is still 30 away, well beyond the distance of 10, but the line now runs along
        // x at z 0 and misses the wall. One step is enough for the outline to return.
        w.Step();
        EXPECT_TRUE(s.outline->enabled()) << outlinesOnly;
        // Outlines only: the enemy keeps its own look all along.
        EXPECT_EQ(s.renderer->sharedMaterial() == s.flat, !outlinesOnly) << outlinesOnly;
    }
}

TEST(EnemySimplifier, BegoneRestoresTheLookAndRemovesIt) {
    testing_support::TestWorld w;
    Scene s = MakeScene(w, true, 10);
    s.player->transform()->SetPosition(Vector3(0, 0, 30));
    w.Step(2);
    // Fetched before Begone, since the simplifier is gone after the next step and must not be used
    // to reach its object then.
    engine::GameObject* enemy = s.simplifier->gameObject();
    s.simplifier->Begone();
    w.Step();
    EXPECT_EQ(enemy->GetComponent<game::EnemySimplifier>(), nullptr);
    // The player is still 30 away and the option still on, so the normal look can only come from
    // Begone. The renderer and outline sit on the model and outlive the simplifier.
    EXPECT_EQ(s.renderer->sharedMaterial(), s.normal);
    EXPECT_FALSE(s.outline->enabled());
}
