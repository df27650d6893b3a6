// The random-room mode's sequence, its exits and its last trigger. Scene loads here are
// single loads by build index, counted from the mode's start room.
#include "world/RandomRooms.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/DataLibrary.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "world/Names.h"
#include "world/SoundUtilities.h"

using namespace engine;

namespace game {

namespace {
// Chooses the next scene each time the player leaves one, and ends the run once the special scenes
// are used up. RoomArea reports the exit to RoomManager, which rolls for a special scene, loads by
// an index relative to the start room and moves the counter shortly after. With r = rooms, indices
// 1 to r are rooms, r + 1 to 2r hallways, 2r + 1 the finale and 2r + 2 the last scene, where
// GameEnd quits. The manager's counts must outlive the loads, so it is destroyed only on the way
// to the last scene.
constexpr int kPlainScenesFirst = 4;          // the first exits always lead to plain scenes
constexpr int kFreshMinChance = 3;            // odds after a special scene: 1 in 3..5
constexpr int kFreshMaxChance = 5;
constexpr float kSwitchDelay = 0.1f;          // seconds after a load before the counter moves
constexpr float kEndingTimeScale = 0.1f;      // the ending plays in slow motion
constexpr float kEndingFixedStep = 0.002f;    // physics steps to match the slow motion (s)
constexpr float kNormalFixedStep = 0.02f;
constexpr float kEndingSongRise = 10;         // volume per second (scaled time)
constexpr float kLastSceneSongRise = 0.5f;
constexpr float kQuitDelay = 0.1f;

// Gives null when the tag or the source is absent, so callers test the result.
AudioSource* SourceTagged(const char* t) {
    GameObject* go = GameObject::FindWithTag(t);
    return go ? go->GetComponent<AudioSource>() : nullptr;
}
}  // namespace

void RoomManager::Awake() {
    if (!roomAmount) roomAmount = gameObject()->GetComponentInChildren<Text>(true);
    if (!rsp) rsp = gameObject()->GetComponentInChildren<RandomSoundPlayer>(true);
    // With 0 both cleared counts would match from the outset and the first exit would load the
    // finale; with a negative number they would never match.
    if (rooms < 1) {
        Log::Error("RoomManager on \"" + gameObject()->name() + "\": rooms must be at least 1; using 1");
        rooms = 1;
    }
}

void RoomManager::Load(int modeIndex) {
    // Recorded before the lookup, so it holds the scene asked for even when the load is given up
    // below.
    lastLoaded = modeIndex;
    Log::Info("random rooms: scene " + std::to_string(modeIndex) + " of the mode after " + std::to_string(totalLevels));
    // The mode's scenes follow its start room in the build list, wherever that stands.
    const int offset = buildOffset >= 0 ? buildOffset : DataLibrary::Get().BuildIndexOf(scene::RandomRooms);
    if (offset < 0) {
        Log::Error(std::string("random rooms: \"") + scene::RandomRooms + "\" is not in the build list (build.json)");
        return;
    }
    // With the start room at build index 5, mode index 7 loads build index 12.
    SceneManager::Get().LoadScene(offset + modeIndex);
}

std::string RoomManager::CounterText(int n) {
    if (n < 10) return "00" + std::to_string(n);
    if (n < 100) return "0" + std::to_string(n);
    if (n < 1000) return std::to_string(n);
    return "???";
}

void RoomManager::SwitchRooms(const std::string& roomType) {
    const int r = rooms;
    // The type names the scene being left, and the next is of the other kind: a hallway exit leads
    // to a room. Any text but "Hallway" counts as a room.
    const bool hallway = roomType == "Hallway";
    newRoomChance = Random::Range(0, newRoomMinChance);
    bool special = false;
    // The counter must have reached 4, so the first four loads are plain even on a roll of 0.
    if (newRoomChance == 0 && totalLevels >= kPlainScenesFirst) {
        const bool left = hallway ? clearedRooms < r : clearedHallways < r;
        if (left) {
            // With r = 3, rooms are drawn from 1 to 3 and hallways from 4 to 6. The ranges do not
            // overlap, so one visited list serves both kinds.
            const int first = hallway ? 1 : r + 1;
            auto visited = [&](int i) {
                for (int v : visitedRooms)
                    if (v == i) return true;
                return false;
            };
            // At least one of the r is unvisited: fewer than r of this kind were counted.
            do nextRoom = Random::Range(first, first + r);
            while (visited(nextRoom));
            special = true;
        }
    }
    // The exit after the last special scene leads to the finale, with r = 3 index 7. Setting
    // allClear makes the exit after that take the ending branch. The counter is not moved for
    // either.
    if (clearedRooms == r && clearedHallways == r && !allClear) {
        Load(2 * clearedRooms + 1);
        allClear = true;
        if (rsp) rsp->playing = false;
        return;
    }
    if (allClear) {
        fadeToFin = true;
        Invoke("EndingStart", kSwitchDelay);
        return;
    }
    if (special) {
        if (hallway) ++clearedRooms;
        else ++clearedHallways;
        visitedRooms.push_back(nextRoom);
        Load(nextRoom);
        Invoke("RoomSwitched", kSwitchDelay);
        // The upper bound is exclusive, hence the + 1 to include 5.
        newRoomMinChance = Random::Range(kFreshMinChance, kFreshMaxChance + 1);
        return;
    }
    Load(hallway ? 1 : r + 1);
    Invoke("RoomSwitched", kSwitchDelay);
    // Only a roll above 0 narrows the range, and such a roll needs a range of at least 2, so it
    // stops at 1. From 4 the odds go 1 in 4, 3, 2, then certain.
    if (newRoomChance > 0) --newRoomMinChance;
}

void RoomManager::RoomSwitched() {
    ++totalLevels;
    if (roomAmount) roomAmount->text = CounterText(totalLevels);
    if (rsp) rsp->RollForPlay();
}

void RoomManager::Update() {
    if (!fadeToFin) return;
    Time::timeScale = kEndingTimeScale;
    // Scaled down by the same 0.1 as time (0.02 to 0.002), which keeps 50 physics steps per real
    // second.
    Time::fixedDeltaTime = kEndingFixedStep;
    const float dt = Time::deltaTime;
    // The delta is scaled too: 10 a second at a time scale of 0.1 is a rise of 1 per real second.
    if (AudioSource* song = SourceTagged(tag::EndingSong); song && song->volume < 1) song->volume += dt * kEndingSongRise;
    if (AudioSource* rev = SourceTagged(tag::EndingSongReverb)) rev->volume -= dt * kEndingSongRise;
}

void RoomManager::EndingStart() {
    Load(2 * rooms + 2);
    // The manager has outlived the earlier loads, so it has to be removed by hand; its OnDestroy
    // then restores normal time.
    Destroy(gameObject());
}

void RoomManager::OnDestroy() {
    // The slow motion belongs to the fade; the last scene is walked at normal speed.
    if (!fadeToFin) return;
    Time::timeScale = 1;
    Time::fixedDeltaTime = kNormalFixedStep;
}

void RoomManager::Describe(Schema<RoomManager>& s) {
    s.field("rooms", &RoomManager::rooms)
        .field("buildOffset", &RoomManager::buildOffset)
        .field("visitedRooms", &RoomManager::visitedRooms)
        .field("newRoomMinChance", &RoomManager::newRoomMinChance)
        .field("totalLevels", &RoomManager::totalLevels)
        .field("clearedHallways", &RoomManager::clearedHallways)
        .field("clearedRooms", &RoomManager::clearedRooms)
        .field("allClear", &RoomManager::allClear)
        .field("roomAmount", &RoomManager::roomAmount)
        .field("rsp", &RoomManager::rsp)
        .op("SwitchRooms", &RoomManager::SwitchRooms)
        .op("RoomSwitched", &RoomManager::RoomSwitched)
        .op("EndingStart", &RoomManager::EndingStart);
}

// ---- Exits ----

void RoomArea::Awake() {
    // The manager comes from an earlier scene, so level data here cannot point to it and the tag
    // is used.
    if (GameObject* go = GameObject::FindWithTag(tag::RoomManager)) rm = go->GetComponent<RoomManager>();
}

void RoomArea::OnTriggerExit(Collider& other) {
    if (other.gameObject()->CompareTag(tag::Player)) ChangeLevel();
}

void RoomArea::ChangeLevel() {
    // Without a manager, as when a scene is run on its own, the exit does nothing.
    if (!rm) return;
    rm->SwitchRooms(roomType == State::Room ? "Room" : "Hallway");
}

void RoomArea::Describe(Schema<RoomArea>& s) {
    s.field("roomType", &RoomArea::roomType).op("ChangeLevel", &RoomArea::ChangeLevel);
}

// ---- The last scene ----

void GameEnd::Start() {
    if (!endingSong) endingSong = SourceTagged(tag::EndingSong);
}

void GameEnd::Update() {
    // At normal speed a silent song takes two seconds to reach full volume.
    if (AudioSource* song = endingSong.get(); song && song->volume < 1) song->volume += Time::deltaTime * kLastSceneSongRise;
}

void GameEnd::OnTriggerEnter(Collider& other) {
    if (!other.gameObject()->CompareTag(tag::Player)) return;
    if (endingSong) endingSong->volume = 0;
    if (aud) aud->volume = 0;
    // The name must match the op in Describe.
    Invoke("EndGame", kQuitDelay);
}

void GameEnd::EndGame() { Engine::current().Quit(); }

void GameEnd::Describe(Schema<GameEnd>& s) {
    s.field("aud", &GameEnd::aud).field("endingSong", &GameEnd::endingSong).op("EndGame", &GameEnd::EndGame);
}

ENGINE_REGISTER(RoomManager);
ENGINE_REGISTER(RoomArea);
ENGINE_REGISTER(GameEnd);

}  // namespace game
