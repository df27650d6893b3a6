// A book the arm can hold up, and the scanning overlay it shows: held for half a second, the
// overlay comes on, its meter fills over two seconds and then gives way to the reading page.
// The arm sends the book "PickUp" and "PutDown"; the overlay lives in the options screen.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
}

namespace game {

class Readable : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> scanPanel;  // the overlay, found on use
    bool pickedUp = false;

    void PickUp();
    void PutDown();
    void StartScan();

    static void Describe(engine::Schema<Readable>& s);

private:
    void FindPanel();
};

class ScanningStuff : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> scanningPanel, readingPanel;  // default: children 0 and 1
    engine::Ref<engine::Image> meter;
    float loading = 0;  // 0 to 1
    bool active = false;

    void OnEnable() override;
    void Update() override;

    static void Describe(engine::Schema<ScanningStuff>& s);
};

}  // namespace game
