// A husk built in code the way its template lays it out: the identity and body on the root
// (tag "Enemy"), a chest ("Body") with the head ("Head") and an arm ("Limb") ending in a
// hand ("EndLimb"), each with its link back to the identity.
#pragma once
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/Zombie.h"
#include "engine/prefs/Prefs.h"
#include "support/TestWorld.h"

struct Husk {
    engine::GameObject* root;
    game::EnemyIdentifier* eid;
    game::Zombie* zombie;
    engine::GameObject* torso;
    engine::GameObject* head;
    engine::GameObject* arm;
    engine::GameObject* hand;

    void Hit(engine::GameObject* target, const char* hitter, float multiplier, float crit = 0,
             bool tryForExplode = false, engine::Vector3 force = engine::Vector3::zero()) {
        eid->hitter = hitter;
        eid->DeliverDamage(target, force, target ? target->transform()->position() : engine::Vector3::zero(),
                           multiplier, tryForExplode, crit);
    }
};

inline engine::GameObject* HuskPart(engine::GameObject* parent, const char* name, const char* tag) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetTag(tag);
    go->SetLayer(10);
    go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<game::EnemyIdentifierIdentifier>();
    return go;
}

// start false leaves the first frame to the caller, for parts added before the husk starts.
inline Husk MakeHusk(testing_support::TestWorld& w, float health = 10, engine::GameObject* room = nullptr,
                     bool start = true) {
    Husk h{};
    engine::Prefs::OpenInMemory();  // default difficulty and blood, whatever this machine has stored
    h.root = w.Make("Husk");
    h.root->SetTag("Enemy");
    h.root->SetLayer(12);
    if (room) h.root->transform()->SetParent(room->transform(), false);
    h.zombie = h.root->AddComponent<game::Zombie>();
    h.zombie->health = health;
    h.eid = h.root->AddComponent<game::EnemyIdentifier>();
    h.torso = HuskPart(h.root, "Chest", "Body");
    h.head = HuskPart(h.torso, "Head", "Head");
    h.arm = HuskPart(h.torso, "Arm", "Limb");
    h.hand = HuskPart(h.arm, "Hand", "EndLimb");
    h.arm->transform()->SetLocalPosition(engine::Vector3(0.5f, 0, 0));
    h.hand->transform()->SetLocalPosition(engine::Vector3(0.5f, 0, 0));
    h.head->transform()->SetLocalPosition(engine::Vector3(0, 0.6f, 0));
    h.torso->transform()->SetLocalPosition(engine::Vector3(0, 1.2f, 0));
    h.zombie->chest = h.torso;
    if (start) w.Step();
    return h;
}
