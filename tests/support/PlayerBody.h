// The player's physical body as the shipped player template (data/templates/Player.json)
// builds it: tagged and layered root with its rigid body and capsule, and the feet trigger
// with its ground check, sized from the template. The fixtures add the movement with the
// template's tunables, the camera and the rest on top, and override per test.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/data/DataLibrary.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "player/GroundCheck.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "world/Names.h"

namespace testing_support {

// The template's dormant root, loaded once per world.
inline engine::GameObject* PlayerTemplate() {
    std::vector<std::string> errors;
    engine::GameObject* tmpl = engine::DataLibrary::Get().GetTemplate("Player", errors);
    if (!tmpl) ADD_FAILURE() << "the player template does not load: " << (errors.empty() ? "" : errors.front());
    return tmpl;
}

struct PlayerBody {
    engine::GameObject* root = nullptr;
    engine::Rigidbody* rb = nullptr;
    game::GroundCheck* gc = nullptr;
};

// The body stands with its feet at feet (the bottom of the template's capsule).
inline PlayerBody MakePlayerBody(TestWorld& w, engine::Vector3 feet) {
    engine::GameObject* tmpl = PlayerTemplate();
    auto* tmplCapsule = tmpl->GetComponent<engine::CapsuleCollider>();
    auto* tmplRb = tmpl->GetComponent<engine::Rigidbody>();
    engine::Transform* tmplFeet = tmpl->transform()->Find("GroundCheck");
    auto* tmplFeetBox = tmplFeet->GetComponent<engine::BoxCollider>();

    PlayerBody b;
    b.root = w.Make("Player", feet + engine::Vector3{0, tmplCapsule->height() / 2, 0});
    b.root->SetTag(tmpl->tag());
    b.root->SetLayer(tmpl->layer());
    b.rb = b.root->AddComponent<engine::Rigidbody>();
    b.rb->SetMass(tmplRb->mass());
    b.rb->SetConstraints(tmplRb->constraints());
    auto* capsule = b.root->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(tmplCapsule->radius());
    capsule->SetHeight(tmplCapsule->height());
    capsule->SetFriction(tmplCapsule->friction());

    engine::GameObject* feetObj = w.Make("GroundCheck");
    feetObj->transform()->SetParent(b.root->transform(), false);
    feetObj->transform()->SetLocalPosition(tmplFeet->localPosition());
    auto* feetBox = feetObj->AddComponent<engine::BoxCollider>();
    feetBox->SetSize(tmplFeetBox->size());
    feetBox->SetTrigger(true);
    b.gc = feetObj->AddComponent<game::GroundCheck>();
    return b;
}

// The movement on the body with the template's run, jump and air tunables; the test wires
// the references and overrides what it examines.
inline game::NewMovement* AddTemplateMovement(const PlayerBody& b) {
    const auto* tmpl = PlayerTemplate()->GetComponent<game::NewMovement>();
    auto* nm = b.root->AddComponent<game::NewMovement>();
    nm->walkSpeed = tmpl->walkSpeed;
    nm->jumpPower = tmpl->jumpPower;
    nm->airAcceleration = tmpl->airAcceleration;
    nm->wallJumpPower = tmpl->wallJumpPower;
    nm->lmask = tmpl->lmask;
    nm->gc = b.gc;
    return nm;
}

}  // namespace testing_support
