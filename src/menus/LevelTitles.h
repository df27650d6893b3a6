// A level's title: LevelNamePopup types the layer line and then the level name when the level
// begins and fades them; LevelNameActivator starts it (at once, or when the player enters
// its trigger); LevelNameFinder names the previous or latest mission in a text; TitleScreen
// is the first level's title sequence when the revolver is picked up.
#pragma once
#include <string>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
class Collider;
class Text;
}  // namespace engine

namespace game {

class MusicManager;

class LevelNamePopup : public engine::Behaviour {
public:
    // Each line is drawn by a text and its shadow copy.
    std::vector<engine::Ref<engine::Text>> layerText, nameText;

    std::string layerString, nameString;
    bool activated = false;
    bool fadingOut = false;
    engine::Ref<engine::AudioSource> aud;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    // Starts the title once; the level's activator and its final door both call it.
    void NameAppear();

    static void Describe(engine::Schema<LevelNamePopup>& s);

private:
    void TakeTitles();
    engine::Routine ShowLayer();
    engine::Routine ShowName();
};

class LevelNameActivator : public engine::Behaviour {
public:
    engine::Ref<engine::Collider> col;
    bool waitingForPlayer = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<LevelNameActivator>& s);

private:
    void Fire();
};

class LevelNameFinder : public engine::Behaviour {
public:
    std::string textBeforeName;
    bool breakLine = false;
    int thisLevelNumber = 0;
    int otherLevelNumber = 0;
    engine::Ref<engine::Text> targetText;
    bool lookForPreviousMission = false;
    bool lookForLatestMission = false;

    void OnEnable() override;

    static void Describe(engine::Schema<LevelNameFinder>& s);
};

class TitleScreen : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> hud;
    engine::Ref<engine::GameObject> titleScreen, worldRevolver, revolver, arenaActivator;
    engine::Ref<MusicManager> mman;

    bool sequenceStarted = false;
    engine::Ref<engine::Text> title;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void RevolverPickedUp();
    void HideTitle();

    static void Describe(engine::Schema<TitleScreen>& s);
};

}  // namespace game
