// The random-room mode: exits that load the next room or hallway by build index, with
// special scenes mixed in at odds that grow with every plain one, then the finale, the
// ending fade and the last scene that quits. The manager sits on the object tagged
// "RoomManager", kept alive across the loads; the exits and the last trigger call it.
#pragma once
#include <string>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class RandomSoundPlayer;

class RoomManager : public engine::Behaviour {
public:
    // Set by the level data.
    int rooms = 1;        // special rooms, as many as special hallways
    int buildOffset = -1;  // the build index of the mode's start room; -1: found by its name

    // Running state.
    std::vector<int> visitedRooms;
    int nextRoom = 0;
    int newRoomChance = 0;     // the last roll; 0: a special scene is due
    int newRoomMinChance = 4;  // rolls are drawn from 0 to this - 1
    int totalLevels = 0;
    int clearedHallways = 0;   // specials entered from a room exit
    int clearedRooms = 0;      // specials entered from a hallway exit
    bool allClear = false;
    bool fadeToFin = false;
    int lastLoaded = -1;  // the mode's index of the scene last asked for (logs and checks)
    engine::Ref<engine::Text> roomAmount;
    engine::Ref<RandomSoundPlayer> rsp;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void SwitchRooms(const std::string& roomType);
    void RoomSwitched();
    void EndingStart();
    // The counter's text for n scenes passed.
    static std::string CounterText(int n);

    static void Describe(engine::Schema<RoomManager>& s);

private:
    void Load(int modeIndex);
};

enum class State { Hallway = 0, Room = 1 };

class RoomArea : public engine::Behaviour {
public:
    State roomType = State::Hallway;
    engine::Ref<RoomManager> rm;

    void Awake() override;
    void OnTriggerExit(engine::Collider& other) override;
    void ChangeLevel();

    static void Describe(engine::Schema<RoomArea>& s);
};

class GameEnd : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> aud;
    engine::Ref<engine::AudioSource> endingSong;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void EndGame();

    static void Describe(engine::Schema<GameEnd>& s);
};

}  // namespace game
