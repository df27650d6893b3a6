// A custom level's description (title, author, text, picture, the titles its intro and
// results show), the holder its "MenuInstance" scene carries, and the list entry of the
// custom-level page that shows one. Read by FileBrowserLoader and LevelInfoInjector.
#pragma once
#include <memory>
#include <string>
#include "engine/scene/Behaviour.h"

namespace engine {
class Text;
class RawImage;
class Texture2D;
}  // namespace engine

namespace game {

// Plain data set by the level's author; kept as a component so the scene data can hold it.
class LevelInfo : public engine::Behaviour {
public:
    std::string name = "BRIM LOADER LEVEL";
    std::string desc = "A LEVEL FOR THE BRIM LEVEL LOADER";
    std::string auth = "SOMEONE";
    std::shared_ptr<engine::Texture2D> image;
    std::string intro_title = "BRIM /// LOADER";
    std::string intro_subtitle = "THE AESTHETICS OF TORVO";
    std::string finish_text = "???: THE AESTHETICS OF TORVO";

    static void Describe(engine::Schema<LevelInfo>& s);
};

class LevelInfoRef : public engine::Behaviour {
public:
    engine::Ref<LevelInfo> levelInfo;  // on this object when unset

    LevelInfo* info() const;

    static void Describe(engine::Schema<LevelInfoRef>& s);
};

class LevelInfoToUI : public engine::Behaviour {
public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> auth;
    engine::Ref<engine::Text> desc;
    engine::Ref<engine::RawImage> ico;

    void ApplyInfo(const LevelInfo& li);

    static void Describe(engine::Schema<LevelInfoToUI>& s);
};

}  // namespace game
