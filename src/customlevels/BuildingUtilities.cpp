// The level-building utilities' small behaviours.
#include "customlevels/BuildingUtilities.h"

#include <cmath>
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// Small set-up jobs for placed objects. The two canvas components share this helper and run it at
// Start, while snapping and tinting also happen once at Start. The navigation rebuild can run on
// Awake or through its op, and music changes only when SetMusic is called. The step counter alone
// works every frame, adding in FixedUpdate and reporting in Update.
void GiveMainCamera(GameObject* go) {
    auto* canvas = go->GetComponent<Canvas>();
    GameObject* cam = GameObject::FindWithTag(tag::MainCamera);
    if (canvas && cam) canvas->worldCamera = cam->GetComponent<Camera>();
}
}  // namespace

void CameraFeeder::Start() { GiveMainCamera(gameObject()); }
void CameraFeeder::Describe(Schema<CameraFeeder>&) {}

void CanvasCameraGrabber::Start() { GiveMainCamera(gameObject()); }
void CanvasCameraGrabber::Describe(Schema<CanvasCameraGrabber>&) {}

void TrekgridRebuilder::Awake() {
    if (BuildOnAwake) Rebuild();
}

void TrekgridRebuilder::Rebuild() {
    // Rebuilds each surface the search finds, not just one on this object, so the cost grows with
    // the level.
    for (NavMeshSurface* surface : FindObjectsOfType<NavMeshSurface>()) surface->BuildNavMesh();
}

void TrekgridRebuilder::Describe(Schema<TrekgridRebuilder>& s) {
    s.field("BuildOnAwake", &TrekgridRebuilder::BuildOnAwake).op("Rebuild", &TrekgridRebuilder::Rebuild);
}

void SetTransparency::Start() {
    // Sets the whole colour, red, green and blue as well as alpha.
    if (auto* r = GetComponent<Renderer>())
        if (auto m = r->material()) m->SetColor("_Color", target);
    // Removes only this component; the object and its new colour stay.
    Destroy(this);
}

void SetTransparency::Describe(Schema<SetTransparency>& s) { s.field("target", &SetTransparency::target); }

float SnapToGrid::Snap(float coordinate, float gridScale) {
    if (gridScale == 0) return coordinate;  // no grid to snap to
    // With a grid of 2, 5 becomes 2.5, rounds to 2 and lands on 4, while 7 becomes 3.5, rounds to
    // 4 and lands on 8.
    return std::nearbyint(coordinate / gridScale) * gridScale;
}

void SnapToGrid::Start() {
    const Vector3 p = transform()->position();
    // Works on the world position, so a parent's offset does not shift the grid.
    transform()->SetPosition({Snap(p.x, grid_scale), Snap(p.y, grid_scale), Snap(p.z, grid_scale)});
}

void SnapToGrid::Describe(Schema<SnapToGrid>& s) { s.field("grid_scale", &SnapToGrid::grid_scale); }

void MusicSelector::SetMusic(int index) {
    // Checked before either source is touched, so a bad index leaves the current music playing.
    if (index < 0 || static_cast<size_t>(index) >= options.size()) {
        Log::DeveloperWarning("MusicSelector \"" + gameObject()->name() + "\": no music option " + std::to_string(index));
        return;
    }
    for (AudioSource* src : {battle.get(), boss.get()}) {
        // Either source may be unset; those present get the same clip and start together.
        if (!src) continue;
        src->clip = options[static_cast<size_t>(index)];
        src->Play();
    }
}

void MusicSelector::Describe(Schema<MusicSelector>& s) {
    s.field("options", &MusicSelector::options)
        .field("battle", &MusicSelector::battle)
        .field("boss", &MusicSelector::boss)
        .op("SetMusic", &MusicSelector::SetMusic);
}

void HideInEditorPlaytest::Describe(Schema<HideInEditorPlaytest>&) {}

void test::FixedUpdate() { stepsPerFrame += 1; }

void test::Update() {
    // The cast makes the log read 2 rather than 2.000000, as the count is kept in a float.
    Log::Info("Physics steps this frame: " + std::to_string(static_cast<int>(stepsPerFrame)));
    // Cleared after logging so that each report covers only the steps since the last Update; a
    // frame without steps logs 0.
    stepsPerFrame = 0;
}

void test::Describe(Schema<test>& s) { s.field("stepsPerFrame", &test::stepsPerFrame); }

ENGINE_REGISTER(CameraFeeder);
ENGINE_REGISTER(CanvasCameraGrabber);
ENGINE_REGISTER(TrekgridRebuilder);
ENGINE_REGISTER(SetTransparency);
ENGINE_REGISTER(SnapToGrid);
ENGINE_REGISTER(MusicSelector);
ENGINE_REGISTER(HideInEditorPlaytest);
ENGINE_REGISTER(test);

}  // namespace game
