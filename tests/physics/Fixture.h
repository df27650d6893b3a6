// Small scenes for the physics tests: boxes, spheres, capsules and a triangle-mesh floor,
// stepped one fixed step per frame.
#pragma once
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joints.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace physics_test {

using namespace engine;

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;
    testing_support::TestWorld world;

    // One frame of exactly one fixed step.
    void Steps(int n) { world.Step(n, kStep); }

    BoxCollider* Box(const std::string& name, Vector3 pos, Vector3 size = {1, 1, 1}, int layer = 0) {
        GameObject* go = world.Make(name, pos);
        go->SetLayer(layer);
        auto* b = go->AddComponent<BoxCollider>();
        b->SetSize(size);
        return b;
    }
    SphereCollider* Sphere(const std::string& name, Vector3 pos, float radius, int layer = 0) {
        GameObject* go = world.Make(name, pos);
        go->SetLayer(layer);
        auto* s = go->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        return s;
    }
    template <class C>
    Rigidbody* Body(C* collider, float mass = 1) {
        auto* rb = collider->gameObject()->template AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    // A flat square of two triangles, size metres across, facing up, at height y.
    MeshCollider* MeshFloor(float size, float y = 0, int layer = 8) {
        GameObject* go = world.Make("MeshFloor", {0, y, 0});
        go->SetLayer(layer);
        auto* m = go->AddComponent<MeshCollider>();
        float h = size * 0.5f;
        m->SetMesh({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, {0, 1, 2, 0, 2, 3});
        return m;
    }
};

// Records every trigger and collision hook it receives, in order.
class Recorder : public Behaviour {
public:
    std::vector<std::string> log;
    std::vector<Vector3> normals;
    Vector3 lastRelativeVelocity;
    int enters = 0, exits = 0;

    void OnTriggerEnter(Collider& c) override { Note("TriggerEnter", c); ++enters; }
    void OnTriggerStay(Collider& c) override { Note("TriggerStay", c); }
    void OnTriggerExit(Collider& c) override { Note("TriggerExit", c); ++exits; }
    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", *c.collider);
        ++enters;
        lastRelativeVelocity = c.relativeVelocity;
        for (auto& p : c.contacts) normals.push_back(p.normal);
    }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", *c.collider); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", *c.collider); ++exits; }

    // The log without repeated stays, e.g. "TriggerEnter:A TriggerStay:A TriggerExit:A".
    std::string Story() const {
        std::string out;
        std::string last;
        for (auto& l : log) {
            if (l == last && l.find("Stay") != std::string::npos) continue;
            if (!out.empty()) out += ' ';
            out += l;
            last = l;
        }
        return out;
    }

private:
    void Note(const char* what, Collider& c) { log.push_back(std::string(what) + ":" + c.gameObject()->name()); }
};

}  // namespace physics_test
