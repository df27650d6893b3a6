// "Level 0-2"'s weapons range played from an input file of the kind `game --input` reads, on
// the easiest difficulty: once the level is up the player is placed at the rim of the range's
// husk pen (the range has no way in from the corridor), draws the magnet nailgun with 3, looks
// down into the pen, fires a magnet bolt among the husks and holds fire at them. Nails and the
// magnet that catches and flings them kill the whole group.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "enemies/EnemyIdentifier.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "progress/hud/StyleHUD.h"
#include "support/TestWorld.h"
#include "weapons/Harpoon.h"
#include "weapons/Nailgun.h"
#include "world/Names.h"

using namespace engine;
using namespace game;

TEST(NailgunLevelRun, ANailVolleyAndAMagnetKillTheRangesGroup) {
    testing_support::TestWorld world(1);
    engine::Prefs::SetInt("Diff", 0);
    ASSERT_NE(SceneManager::Get().LoadSceneNow(scene::Level0_2), nullptr);
    ASSERT_TRUE(InputSystem::Get().LoadScript(GAME_DATA_DIR "/../tests/arsenal/nail_run.json"));
    GameObject* group = GameObject::Find("Range Husk Group");
    ASSERT_NE(group, nullptr);
    std::vector<Ref<EnemyIdentifier>> husks;
    for (EnemyIdentifier* e : group->GetComponentsInChildren<EnemyIdentifier>()) husks.emplace_back(e);
    ASSERT_EQ(husks.size(), 3u);

    NewMovement* player = FindObjectOfType<NewMovement>();
    ASSERT_NE(player, nullptr);
    world.Step(60);  // dropped onto the start and activated
    player->transform()->SetPosition({50, 1.75f, 25.3f});
    if (auto* body = player->GetComponent<Rigidbody>()) body->SetVelocity(Vector3::zero());

    bool drawn = false, boltFired = false, allDead = false, magnetBonus = false;
    for (int frame = 60; frame < 1200 && !allDead; ++frame) {
        world.Step();
        drawn = drawn || FindObjectOfType<Nailgun>() != nullptr;
        boltFired = boltFired || FindObjectOfType<Harpoon>() != nullptr;
        if (StyleHUD* hud = FindObjectOfType<StyleHUD>())
            for (const char* bonus : {"ATTRAPTOR", "BIPOLAR", "NAILBOMBED"})
                magnetBonus = magnetBonus || hud->feed().find(bonus) != std::string::npos;
        if (StyleHUD* hud = FindObjectOfType<StyleHUD>())
            for (const char* bonus : {"ATTRAPTOR", "BIPOLAR", "NAILBOMBED"})
                magnetBonus = magnetBonus || hud->feed().find(bonus) != std::string::npos;
        if (frame % 30 == 0) {
            auto* cam = GameObject::FindWithTag(tag::MainCamera);
            printf("dbg f=%d player=%.1f %.1f %.1f camfwd=%.2f %.2f %.2f", frame, player->transform()->position().x, player->transform()->position().y, player->transform()->position().z, cam->transform()->forward().x, cam->transform()->forward().y, cam->transform()->forward().z);
            if (auto* h = FindObjectOfType<Harpoon>()) printf(" bolt=%.1f %.1f %.1f stopped=%d", h->transform()->position().x, h->transform()->position().y, h->transform()->position().z, h->stopped);
            for (auto& e : husks) if (e) printf(" [%.1f %.1f %.1f hp=%.2f n=%d dead=%d]", e->transform()->position().x, e->transform()->position().y, e->transform()->position().z, e->health, e->nailsAmount, e->dead);
            printf(" nails=%zu\n", FindObjectsOfType<Nail>().size());
        }
        allDead = std::all_of(husks.begin(), husks.end(), [](const Ref<EnemyIdentifier>& e) { return !e || e->dead; });
    }
    EXPECT_TRUE(drawn) << "3 draws the nailgun";
    EXPECT_TRUE(boltFired) << "the right button fires the magnet bolt";
    ASSERT_TRUE(allDead);
    for (auto& e : husks) {
        ASSERT_TRUE(e);
        EXPECT_NE(std::find(e->hitterWeapons.begin(), e->hitterWeapons.end(), "nailgun1"), e->hitterWeapons.end());
    }
    EXPECT_TRUE(magnetBonus) << "a kill by a nail the magnet held or flung";
}
