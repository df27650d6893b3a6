// Components and an asset type that the data tests load from JSON: every kind of field a
// level can set, and a record of what each component saw when it woke.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/data/Assets.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Schema.h"

namespace data_tests {

enum class ProbeMode { Idle = 0, Hunt = 1, Flee = 2 };

class ProbeAsset : public engine::Asset {
public:
    static constexpr const char* kAssetType = "ProbeAsset";
    std::string text;
    static inline int loads = 0;
};

class DataProbe : public engine::Behaviour {
public:
    int health = 1;
    float speed = 0;
    bool armed = false;
    std::string label;
    ProbeMode mode = ProbeMode::Idle;
    engine::Vector3 offset;
    engine::Quaternion turn;
    engine::Color tint;
    engine::LayerMask mask;
    engine::Ref<engine::GameObject> target;
    engine::Ref<DataProbe> peer;
    std::vector<engine::Ref<engine::GameObject>> rooms;
    std::vector<int> steps;
    engine::CallbackList onFire;
    std::shared_ptr<ProbeAsset> asset;

    // What Awake saw, to show that every field was in place before any hook ran.
    bool awoken = false;
    std::string peerLabelInAwake;
    int healthInAwake = -1;
    int hits = 0;
    static inline int awakeCount = 0;
    static inline int destroyCount = 0;

    void Awake() override {
        awoken = true;
        ++awakeCount;
        healthInAwake = health;
        if (peer) peerLabelInAwake = peer->label;
    }
    void OnDestroy() override { ++destroyCount; }
    void Hit(int amount) { hits += amount; }
    void Fire() { onFire.Invoke(); }

    static void Describe(engine::Schema<DataProbe>& s) {
        s.field("health", &DataProbe::health).field("speed", &DataProbe::speed).field("armed", &DataProbe::armed)
         .field("label", &DataProbe::label).field("mode", &DataProbe::mode).field("offset", &DataProbe::offset)
         .field("turn", &DataProbe::turn).field("tint", &DataProbe::tint).field("mask", &DataProbe::mask)
         .field("target", &DataProbe::target).field("peer", &DataProbe::peer).field("rooms", &DataProbe::rooms)
         .field("steps", &DataProbe::steps).field("onFire", &DataProbe::onFire).field("asset", &DataProbe::asset)
         .op("Hit", &DataProbe::Hit).op("Fire", &DataProbe::Fire);
    }
};

// Holds a template and spawns copies of it.
class DataSpawner : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> prefab;
    engine::Ref<DataProbe> probePrefab;
    static void Describe(engine::Schema<DataSpawner>& s) {
        s.field("prefab", &DataSpawner::prefab).field("probePrefab", &DataSpawner::probePrefab);
    }
};

inline void ResetProbeCounters() {
    DataProbe::awakeCount = 0;
    DataProbe::destroyCount = 0;
    ProbeAsset::loads = 0;
}

}  // namespace data_tests
