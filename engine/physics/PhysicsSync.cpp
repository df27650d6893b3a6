// Keeping Bullet and the transforms in step: before a step, whatever was moved by hand (or
// by MovePosition) goes into Bullet; after it, the bodies' poses go back to the transforms.
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>

namespace engine {

namespace {
bool IsWithin(const Transform& t, const Transform& root) {
    for (const Transform* x = &t; x; x = x->parent())
        if (x == &root) return true;
    return false;
}
}  // namespace

void PhysicsImpl::MoveObject(btCollisionObject& o, const btTransform& t) {
    o.setWorldTransform(t);
    if (o.getBroadphaseHandle()) world.updateSingleAabb(&o);
}

void PhysicsImpl::SyncTransforms() {
    Flush();
    if (!(Physics::gravity == appliedGravity)) {
        appliedGravity = Physics::gravity;
        for (auto& b : bodies)
            if (b->body) ApplyGravity(*b);
    }
    for (auto& bp : bodies) {
        BodyRt& b = *bp;
        Transform* t = b.transform;
        if (t->parent() != b.parent) {
            b.parent = t->parent();
            b.depth = DepthOf(t);
            bodiesUnsorted = true;
            hostsDirty = parentsDirty = dirty = true;
        }
        if (!b.inWorld) continue;
        const uint64_t stamp = t->poseStamp();
        if (stamp == b.syncedStamp && !b.hasMovePosition && !b.hasMoveRotation) continue;
        b.syncedStamp = stamp;
        const Pose& p = PoseOf(b);
        Pose target = p;
        if (b.hasMovePosition) target.position = b.movePosition;
        if (b.hasMoveRotation) target.rotation = b.moveRotation;
        bool moved = !NearlySamePose(Pose{p.position, p.rotation}, Pose{b.written.position, b.written.rotation});
        if (!moved && !b.hasMovePosition && !b.hasMoveRotation) continue;
        btTransform tr = ToBt(target);
        if (b.builtKinematic) {
            b.motion.target = tr;
            b.body->setWorldTransform(tr);
            world.updateSingleAabb(b.body.get());
        } else {
            b.body->setWorldTransform(tr);
            b.body->setInterpolationWorldTransform(tr);
            world.updateSingleAabb(b.body.get());
            b.body->activate(true);
        }
        if (moved) b.written = p;
    }
    SortBodies();
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderRt& c = *colliders[i];
        if (c.dirty || !c.shape) continue;
        // Nothing on the way up to the root moved, was reparented or rescaled: nothing to do.
        Transform* t = c.transform;
        const uint64_t stamp = t->poseStamp();
        if (stamp == c.syncedStamp) continue;
        c.syncedStamp = stamp;
        if (t->parent() != c.parent || (c.body && !IsWithin(*t, *c.body->transform))) {
            // Moved, or an object above it was moved out from under its body.
            MarkCollider(c);
            continue;
        }
        if (c.host && c.host != c.body && !IsWithin(*c.body->transform, *c.host->transform)) {
            // Its body was carried out from under the body it rode in.
            MarkCollider(c);
            hostsDirty = parentsDirty = true;
            continue;
        }
        if (c.child >= 0 && !c.object && c.host->compound) {
            // A part of a compound moves with its carrier: only a change between the two (an
            // animated limb) or of its scale moves it within the compound.
            uint64_t between = 0;
            const Transform* top = c.host->transform;
            for (const Transform* x = t; x && x != top; x = x->parent()) between = std::max(between, x->localStamp());
            if (between == c.chainStamp && (t->lossyScale() - c.builtScale).sqrMagnitude() <= 1e-12f) continue;
            c.chainStamp = between;
        }
        bool ownPose = c.object || c.child >= 0;
        if (!ownPose) {
            // The body's single shape: only its scale can change it.
            Vector3 s = t->lossyScale();
            if ((s - c.builtScale).sqrMagnitude() > 1e-12f) MarkCollider(c);
            continue;
        }
        Pose p = WorldPose(*t);
        if ((p.scale - c.builtScale).sqrMagnitude() > 1e-12f) {
            MarkCollider(c);
            continue;
        }
        if (c.object) {
            if (!NearlySamePose(p, c.pose)) {
                c.pose = p;
                bool asleep = !c.host && !c.trigger;
                if (asleep) WakeAround(*c.object);
                MoveObject(*c.object, ShapeWorld(p, c.center));
                if (asleep) WakeAround(*c.object);
            }
        } else if (c.host && c.host->compound) {
            btTransform local = InBody(*c.host, p, c.center);
            if (!(local == c.inBody)) {
                c.inBody = local;
                // Bounds are worked out once per body below, not once per moved part.
                c.host->compound->updateChildTransform(c.child, local, false);
                c.host->compoundAabbDirty = true;
            }
        }
    }
    for (auto& b : bodies) {
        if (!b->compoundAabbDirty) continue;
        b->compoundAabbDirty = false;
        if (!b->compound) continue;
        b->compound->recalculateLocalAabb();
        if (b->inWorld) world.updateSingleAabb(b->body.get());
    }
    if (dirty) Flush();
    if (GameObject::layerEpoch() != seenLayerEpoch) UpdateLayers();
}

void PhysicsImpl::UpdateLayers() {
    seenLayerEpoch = GameObject::layerEpoch();
    std::vector<btCollisionObject*> relayered;
    for (auto& cp : colliders) {
        ColliderRt& c = *cp;
        if (c.dirty || !c.shape) continue;
        int layer = c.owner->gameObject()->layer();
        if (layer == c.layer) continue;
        c.layer = layer;
        if (c.object) c.proxy.layers = 1u << (layer & 31);
        if (c.host && !c.object) {
            uint32_t layers = 0;
            for (ColliderRt* s : c.host->solids) layers |= 1u << (s->layer & 31);
            c.host->proxy.layers = layers;
        }
        if (btCollisionObject* o = ObjectOf(c)) relayered.push_back(o);
    }
    if (relayered.empty()) return;
    PurgeFilteredPairs();
    // A new layer may meet what the old one did not: those pairs are looked for again.
    for (btCollisionObject* o : relayered) RefreshBroadphase(*o);
}

void PhysicsImpl::WriteBack() {
    for (auto& bp : bodies) {
        BodyRt& b = *bp;
        if (!b.inWorld) continue;
        Transform* t = b.transform;
        bool hadMove = b.hasMovePosition || b.hasMoveRotation;
        b.hasMovePosition = b.hasMoveRotation = false;
        if (b.builtKinematic) {
            if (!hadMove) continue;
            const btTransform& tr = b.motion.target;
            t->SetPositionAndRotation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()));
        } else {
            if (!b.body->isActive() && !hadMove) continue;
            const btTransform& tr = b.body->getWorldTransform();
            t->SetPositionAndRotation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()));
        }
        b.written = WorldPose(*t);
        // What physics moved itself needs no sync before the next step.
        b.syncedStamp = t->poseStamp();
        for (ColliderRt* c : b.solids) c->syncedStamp = c->transform->poseStamp();
        // Triggers riding on the body follow it now, so queries before the next step
        // find them where the body is.
        for (ColliderRt* c : b.triggerList) {
            if (!c->object) continue;
            Pose p = WorldPose(*c->transform);
            c->pose = p;
            c->syncedStamp = c->transform->poseStamp();
            MoveObject(*c->object, ShapeWorld(p, c->center));
        }
    }
}

}  // namespace engine
