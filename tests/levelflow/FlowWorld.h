// The smallest level a level-flow rule needs: the manager object tagged "RoomManager" with
// its statistics, a music manager with three playing versions below it, a camera, and a
// room with its gore zone. The arena, door, checkpoint and music tests build on it.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "combat/GoreZone.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "player/CameraController.h"
#include "progress/StatsManager.h"
#include "support/TestWorld.h"
#include "world/MusicManager.h"
#include "world/Names.h"

namespace flow_test {

struct FlowWorld : ::testing::Test {
    testing_support::TestWorld world;
    engine::GameObject* roomManager = nullptr;
    game::StatsManager* stats = nullptr;
    game::MusicManager* music = nullptr;

    static std::shared_ptr<engine::AudioClip> Loop(const std::string& name) {
        return engine::AudioClip::Load(std::string(GAME_DATA_DIR) + "/audio/" + name);
    }

    // The statistics and, below them, the music with the shipped loops.
    void MakeRoomManager() {
        roomManager = world.Make("Room Manager");
        roomManager->SetTag(game::tag::RoomManager);
        stats = roomManager->AddComponent<game::StatsManager>();
        engine::GameObject* musicObject = world.Make("Music");
        musicObject->transform()->SetParent(roomManager->transform(), false);
        auto version = [&](const char* name, const char* file) {
            engine::GameObject* go = world.Make(name);
            go->transform()->SetParent(musicObject->transform(), false);
            auto* source = go->AddComponent<engine::AudioSource>();
            source->playOnAwake = false;
            source->loop = true;
            source->volume = 0;
            source->clip = Loop(file);
            return source;
        };
        music = musicObject->AddComponent<game::MusicManager>();
        music->cleanTheme = version("Clean", "MusicClean.wav");
        music->battleTheme = version("Battle", "MusicBattle.wav");
        music->bossTheme = version("Boss", "MusicBoss.wav");
    }

    game::CameraController* MakeCamera() {
        engine::GameObject* cam = world.Make("Camera");
        cam->SetTag(game::tag::MainCamera);
        return cam->AddComponent<game::CameraController>();
    }

    engine::GameObject* MakeRoom(const std::string& name, engine::Transform* parent = nullptr) {
        engine::GameObject* room = world.Make(name);
        if (parent) room->transform()->SetParent(parent, false);
        room->AddComponent<game::GoreZone>();
        return room;
    }
};

}  // namespace flow_test
