/*
 * Turns a boss's enraging into style points and a camera shake when the object starts, and into a
 * sound left at its place when it is destroyed. SpawnOn parents the copy to the chest, so it
 * follows the boss and goes with it.
 */
#include "bosses/EnrageEffect.h"
#include "combat/Combat.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/CameraController.h"
#include "progress/hud/StyleHUD.h"
#include "world/Names.h"

namespace game {

void EnrageEffect::Start() {
    if (engine::GameObject* player = engine::GameObject::FindWithTag(tag::Player))
        if (auto* style = player->GetComponentInChildren<StyleHUD>(true)) style->AddPoints(250, "<color=red>ENRAGED</color>");
    if (CameraController* cam = combat::Camera()) cam->CameraShake(1);
}

void EnrageEffect::OnDestroy() {
    // A level being torn down leaves no sounds behind.
    engine::Scene* scene = gameObject()->scene();
    if (scene && scene->unloading) return;
    combat::Spawn(endSound, transform()->position(), transform()->rotation());
}

engine::GameObject* EnrageEffect::SpawnOn(const engine::Ref<engine::GameObject>& effect, engine::Transform* chest,
                                          float scale) {
    // The caller gets null and no effect when either is missing, so the result must be checked
    // before use.
    if (!effect || !chest) return nullptr;
    engine::GameObject* go = engine::Instantiate(effect.get(), chest, false);
    if (!go) return nullptr;
    // Beside the chest's centre, not inside the body's own mesh.
    go->transform()->SetLocalPosition(engine::Vector3(-0.25f, 0, 0));
    // The offset above is in the chest's space, so this scale enlarges the effect without moving
    // it further out.
    go->transform()->SetLocalScale(engine::Vector3(scale, scale, scale));
    return go;
}

void EnrageEffect::Describe(engine::Schema<EnrageEffect>& s) { s.field("endSound", &EnrageEffect::endSound); }

ENGINE_REGISTER(EnrageEffect);

}  // namespace game
