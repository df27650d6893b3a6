// Draws a far enemy in a flat look with an outline where the player can see it, as the
// enemy simplification options ask (live on the OptionsManager). The bodies call Begone at
// the enemy's death; the rest runs every frame by itself.
#pragma once
#include <memory>
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace engine {
class MeshRenderer;
class Outline;
}

namespace game {

class OptionsManager;

class EnemySimplifier : public engine::Behaviour {
public:
    // Set by the level data.
    std::shared_ptr<engine::Material> originalMaterial;    // the renderer's own at start when unset
    std::shared_ptr<engine::Material> simplifiedMaterial;  // none: outline handling only
    engine::LayerMask lmask;                               // what hides the enemy; geometry is always added

    // Found at start.
    engine::Ref<engine::Outline> oline;
    engine::Ref<engine::MeshRenderer> mr;
    engine::Ref<OptionsManager> oman;
    engine::Ref<engine::GameObject> player;

    bool active = true;

    void Start() override;
    void Update() override;

    // The per-frame step; the engine has one mesh renderer kind, so both share it.
    void SkinnedVer() { Step(); }
    void NormalVer() { Step(); }
    void Begone();

    static void Describe(engine::Schema<EnemySimplifier>& s);

private:
    void Step();
    bool PlayerInSight() const;
};

}  // namespace game
