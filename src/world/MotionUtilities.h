// Small motion components level designers and templates put on objects: face the camera,
// follow or home toward a target, spin, trail rotation, shake, turn at random, change layer
// later, survive scene loads, and the animator check on F10. Each moves its own object
// unless a target is set.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Material;
}

namespace game {

enum class ToDo { Nothing = 0, Disable = 1, Destroy = 2 };

class AlwaysLookAtCamera : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> cam;

    void Start() override;
    void Update() override;
    static void Describe(engine::Schema<AlwaysLookAtCamera>& s);
};

// Lower-case as level data names it.
class billboard : public engine::Behaviour {
public:
    static inline engine::Ref<engine::Transform> cam;  // shared by every billboard
    engine::Vector3 freeRotation{1, 1, 1};             // 0 pins that Euler angle at 0
    engine::Vector3 eangles;

    void Start() override;
    void LateUpdate() override;
    static void Describe(engine::Schema<billboard>& s);
};

class ChangeLayer : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;  // its own object when unset
    int layer = 0;
    float delay = 0;

    void Start() override;
    void Change();
    static void Describe(engine::Schema<ChangeLayer>& s);
};

class DontDestroy : public engine::Behaviour {
public:
    void Awake() override;
    static void Describe(engine::Schema<DontDestroy>& s);
};

class DragBehind : public engine::Behaviour {
public:
    bool active = true;
    engine::Vector3 previousPosition;
    engine::Quaternion currentRotation, nextRotation, previousRotation;

    void Start() override;
    void LateUpdate() override;
    static void Describe(engine::Schema<DragBehind>& s);
};

class Follow : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;  // the player when unset
    float speed = 0;                         // units per second

    void Awake() override;
    void Update() override;
    static void Describe(engine::Schema<Follow>& s);
};

class GoToTarget : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    float speed = 0;
    ToDo onTargetReach = ToDo::Nothing;
    bool stopped = false;

    void Update() override;
    static void Describe(engine::Schema<GoToTarget>& s);
};

class MixingTransformTest : public engine::Behaviour {
public:
    void Update() override;
    static void Describe(engine::Schema<MixingTransformTest>& s);
};

class RandomRotation : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::Material>> materials;

    void Awake() override;
    static void Describe(engine::Schema<RandomRotation>& s);
};

class Spin : public engine::Behaviour {
public:
    engine::Vector3 spinDirection{0, 1, 0};  // local axis
    float speed = 0;                         // degrees per second; the nailgun writes it every frame
    bool spinAfterFrame = false;             // survives an animation that rewrites the rotation
    engine::Quaternion totalRotation{0, 0, 0, 0};

    void Update() override;
    void LateUpdate() override;
    static void Describe(engine::Schema<Spin>& s);
};

class Vibrate : public engine::Behaviour {
public:
    float intensity = 0;  // units each way on each axis
    engine::Vector3 origPos;

    void Start() override;
    void Update() override;
    static void Describe(engine::Schema<Vibrate>& s);
};

}  // namespace game
