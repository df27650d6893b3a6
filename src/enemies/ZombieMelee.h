// The biting husk's brain: chases the body's target on the navigation mesh, swings when the
// target is within reach and its cooldown has run out, and lunges with its bite volume open
// between the clip's damage events. The body calls CancelAttack when it starts to fall; the
// legacy melee volume calls Swing and reads damaging and coolDown.
#pragma once
#include <memory>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace engine {
class Animator;
class AudioSource;
class Material;
class NavMeshAgent;
class Renderer;
class TrailRenderer;
}  // namespace engine

namespace game {

class SwingCheck2;
class Zombie;

class ZombieMelee : public engine::Behaviour {
public:
    bool damaging = false;  // the bite lunge is under way
    engine::Ref<engine::TrailRenderer> tr;  // swing trail, first in children
    bool track = false;     // turn toward the target each frame
    float coolDown = 0;     // time until the next swing may start
    engine::Ref<Zombie> zmb;
    engine::Ref<engine::GameObject> swingSound;
    engine::LayerMask lmask;  // ground under the target, for the chase point
    std::shared_ptr<engine::Material> biteMaterial;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

    void Swing();
    void CancelAttack();

    // Clip events, in the order the bite plays them.
    void StopTracking();
    void DamageStart();
    void DamageEnd();
    void SwingEnd();

    static void Describe(engine::Schema<ZombieMelee>& s);

private:
    void TrackTick();
    void Lunge();
    void MouthOpen();
    void ReleaseAgent();
    void RequestMusic();
    SwingCheck2* Check();
    engine::TrailRenderer* Trail();

    engine::Ref<engine::NavMeshAgent> nma;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::AudioSource> aud;
    bool musicRequested = false;
    int difficulty = 2;
    float defaultCoolDown = 0.5f;
    engine::Ref<SwingCheck2> swingCheck;
    engine::Ref<engine::Renderer> smr;
    std::shared_ptr<engine::Material> origMaterial;
};

}  // namespace game
