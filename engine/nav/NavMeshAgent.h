// A body that walks the navigation mesh: it joins the navigation module's crowd while
// enabled, steers around walls and other agents toward its destination, and moves and
// turns its object each frame unless told not to. Enemy brains set its destination and
// switch it off while physics throws the body around.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace engine {

class OffMeshLink;

struct OffMeshLinkData {
    Vector3 startPos;
    Vector3 endPos;
    Ref<OffMeshLink> offMeshLink;  // null for a link the mesh made itself
    bool valid = false;
};

class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;          // units per second
    float angularSpeed = 120;    // degrees per second
    float acceleration = 8;      // units per second squared
    float stoppingDistance = 0;  // units short of the destination it halts
    float radius = 0.5f;
    float height = 2;
    bool autoTraverseOffMeshLink = true;
    int areaMask = -1;

    // Running state, set by game code.
    bool isStopped = false;       // holds still, keeping the path
    bool updatePosition = true;   // the agent moves the object
    bool updateRotation = true;   // the agent turns the object toward where it walks

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // False, with a warning, when the agent is not on the mesh or target is nowhere near it.
    bool SetDestination(Vector3 target);
    Vector3 destination() const { return destination_; }
    void ResetPath();
    bool hasPath() const;
    bool pathPending() const;
    float remainingDistance() const;
    Vector3 velocity() const { return velocity_; }
    Vector3 desiredVelocity() const { return desiredVelocity_; }
    Vector3 nextPosition() const { return simPosition_; }  // where the agent is, moved or not
    bool isOnNavMesh() const;
    bool isOnOffMeshLink() const;
    OffMeshLinkData currentOffMeshLinkData() const;
    // Puts the agent at the far end of the link it is on and walks on.
    void CompleteOffMeshLink();
    // Moves the agent by offset along the mesh surface (walls stop it), and its object with
    // it; the crowd then parts the agents it was pushed into. Does nothing off the mesh.
    void Move(Vector3 offset);
    // Moves the agent to the mesh point nearest position (and its object with it); false
    // when no mesh is near. Clears the path.
    bool Warp(Vector3 position);

    static void Describe(Schema<NavMeshAgent>& s);

private:
    friend class Navigation;
    friend struct NavigationAccess;
    enum class LinkPhase { None, Approach, Traverse, Hold };

    int crowdIndex_ = -1;
    bool hasDestination_ = false;
    bool requestPending_ = false;  // the destination still has to reach the crowd
    bool holding_ = false;         // the crowd was told to stand still
    bool warnedOffMesh_ = false;
    Vector3 destination_;
    Vector3 velocity_;
    Vector3 desiredVelocity_;
    Vector3 simPosition_;
    Vector3 writtenPosition_;  // what the agent last put on the transform
    float paramsSeen_[6] = {-1, -1, -1, -1, -1, -1};
    int filterSeen_ = -2;
    LinkPhase linkPhase_ = LinkPhase::None;
    OffMeshLinkData link_;
    unsigned linkPoly_ = 0;   // off-mesh polygon the path turns onto next
    Vector3 linkCorner_;
};

}  // namespace engine
