// NavMeshAgent: the component side; the navigation module moves it in its crowd.
#include "engine/nav/NavMeshAgent.h"
#include "engine/core/Log.h"
#include "engine/nav/NavImpl.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Only authored settings are listed; the running switches isStopped, updatePosition and
// updateRotation stay out.
void NavMeshAgent::Describe(Schema<NavMeshAgent>& s) {
    s.field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("autoTraverseOffMeshLink", &NavMeshAgent::autoTraverseOffMeshLink)
        .field("areaMask", &NavMeshAgent::areaMask)
        .op("ResetPath", &NavMeshAgent::ResetPath)
        .op("CompleteOffMeshLink", &NavMeshAgent::CompleteOffMeshLink);
}
ENGINE_REGISTER(NavMeshAgent);

void NavMeshAgent::OnEnable() {
    // Set before registering, so nextPosition() already gives the object's place rather than one
    // from an earlier spell.
    simPosition_ = transform()->position();
    Navigation::Get().Register(*this);
}

void NavMeshAgent::OnDisable() {
    // Looked up with a null check, unlike the Get in OnEnable, because the module may be gone when
    // objects are switched off. The goal is dropped too, so an agent enabled again needs a new
    // SetDestination.
    if (auto* n = Engine::current().FindModule<Navigation>()) n->Unregister(*this);
    hasDestination_ = false;
    requestPending_ = false;
    holding_ = false;
}

void NavMeshAgent::OnDestroy() {
    if (auto* n = Engine::current().FindModule<Navigation>()) n->Unregister(*this);
}

// On the mesh the target is snapped and sent to the crowd; while crossing a link outside the crowd
// it is stored as given, without a mesh lookup.
bool NavMeshAgent::SetDestination(Vector3 target) {
    Navigation::Impl* nav = CurrentNavigation();
    if (!nav || crowdIndex_ < 0 || !isActiveAndEnabled()) {
        if (linkPhase_ != LinkPhase::None) {
            // On a link the new goal waits until the far end is reached.
            destination_ = target;
            hasDestination_ = true;
            requestPending_ = true;
            return true;
        }
        // The flag keeps a caller that retries every frame from filling the log.
        if (!warnedOffMesh_)
            Log::Warning("NavMeshAgent on \"" + gameObject()->name() +
                         "\": a destination needs an enabled agent placed on the navigation mesh");
        warnedOffMesh_ = true;
        return false;
    }
    dtQueryFilter filter = MakeFilter(areaMask);
    float pos[3], nearest[3];
    ToDt(target, pos);
    dtPolyRef ref = 0;
    nav->query->findNearestPoly(pos, nav->crowd->getQueryHalfExtents(), &filter, &ref, nearest);
    // Nothing has been changed yet, so an earlier destination stays in force when the new one is
    // too far from the mesh.
    if (!ref) return false;
    destination_ = FromDt(nearest);
    hasDestination_ = true;
    // A stopped agent only remembers the goal; requestPending_ marks it as not yet handed to the
    // crowd.
    if (isStopped) {
        requestPending_ = true;
    } else {
        nav->RequestTarget(*this);
    }
    return true;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    requestPending_ = false;
    holding_ = false;
    // The flags above clear even without a mesh, but the crowd can only be told when the agent has
    // a slot in it.
    if (Navigation::Impl* nav = CurrentNavigation(); nav && crowdIndex_ >= 0) nav->crowd->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::hasPath() const {
    Navigation::Impl* nav = CurrentNavigation();
    // An agent on a link counts as having a path even when it has no crowd slot or destination.
    if (!nav || crowdIndex_ < 0 || !hasDestination_) return linkPhase_ != LinkPhase::None;
    // holding_ covers an agent told to stand still, whose crowd target need not be valid although
    // its destination is kept.
    return nav->crowd->getAgent(crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID || holding_;
}

bool NavMeshAgent::pathPending() const {
    Navigation::Impl* nav = CurrentNavigation();
    if (!nav || crowdIndex_ < 0 || !hasDestination_) return false;
    // A goal waiting only because the agent is stopped is not reported as pending, so code polling
    // this does not wait on it.
    if (requestPending_ && !isStopped) return true;
    unsigned char s = nav->crowd->getAgent(crowdIndex_)->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavMeshAgent::remainingDistance() const {
    Navigation::Impl* nav = CurrentNavigation();
    // On a link this is the straight line to the destination, not a path length. Without a mesh
    // the result is 0, so zero alone does not prove arrival.
    if (linkPhase_ != LinkPhase::None) return Vector3::Distance(simPosition_, destination_);
    return nav ? nav->RemainingDistance(*this) : 0.0f;
}

bool NavMeshAgent::isOnNavMesh() const {
    Navigation::Impl* nav = CurrentNavigation();
    if (!nav || !isActiveAndEnabled()) return false;
    // A link phase counts as on the mesh, and is tested first because the crowd slot may be empty
    // then.
    if (linkPhase_ != LinkPhase::None) return true;
    return crowdIndex_ >= 0 && nav->crowd->getAgent(crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshAgent::isOnOffMeshLink() const {
    // Approach does not count: the link has been chosen but the crossing has not begun.
    return linkPhase_ == LinkPhase::Traverse || linkPhase_ == LinkPhase::Hold;
}

OffMeshLinkData NavMeshAgent::currentOffMeshLinkData() const {
    return isOnOffMeshLink() ? link_ : OffMeshLinkData{};
}

void NavMeshAgent::CompleteOffMeshLink() {
    Navigation::Impl* nav = CurrentNavigation();
    // Any phase but None is accepted, Approach included, so this can finish a link before
    // isOnOffMeshLink() turns true.
    if (!nav || linkPhase_ == LinkPhase::None) return;
    nav->FinishLink(*this);
}

void NavMeshAgent::Move(Vector3 offset) {
    Navigation::Impl* nav = CurrentNavigation();
    // Ignored during every link phase, when the agent is not simply walking the surface.
    if (!nav || crowdIndex_ < 0 || !isActiveAndEnabled() || linkPhase_ != LinkPhase::None) return;
    nav->MoveAgent(*this, offset);
}

bool NavMeshAgent::Warp(Vector3 position) {
    Navigation::Impl* nav = CurrentNavigation();
    if (!nav || !isActiveAndEnabled()) {
        Log::Warning("NavMeshAgent on \"" + gameObject()->name() + "\": cannot warp without an enabled agent on a mesh");
        return false;
    }
    dtQueryFilter filter = MakeFilter(areaMask);
    float pos[3], nearest[3];
    ToDt(position, pos);
    dtPolyRef ref = 0;
    nav->query->findNearestPoly(pos, nav->crowd->getQueryHalfExtents(), &filter, &ref, nearest);
    // The lookup comes before any change, so a failed warp keeps the position, path and link as
    // they were.
    if (!ref) return false;
    // The agent leaves its old place in the crowd before its state is cleared and it is placed
    // again at the new point.
    nav->Unplace(*this);
    linkPhase_ = LinkPhase::None;
    link_ = OffMeshLinkData{};
    hasDestination_ = false;
    requestPending_ = false;
    holding_ = false;
    // The object lands on the mesh point with the agent, so a body warped from the air stands on the floor.
    Vector3 onMesh = FromDt(nearest);
    transform()->SetPosition(onMesh);
    return nav->Place(*this, onMesh);
}

}  // namespace engine
