// A checkpoint the player passes once: from then on a restart after death puts the player
// back here and rebuilds the rooms it owns from hidden copies (templates, switched off and
// 10000 units along x), and rolls the kills and style back to when it was reached. The
// statistics call OnRespawn; the rooms' gore zones charge their kills to it.
#pragma once
#include <string>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "progress/StatsManager.h"

namespace game {

class Door;
class NewMovement;
class StyleHUD;

class CheckPoint : public engine::Behaviour {
public:
    // Level data.
    engine::Ref<engine::GameObject> toActivate;  // switched on after every respawn here
    std::vector<engine::Ref<engine::GameObject>> rooms;
    std::vector<engine::Ref<engine::GameObject>> roomsToInherit;
    std::vector<engine::Ref<Door>> doorsToUnlock;
    engine::Ref<engine::GameObject> graphic;  // the marker, gone once reached

    // Running state.
    engine::Ref<StatsManager> sm;
    bool activated = false;
    std::vector<std::string> inheritNames;
    std::vector<engine::Ref<engine::Transform>> inheritParents;
    std::vector<engine::Ref<engine::GameObject>> defaultRooms;  // the templates
    std::vector<engine::Ref<engine::GameObject>> newRooms;      // the live copies, same order
    int i = 0;
    engine::Ref<engine::GameObject> player;
    engine::Ref<NewMovement> nm;
    int restartDeaths = 0;  // kills in its rooms since it was reached
    int stylePoints = 0;    // the level's style when it was reached
    engine::Ref<StyleHUD> shud;
    std::vector<int> succesfulHitters;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void OnRespawn();
    void UpdateRooms();
    void InheritRoom(engine::GameObject* targetRoom);
    void ResetRoom();

    static void Describe(engine::Schema<CheckPoint>& s);

private:
    void MakeLiveCopy(size_t index);
    void RebuildRoom(size_t index);
    void PlacePlayer();
    // A hidden room copy that some other checkpoint keeps; never destroyed or taken here.
    bool IsOthersTemplate(const engine::GameObject* room) const;
};

}  // namespace game
