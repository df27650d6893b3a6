// A coin range: the revolver rig's camera, style meter and slots, with coins that hover on
// the limb layer (drifting up slowly so they never count as lying still), a line template for
// the coins' own ricochets, husks, walls and glass.
#pragma once
#include "combat/Coin.h"
#include "combat/Glass.h"
#include "engine/physics/Rigidbody.h"
#include "hazards/StyleSeen.h"
#include "weapons/RevolverRig.h"

namespace hazards_test {

struct CoinRange : weapons_test::RevolverRig {
    engine::GameObject* refLine = nullptr;
    engine::GameObject* coinTemplate = nullptr;

    void SetUp() override {
        RevolverRig::SetUp();
        refLine = Dormant("Coin Line");
        refLine->AddComponent<engine::LineRenderer>();
        coinTemplate = Dormant("Coin");
        DressCoin(coinTemplate);
    }

    void DressCoin(engine::GameObject* go) {
        go->SetTag(game::tag::Coin);
        go->SetLayer(game::layer::Limb);
        go->AddComponent<engine::Rigidbody>();
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
        auto* coin = go->AddComponent<game::Coin>();
        coin->lmask = game::layer::EnvironmentMask;
        coin->refBeam = refLine;
    }

    // An armed coin hovering at pos.
    game::Coin* MakeCoin(engine::Vector3 pos) {
        engine::GameObject* go = world.Make("Coin", pos);
        DressCoin(go);
        auto* rb = go->GetComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetVelocity({0, 1.5f, 0});
        world.Step();
        auto* coin = go->GetComponent<game::Coin>();
        coin->StartCheckingSpeed();
        return coin;
    }

    game::Glass* MakePane(engine::Vector3 pos) {
        engine::GameObject* pane = Box("Pane", pos, {2, 2, 0.2f}, game::layer::Environment, game::tag::Glass)->gameObject();
        return pane->AddComponent<game::Glass>();
    }

    // The coins' own ricochet lines drawn so far.
    std::vector<engine::LineRenderer*> RefLines() {
        std::vector<engine::LineRenderer*> out;
        for (auto* lr : engine::FindObjectsOfType<engine::LineRenderer>())
            if (lr->gameObject()->name() == "Coin Line(Clone)") out.push_back(lr);
        return out;
    }

    bool Scored(const std::string& name) const { return StyleSeen(hud, name); }
};

}  // namespace hazards_test
