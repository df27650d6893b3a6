// The book's pick-up and put-down messages and the overlay's scan.
#include "world/Readable.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr float kScanDelay = 0.5f;  // seconds held before the overlay comes up; a quick grab shows nothing
constexpr float kScanRate = 0.5f;   // of the meter per second: two seconds to read
constexpr const char* kStartScan = "StartScan";

GameObject* Child(GameObject* go, int i) {
    Transform* t = go->transform();
    return i < t->childCount() ? t->GetChild(i)->gameObject() : nullptr;
}
}  // namespace

// ---- Readable ----

// The options screen carries the overlay under the name "ScanningStuff"; the scanning
// component on it is what marks the right one.
void Readable::FindPanel() {
    if (scanPanel) return;
    for (ScanningStuff* s : FindObjectsOfType<ScanningStuff>(true))
        if (s->gameObject()->name() == object::ScanningStuff) {
            scanPanel = s->gameObject();
            return;
        }
    Log::DeveloperWarning("Readable \"" + gameObject()->name() + "\": no \"ScanningStuff\" overlay in the scene");
}

void Readable::PickUp() {
    pickedUp = true;
    Invoke(kStartScan, kScanDelay);
}

void Readable::StartScan() {
    FindPanel();
    if (scanPanel) scanPanel->SetActive(true);
}

void Readable::PutDown() {
    FindPanel();
    pickedUp = false;
    CancelInvoke(kStartScan);
    if (scanPanel) scanPanel->SetActive(false);
}

void Readable::Describe(Schema<Readable>& s) {
    s.field("scanPanel", &Readable::scanPanel)
        .field("pickedUp", &Readable::pickedUp)
        .op(message::PickUp, &Readable::PickUp)
        .op(message::PutDown, &Readable::PutDown)
        .op(kStartScan, &Readable::StartScan);
}

// ---- ScanningStuff ----

void ScanningStuff::OnEnable() {
    if (!scanningPanel) scanningPanel = Child(gameObject(), 0);
    if (!readingPanel) readingPanel = Child(gameObject(), 1);
    if (loading >= 1) return;
    active = true;
    loading = 0;
    if (meter) meter->fillAmount = 0;
}

// Once read, the component goes away, so later openings show the reading page at once.
void ScanningStuff::Update() {
    if (!active) return;
    loading = Mathf::MoveTowards(loading, 1, kScanRate * Time::deltaTime);
    if (meter) meter->fillAmount = loading;
    if (loading < 1) return;
    active = false;
    if (scanningPanel) scanningPanel->SetActive(false);
    if (readingPanel) readingPanel->SetActive(true);
    Destroy(this);
}

void ScanningStuff::Describe(Schema<ScanningStuff>& s) {
    s.field("scanningPanel", &ScanningStuff::scanningPanel)
        .field("readingPanel", &ScanningStuff::readingPanel)
        .field("meter", &ScanningStuff::meter)
        .field("loading", &ScanningStuff::loading)
        .field("active", &ScanningStuff::active);
}

ENGINE_REGISTER(Readable);
ENGINE_REGISTER(ScanningStuff);

}  // namespace game
