// Boss health bars across the screen: the boss's name over stacked sliders (each layer one
// slice of its health in its own colour), after-images that trail each loss, a shake on
// every hit and a fill-up when first shown. BossHealthBar drives a bar built into the level
// for a floating-head, machine or statue boss and opens the final door when it is beaten;
// AutoBossHealthBar drives a bar that the scene's BossBarManager builds from its templates
// for any enemy (the sandbox arm adds one to a spawned enemy).
#pragma once
#include <string>
#include <vector>
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "player/OrvikSingleton.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class EnemyBody;
class EnemyIdentifier;
class FinalDoor;
class MusicManager;

using SliderList = std::vector<engine::Ref<engine::Slider>>;

// The slider rules both bars share: fill-up, losses layer by layer, after-images, shake.
class BossBarTracking : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> filler;  // the part that shakes
    engine::Vector3 originalPosition;
    int currentHpSlider = 0, currentAfterImageSlider = 0;
    float introCharge = 0;
    float shakeTime = 0;
    float waitForDamage = 0;
    bool done = false;

    static void Describe(engine::Schema<BossBarTracking>& s);

protected:
    // Empties the sliders and points both indexes at the top layer.
    void Reset(const SliderList& hp, const SliderList& after, engine::GameObject* bar);
    void Track(float h, const SliderList& hp, const SliderList& after);
};

class BossHealthBar : public BossBarTracking {
public:
    engine::Ref<engine::GameObject> bossBar;
    SliderList hpSlider;      // bottom layer first
    SliderList hpAfterImage;  // same order
    std::string bossName;
    engine::Ref<FinalDoor> finalDoor;
    engine::Ref<EnemyIdentifier> eid;
    engine::Ref<EnemyBody> spb, mac, stat;
    engine::Ref<MusicManager> mman;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    void DisappearBar();
    void OpenDoors();

    static void Describe(engine::Schema<BossHealthBar>& s);

private:
    EnemyBody* Body() const;
};

struct HealthLayer {
    float health = 0;
};

struct SliderLayer {
    engine::Color color, afterImageColor;
};

class AutoBossHealthBar : public BossBarTracking {
public:
    std::string name;
    std::vector<HealthLayer> hl;
    std::vector<float> healthLayers;  // level data's form of hl: one health per layer
    engine::Ref<EnemyIdentifier> eid;
    engine::Ref<class BossBarManager> bhb;
    SliderList hp, after;
    engine::Ref<engine::GameObject> bar;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::Schema<AutoBossHealthBar>& s);

private:
    bool dying_ = false;
};

class BossHealthSliderTemplate : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Image> fill;
    engine::Ref<engine::GameObject> background;

    static void Describe(engine::Schema<BossHealthSliderTemplate>& s);
};

class BossHealthBarTemplate : public engine::Behaviour {
public:
    engine::Ref<BossHealthSliderTemplate> sliderTemplate;
    engine::Ref<engine::Text> bossNameText;

    static void Describe(engine::Schema<BossHealthBarTemplate>& s);
};

// The scene's single bar builder; nothing creates one on demand.
class BossBarManager : public OrvikSingleton<BossBarManager> {
public:
    using Configure = ConfigureSingletonAttribute<SingletonFlags::NoAutoInstance>;

    engine::Ref<BossHealthBarTemplate> barTemplate;  // "template" in level data
    std::vector<SliderLayer> layers;  // one colour pair per layer index
    // Level data's form of layers: the two colours of each layer index.
    std::vector<engine::Color> colors, afterImageColors;

    void Awake() override;

    // Builds a hidden bar with one health slider and one after-image per layer (at most as
    // many layers as there are colour pairs).
    void CreateBossBar(const std::string& bossName, const std::vector<HealthLayer>& healthLayers, SliderList& hp,
                       SliderList& after, engine::Ref<engine::GameObject>& bar);

    static void Describe(engine::Schema<BossBarManager>& s);
};

}  // namespace game
