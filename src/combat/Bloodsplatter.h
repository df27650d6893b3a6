// One pooled blood burst: the body that places it sets how much it heals and readies it. A
// ready burst heals the player who touches its trigger once (and, with particle heals, for
// every particle that reaches him); its particles stain walls and floors; it goes after a
// few seconds. Bloodstain is the stain it leaves, removed at once on a stain-remover surface;
// past that first moment it keeps no physics.
#pragma once
#include <memory>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Material;
class SphereCollider;
}  // namespace engine

namespace game {

class GoreZone;

class Bloodsplatter : public engine::Behaviour {
public:
    int hpAmount = 0;
    bool hpOnParticleCollision = false;  // each particle reaching the player heals 3
    bool halfChance = false;             // stain chance halved
    engine::Ref<engine::GameObject> bloodStain;
    std::vector<std::shared_ptr<engine::Material>> materials;  // stain looks
    bool ready = false;
    engine::Ref<engine::SphereCollider> col;  // heal trigger
    bool beenPlayed = false;
    engine::Ref<GoreZone> gz;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void GetReady();
    void DestroyCollider();
    void DestroyIt();
    // Sent by the burst's particle system for the object its particles hit.
    void OnParticleCollision(engine::GameObject* other);

    static void Describe(engine::Schema<Bloodsplatter>& s);

private:
    void Stain(engine::GameObject* surface);
    GoreZone* Zone();
    bool healed_ = false;
};

class Bloodstain : public engine::Behaviour {
public:
    bool checking = true;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void StopChecking();

    static void Describe(engine::Schema<Bloodstain>& s);
};

// The chance in percent that a stain is made, out of the stored chance and the burst's halving.
int StainChance(bool halfChance);
// The index of the stain look among count materials; every one of them can come up.
int StainMaterialIndex(int count);

}  // namespace game
