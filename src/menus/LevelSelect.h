// The main menu's level pages: one LevelSelectPanel per mission (its name, lock, rank
// letter, found secrets and challenge from the mission's rank record), a LayerSelect per
// layer that grades its levels, a ChapterSelectButton per act that grades its layers, and
// the secret-mission panel and challenge hover of each layer. A panel's PLAY loads the
// mission's scene where the build list holds it, so a scene added to the build shows up.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

struct RankData;
class LayerSelect;

// The rank letter of a stored rank code: 1 C, 2 B, 3 A, 4 to 6 S, anything else D; and the
// score it counts in a layer's grade (D 0 .. S 4).
int RankScore(int code);
std::string RankText(int code, bool coloured);

class LevelSelectPanel : public engine::Behaviour {
public:
    int levelNumber = 0;
    int levelNumberInLayer = 0;
    std::shared_ptr<engine::Sprite> lockedSprite, unlockedSprite;
    std::vector<engine::Ref<engine::Image>> secretIcons;
    engine::Ref<engine::Image> challengeIcon;

    std::shared_ptr<engine::Sprite> origSprite;
    std::string origName;
    engine::Ref<engine::GameObject> challengeChecker;
    engine::Ref<LayerSelect> ls;
    int tempInt = 0;
    bool allSecrets = false;
    bool beenChecked = false;

    void OnDisable() override;
    // A panel checks itself once each time it is shown (its layer may check it first).
    void Update() override;

    void CheckScore();
    // Loads the mission's scene.
    void Play();

    static void Describe(engine::Schema<LevelSelectPanel>& s);

private:
    void ShowRecord(const RankData& record, int difficulty);
    void ResetStats();
    void SetInteractable(bool on);
    engine::Text* Child(const char* name) const;
    engine::Image* Frame() const;
};

class LayerSelect : public engine::Behaviour {
public:
    int layerNumber = 0;
    int levelAmount = 0;
    engine::Ref<engine::GameObject> secretMissionPanel;
    engine::Ref<engine::Text> secretMissionText;

    float totalScore = 0, scoresChecked = 0;
    int perfects = 0, golds = 0, trueScore = 0;
    bool complete = false, allPerfects = false, gold = false, secretMission = false;
    engine::Ref<engine::Text> rankText;

    void OnDisable() override;

    void CheckScore();
    void AddScore(int score, bool perfect);
    void Gold();
    void SecretMissionDone();

    static void Describe(engine::Schema<LayerSelect>& s);

private:
    void Reset(bool all);
};

class ChapterSelectButton : public engine::Behaviour {
public:
    std::vector<engine::Ref<LayerSelect>> layersInChapter;
    engine::Ref<engine::Text> rankText;
    engine::Ref<engine::Image> buttonBg;
    int totalScore = 0, golds = 0, allPerfects = 0;
    bool notComplete = false;

    void OnEnable() override;
    void OnDisable() override;

    void CheckScore();

    static void Describe(engine::Schema<ChapterSelectButton>& s);

private:
    void Reset();
};

class SecretMissionPanel : public engine::Behaviour {
public:
    int missionNumber = 0;

    void OnEnable() override;
    void GotEnabled();

    static void Describe(engine::Schema<SecretMissionPanel>& s);
};

// Shows the challenge's description (child 1 of its parent) while the pointer is over it.
class MenuChallengeHover : public engine::Behaviour,
                           public engine::PointerEnterHandler,
                           public engine::PointerExitHandler {
public:
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;

    static void Describe(engine::Schema<MenuChallengeHover>& s);
};

}  // namespace game
