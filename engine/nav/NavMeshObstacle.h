// A box or an upright capsule that cuts its footprint out of the navigation mesh while it
// is enabled; doors switch theirs on while closed, broken glass becomes one. Moving it
// re-cuts the mesh around its new place.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace engine {

enum class NavMeshObstacleShape { Capsule = 0, Box = 1 };

class NavMeshObstacle : public Behaviour {
public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    Vector3 center;               // in the object's space
    Vector3 size{1, 1, 1};        // box, in the object's space
    float radius = 0.5f;          // capsule
    float height = 2;             // capsule

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool carving() const { return handle_ != 0; }  // currently cut into the mesh

    static void Describe(Schema<NavMeshObstacle>& s);

private:
    friend class Navigation;
    friend struct NavigationAccess;
    unsigned handle_ = 0;
    Vector3 placedPosition_;
    Quaternion placedRotation_;
    Vector3 placedScale_;
    NavMeshObstacleShape placedShape_ = NavMeshObstacleShape::Box;
    Vector3 placedCenter_, placedSize_;
    float placedRadius_ = 0, placedHeight_ = 0;
};

}  // namespace engine
