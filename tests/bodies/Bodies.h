// Machine, statue and drone enemies built in code the way their templates lay them out: the
// identity and body on the root (tag "Enemy"), a chest ("Body") with a head ("Head") and an
// arm ("Limb") ending in a hand ("EndLimb"), each with its link back to the identity.
#pragma once
#include <string>
#include "enemies/Drone.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/Machine.h"
#include "enemies/Statue.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "support/TestWorld.h"

namespace bodies {

inline engine::GameObject* Part(engine::GameObject* parent, const char* name, const char* tag, engine::Vector3 at) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetTag(tag);
    go->SetLayer(10);
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(at);
    go->AddComponent<game::EnemyIdentifierIdentifier>();
    return go;
}

struct Enemy {
    engine::GameObject* root = nullptr;
    game::EnemyIdentifier* eid = nullptr;
    engine::GameObject *torso = nullptr, *head = nullptr, *arm = nullptr, *hand = nullptr;

    void Hit(engine::GameObject* target, const char* hitter, float multiplier, float crit = 0,
             bool tryForExplode = false, engine::Vector3 force = engine::Vector3::zero()) {
        eid->hitter = hitter;
        eid->DeliverDamage(target, force, target ? target->transform()->position() : root->transform()->position(),
                           multiplier, tryForExplode, crit);
    }
};

// Body is Machine or Statue; the root goes under parent when one is given.
template <class Body>
Enemy MakeBodied(testing_support::TestWorld& w, game::EnemyType type, float health, engine::GameObject* parent) {
    Enemy e;
    e.root = w.Make(type == game::EnemyType::Machine ? "Machine" : "Statue");
    e.root->SetTag("Enemy");
    e.root->SetLayer(12);
    if (parent) e.root->transform()->SetParent(parent->transform(), false);
    e.root->AddComponent<Body>()->health = health;
    e.eid = e.root->AddComponent<game::EnemyIdentifier>();
    e.eid->type = type;
    e.torso = Part(e.root, "Chest", "Body", engine::Vector3(0, 1.2f, 0));
    e.head = Part(e.torso, "Head", "Head", engine::Vector3(0, 0.6f, 0));
    e.arm = Part(e.torso, "Arm", "Limb", engine::Vector3(0.5f, 0, 0));
    e.hand = Part(e.arm, "Hand", "EndLimb", engine::Vector3(0.5f, 0, 0));
    return e;
}

inline Enemy MakeMachine(testing_support::TestWorld& w, float health, engine::GameObject* parent = nullptr) {
    Enemy e = MakeBodied<game::Machine>(w, game::EnemyType::Machine, health, parent);
    e.root->GetComponent<game::Machine>()->chest = e.torso;
    return e;
}

inline Enemy MakeStatue(testing_support::TestWorld& w, float health, engine::GameObject* parent = nullptr) {
    Enemy e = MakeBodied<game::Statue>(w, game::EnemyType::Statue, health, parent);
    e.root->GetComponent<game::Statue>()->chest = e.torso;
    return e;
}

// A drone: identity, body, and a rigid body without gravity, at the given point.
inline game::Drone* MakeDrone(testing_support::TestWorld& w, float health, engine::Vector3 at,
                              engine::GameObject* parent = nullptr) {
    engine::GameObject* root = w.Make("Drone", at);
    root->SetTag("Enemy");
    root->SetLayer(12);
    if (parent) root->transform()->SetParent(parent->transform(), true);
    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    auto* drone = root->AddComponent<game::Drone>();
    drone->health = health;
    root->AddComponent<game::EnemyIdentifier>()->type = game::EnemyType::Drone;
    return drone;
}

// Live objects named name (clones read "<name>(Clone)").
inline int Count(const std::string& name) {
    int n = 0;
    for (auto& go : engine::Engine::current().objects())
        if (go && go->name() == name && !go->dormant() && !go->pendingDestroy()) ++n;
    return n;
}

}  // namespace bodies
