// Lights: directional (a sun), point and spot. The culling mask chooses the layers a light
// reaches, which is how outdoor lights leave the held item unlit indoors.
#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace engine {

template <class T> class Schema;

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // full cone angle, degrees
    LayerMask cullingMask = -1;

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Schema<Light>& s);
};

}  // namespace engine
