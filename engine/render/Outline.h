// An outline drawn around every mesh renderer of its object and the objects under it while
// enabled: the GL backend draws their meshes again, grown along the normals, back faces only,
// in one flat colour, so the shape reads as a silhouette. Game code switches it on and off.
#pragma once
#include <vector>
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"

namespace engine {

template <class T> class Schema;

class Outline : public Behaviour {
public:
    Color color = Color(1, 1, 1, 1);
    float width = 0.04f;  // metres the hull grows along the normals

    // The enabled outlines of every scene, for the backend.
    static const std::vector<Outline*>& Active();

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Schema<Outline>& s);
};

}  // namespace engine
