// The floating head's procedural legs: level step anchors that follow the body, feet that glide
// to the footholds an anchor finds when its foot's marker leaves it, and three-point lines from
// the body through each knee to its foot. They sit under the head's root, after the body; the
// body's death removes them. Nothing here hurts or decides anything.
#pragma once
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class LineRenderer;
}

namespace game {

class SpiderLeg;

// The frame carrying the anchors: the body's position and only its yaw, so anchors stay level.
class SpiderLegsController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> spiderBody;
    engine::Vector3 bodyRotV;
    engine::Quaternion bodyRotQ;

    void Start() override;
    void Update() override;

    static void Describe(engine::Schema<SpiderLegsController>& s);
};

// A step anchor with a trigger volume: when its foot's marker leaves the volume it finds a new
// foothold for the foot and brings the marker back to itself.
class SpiderLegPos : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> childLeg;  // the marker of the foot's last step
    engine::Ref<SpiderLeg> sl;                 // the foot it moves
    bool backLeg = false;
    bool movingLeg = false;
    engine::RaycastHit hit;

    void Update() override;
    void OnTriggerExit(engine::Collider& other) override;

    // Finds the next foothold; false when none was found and the foot stays.
    bool MoveLeg();

    static void Describe(engine::Schema<SpiderLegPos>& s);
};

// A foot easing toward its target point.
class SpiderLeg : public engine::Behaviour {
public:
    engine::Vector3 target;

    void Start() override;
    void Update() override;

    static void Describe(engine::Schema<SpiderLeg>& s);
};

// One leg's line: the body, this object (the knee) and the foot.
class SpiderLegLines : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> body;
    engine::Ref<engine::GameObject> legEnd;
    engine::Ref<engine::LineRenderer> lr;

    void Start() override;
    void Update() override;

    static void Describe(engine::Schema<SpiderLegLines>& s);
};

// Holds a limb's line renderer for the level data; it does nothing itself.
class SpiderLimbController : public engine::Behaviour {
public:
    engine::Ref<engine::LineRenderer> lr;

    static void Describe(engine::Schema<SpiderLimbController>& s);
};

}  // namespace game
