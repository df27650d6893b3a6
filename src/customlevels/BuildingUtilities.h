// Small components level builders place in custom levels and the sandbox: the main camera
// handed to a world-space canvas, a navigation rebuild, a one-shot material tint, grid
// snapping (which the sandbox arm's delete mode looks for), a music switch, an editor-only
// marker and a physics-step counter that logs each frame's count.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class CameraFeeder : public engine::Behaviour {
public:
    void Start() override;
    static void Describe(engine::Schema<CameraFeeder>& s);
};

class CanvasCameraGrabber : public engine::Behaviour {
public:
    void Start() override;
    static void Describe(engine::Schema<CanvasCameraGrabber>& s);
};

class TrekgridRebuilder : public engine::Behaviour {
public:
    bool BuildOnAwake = false;

    void Awake() override;
    void Rebuild();

    static void Describe(engine::Schema<TrekgridRebuilder>& s);
};

class SetTransparency : public engine::Behaviour {
public:
    engine::Color target = engine::Color::white();

    void Start() override;
    static void Describe(engine::Schema<SetTransparency>& s);
};

class SnapToGrid : public engine::Behaviour {
public:
    float grid_scale = 1;

    void Start() override;

    // One coordinate on the grid: halves go to the even neighbour.
    static float Snap(float coordinate, float gridScale);

    static void Describe(engine::Schema<SnapToGrid>& s);
};

class MusicSelector : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::AudioClip>> options;
    engine::Ref<engine::AudioSource> battle, boss;

    void SetMusic(int index);

    static void Describe(engine::Schema<MusicSelector>& s);
};

class HideInEditorPlaytest : public engine::Behaviour {
public:
    static void Describe(engine::Schema<HideInEditorPlaytest>& s);
};

// The physics-step counter that builders drop into a level to see how many steps a frame ran.
class test : public engine::Behaviour {
public:
    float stepsPerFrame = 0;

    void FixedUpdate() override;
    void Update() override;

    static void Describe(engine::Schema<test>& s);
};

}  // namespace game
