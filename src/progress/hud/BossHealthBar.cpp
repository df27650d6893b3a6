// The boss bars' slider rules, the level bar's boss link and end, and the run-time bars
// built from the manager's templates.
#include "progress/hud/BossHealthBar.h"

#include <algorithm>
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "enemies/EnemyBody.h"
#include "enemies/EnemyIdentifier.h"
#include "world/FinalDoor.h"
#include "world/MusicManager.h"

using namespace engine;

namespace game {

namespace {
constexpr float kFillRate = 3;          // of the missing health per second while filling up
constexpr float kMinFillRate = 1;       // health per second, so the fill-up ends instead of creeping
constexpr float kShakePerHealth = 5;    // a hit of 1 health shakes by 5
constexpr float kShakeCap = 10;
constexpr float kShakeFall = 10;        // per second
constexpr float kAfterImageWait = 0.15f;  // seconds after a hit before the trail follows
constexpr float kAfterImageGap = 5, kAfterImageBase = 0.5f;  // closing speed: 5 × gap + 0.5 per second
// Delays from the moment the beaten boss's bar is empty: the doors open first, the bar goes later.
constexpr float kDoorDelay = 1, kHideDelay = 3;
// Set again each frame after death, so the shake does not fade out.
constexpr float kDeadShake = 1;
constexpr float kRemoveDead = 4;  // seconds a dead enemy keeps its run-time bar

// The health as this one slider can show it. A layer over 50 to 100 shows 50 for a health of 30,
// so comparisons must use this value and not the raw health.
float Clamped(const Slider& s, float v) { return Mathf::Clamp(v, s.minValue, s.maxValue); }
// Sets the value without running the slider's change listeners; an empty slot is skipped.
void Show(Slider* s, float v) {
    if (s) s->SetValueWithoutNotify(v);
}
// Trails never sit below the health they trail: a fill-up or heal lifts them along.
void RaiseTrails(const SliderList& after, float v) {
    for (const auto& s : after)
        if (s && s->value() < Clamped(*s, v)) Show(s.get(), v);
}
}  // namespace

// ---- shared slider rules ----

void BossBarTracking::Reset(const SliderList& hp, const SliderList& after, GameObject* bar) {
    // Unless one was set beforehand, the part that shakes is the bar's first child.
    if (!filler && bar && bar->transform()->childCount() > 0) filler = bar->transform()->GetChild(0)->gameObject();
    if (filler) originalPosition = filler->transform()->localPosition();
    // Health is lost from the top, so tracking starts at the last slider. An empty list gives -1,
    // which Track checks for.
    currentHpSlider = static_cast<int>(hp.size()) - 1;
    currentAfterImageSlider = static_cast<int>(after.size()) - 1;
    for (const auto& s : hp) Show(s.get(), 0);
    for (const auto& s : after) Show(s.get(), 0);
}

// Runs once per frame with the current health and picks one of three cases: filling up, healing or
// losing health. After that the trail closes in on the current layer and the shake dies down. The
// lists run from the lowest layer to the highest.
void BossBarTracking::Track(float h, const SliderList& hp, const SliderList& after) {
    const float dt = Time::deltaTime;
    if (hp.empty() || currentHpSlider < 0 || static_cast<size_t>(currentHpSlider) >= hp.size()) return;
    Slider* cur = hp[static_cast<size_t>(currentHpSlider)].get();
    if (!cur) return;
    // The health has dropped under the current layer's floor and there is a layer beneath to go on
    // with.
    const bool layerBelow = currentHpSlider > 0 && cur->minValue > h;
    // The second test is needed at a layer's edge: a 50 to 100 layer standing at 50 looks up to
    // date for a health of 45, since 45 clamps to 50, and the bar would never step down.
    if (cur->value() != Clamped(*cur, h) || layerBelow) {
        // introCharge is the highest health shown so far and never falls, so this covers the
        // opening fill-up and any later rise beyond that height.
        if (h > introCharge) {
            // Quick at first, then slower: with 100 missing it fills at 300 per second, and with
            // 0.1 missing the minimum of 1 takes over.
            const float rate = std::max((h - introCharge) * kFillRate, kMinFillRate);
            introCharge = Mathf::MoveTowards(introCharge, h, rate * dt);
            // Every layer gets the same number and shows its own part of it, so the bar fills from
            // the lowest layer up.
            for (const auto& s : hp) Show(s.get(), introCharge);
            RaiseTrails(after, introCharge);
        } else if (h > cur->value() && !layerBelow) {
            // A heal: every layer shows it, and the layer it reaches becomes the current one
            // (for the health and the trail), so the next loss empties the right slider.
            int reached = 0;
            for (size_t i = 0; i < hp.size(); ++i) {
                Show(hp[i].get(), h);
                // Ends on the highest layer whose floor lies under the health. With layers 0 to 50
                // and 50 to 100, a health of 60 reaches layer 1, and exactly 50 stays on layer 0.
                if (hp[i] && hp[i]->minValue < h) reached = static_cast<int>(i);
            }
            currentHpSlider = reached;
            RaiseTrails(after, h);
            // The trail list may be shorter than the health list, so the index is held inside it.
            currentAfterImageSlider = std::min(reached, static_cast<int>(after.size()) - 1);
        } else {
            // Must be measured before the slider is changed. A loss of 3 health asks for 15, which
            // is cut to the cap below.
            shakeTime = (cur->value() - h) * kShakePerHealth;
            Show(cur, h);
            // Each new hit restarts the wait, so the trail holds still until the hits pause.
            waitForDamage = kAfterImageWait;
            if (layerBelow) {
                // One layer per call; a hit that goes through several layers is worked off over
                // the next frames.
                --currentHpSlider;
                Show(hp[static_cast<size_t>(currentHpSlider)].get(), h);
            }
        }
    }

    // Read again, because a heal or a loss may have changed the current layer.
    cur = hp[static_cast<size_t>(currentHpSlider)].get();
    if (currentAfterImageSlider >= 0 && static_cast<size_t>(currentAfterImageSlider) < after.size() && cur) {
        Slider* trail = after[static_cast<size_t>(currentAfterImageSlider)].get();
        if (trail && trail->value() != Clamped(*trail, cur->value())) {
            // The wait applies only while the lowest layer still holds health. On an empty bar the
            // trail starts closing at once.
            if (waitForDamage > 0 && hp[0] && hp[0]->value() > 0) {
                waitForDamage = Mathf::MoveTowards(waitForDamage, 0, dt);
            } else if (trail->value() > cur->value()) {
                const float gap = std::abs(trail->value() - cur->value());
                // With a gap of 10 the trail moves at 50.5 per second. The fixed 0.5 lets it
                // arrive instead of slowing down endlessly.
                Show(trail, Mathf::MoveTowards(trail->value(), cur->value(), (gap * kAfterImageGap + kAfterImageBase) * dt));
            } else {
                // A trail under the health jumps up to it without any animation.
                Show(trail, cur->value());
            }
        }
        // Only a trail above the layer being emptied steps down: an empty top trail at the
        // start would otherwise leave the upper layer without one for the whole fight.
        if (trail && trail->value() <= trail->minValue && currentAfterImageSlider > currentHpSlider)
            --currentAfterImageSlider;
    }

    if (shakeTime != 0) {
        // The cap also limits how long a shake lasts: 10 falling by 10 per second is one second at
        // most.
        shakeTime = std::min(shakeTime, kShakeCap);
        shakeTime = shakeTime - kShakeFall * dt;
        if (shakeTime < 0) {
            shakeTime = 0;
            // Puts the filler back exactly, so no offset from the last shake remains.
            if (filler) filler->transform()->SetLocalPosition(originalPosition);
        } else if (filler) {
            // Offset from the stored position, not the current one, so repeated shakes do not add
            // up.
            filler->transform()->SetLocalPosition(originalPosition + Vector3(Random::Range(-shakeTime, shakeTime),
                                                                             Random::Range(-shakeTime, shakeTime), 0));
        }
    }
}

void BossBarTracking::Describe(Schema<BossBarTracking>& s) {
    s.field("filler", &BossBarTracking::filler)
        .field("originalPosition", &BossBarTracking::originalPosition)
        .field("currentHpSlider", &BossBarTracking::currentHpSlider)
        .field("currentAfterImageSlider", &BossBarTracking::currentAfterImageSlider)
        .field("introCharge", &BossBarTracking::introCharge)
        .field("shakeTime", &BossBarTracking::shakeTime)
        .field("waitForDamage", &BossBarTracking::waitForDamage)
        .field("done", &BossBarTracking::done);
}

// ---- the level's bar ----

void BossHealthBar::Awake() {
    if (!eid) eid = GetComponent<EnemyIdentifier>();
    if (bossBar)
        if (Text* t = bossBar->GetComponentInChildren<Text>(true)) t->text = bossName;
    if (eid) {
        // Three enemy kinds provide a body whose health the bar follows. For others all three
        // references stay empty and Update does nothing.
        switch (eid->type) {
        case EnemyType::Spider: spb = eid->Body(); break;
        case EnemyType::Machine: mac = eid->Body(); break;
        case EnemyType::Statue: stat = eid->Body(); break;
        default: break;
        }
    }
    // Needs the sliders and the bar in place; it also stores the filler's resting position for the
    // shake.
    Reset(hpSlider, hpAfterImage, bossBar.get());
    if (!mman) mman = MusicManager::Find();
}

void BossHealthBar::OnEnable() {
    // Enabling a boss that is already dead must not bring back its music or its bar.
    if (eid && eid->dead) return;
    if (mman) mman->PlayBossMusic();
    if (bossBar) bossBar->SetActive(true);
}

// A boss that is switched off takes its bar with it, without waiting for the delayed hide.
void BossHealthBar::OnDisable() { DisappearBar(); }

EnemyBody* BossHealthBar::Body() const {
    if (spb) return spb.get();
    if (mac) return mac.get();
    return stat.get();
}

// Bosses of other kinds have no health this bar reads: it stays empty.
void BossHealthBar::Update() {
    EnemyBody* body = Body();
    if (!body) return;
    // Comes first, because the test for the end reads the slider it moves, not the health itself.
    Track(body->health, hpSlider, hpAfterImage);
    if (done || hpSlider.empty() || !hpSlider[0] || hpSlider[0]->value() > 0) return;
    // A beaten machine keeps its bar until it has gone limp (its death marks the enemy dead).
    if (mac && !(eid && eid->dead)) return;
    // Set before the delayed calls, so the ending is started once.
    done = true;
    // The strings are the op names listed in Describe and have to match them.
    if (finalDoor) Invoke("OpenDoors", kDoorDelay);
    Invoke("DisappearBar", kHideDelay);
    Log::Info("Invoking");
}

void BossHealthBar::DisappearBar() {
    if (bossBar) bossBar->SetActive(false);
}

void BossHealthBar::OpenDoors() {
    if (finalDoor) finalDoor->Open();
}

void BossHealthBar::Describe(Schema<BossHealthBar>& s) {
    s.inherit<BossBarTracking>()
        .field("bossBar", &BossHealthBar::bossBar)
        .field("hpSlider", &BossHealthBar::hpSlider)
        .field("hpAfterImage", &BossHealthBar::hpAfterImage)
        .field("bossName", &BossHealthBar::bossName)
        .field("finalDoor", &BossHealthBar::finalDoor)
        .field("eid", &BossHealthBar::eid)
        .field("mman", &BossHealthBar::mman)
        .op("DisappearBar", &BossHealthBar::DisappearBar)
        .op("OpenDoors", &BossHealthBar::OpenDoors);
}

// ---- run-time bars ----

void AutoBossHealthBar::Start() {
    // Turns the plain numbers into layers, unless hl was filled beforehand.
    if (hl.empty())
        for (float h : healthLayers) hl.push_back({h});
    if (!eid) eid = GetComponent<EnemyIdentifier>();
    bhb = BossBarManager::Instance();
    // Without a manager there is no bar, and Update returns at once.
    if (!bhb) {
        Log::DeveloperWarning("AutoBossHealthBar \"" + name + "\": no BossBarManager in the scene");
        return;
    }
    // Fills hp, after and bar through references. The bar comes back inactive, or empty when the
    // manager has no template.
    bhb->CreateBossBar(name, hl, hp, after, bar);
    if (bar) bar->SetActive(true);
    // Has to follow the building, as the sliders get their ranges there and zeroing them depends
    // on those.
    Reset(hp, after, bar.get());
}

void AutoBossHealthBar::Update() {
    if (!eid || !bar) return;
    // Still runs after death, so the bar empties and its trail closes while the object waits to be
    // removed.
    Track(eid->health, hp, after);
    if (!eid->dead) return;
    // Renewed after each Track, which would otherwise let it run down.
    shakeTime = kDeadShake;
    // The removal is scheduled once, although this point is reached every frame until it happens.
    if (!dying_) {
        dying_ = true;
        Destroy(gameObject(), kRemoveDead);
    }
}

void AutoBossHealthBar::OnDestroy() {
    // The bar hangs beside the template and not under this object, so it does not go away by
    // itself.
    if (bar) Destroy(bar.get());
}

void AutoBossHealthBar::Describe(Schema<AutoBossHealthBar>& s) {
    s.inherit<BossBarTracking>()
        .field("name", &AutoBossHealthBar::name)
        .field("healthLayers", &AutoBossHealthBar::healthLayers)
        .field("eid", &AutoBossHealthBar::eid)
        .field("bhb", &AutoBossHealthBar::bhb)
        .field("hp", &AutoBossHealthBar::hp)
        .field("after", &AutoBossHealthBar::after)
        .field("bar", &AutoBossHealthBar::bar);
}

// ---- templates and the builder ----

void BossHealthSliderTemplate::Describe(Schema<BossHealthSliderTemplate>& s) {
    s.field("slider", &BossHealthSliderTemplate::slider)
        .field("fill", &BossHealthSliderTemplate::fill)
        .field("background", &BossHealthSliderTemplate::background);
}

void BossHealthBarTemplate::Describe(Schema<BossHealthBarTemplate>& s) {
    s.field("sliderTemplate", &BossHealthBarTemplate::sliderTemplate)
        .field("bossNameText", &BossHealthBarTemplate::bossNameText);
}

void BossBarManager::Awake() {
    OrvikSingleton<BossBarManager>::Awake();
    // Pairs the two colour lists by index. A missing trail colour falls back to the layer's own
    // colour, and layers that are already set are kept.
    if (layers.empty())
        for (size_t i = 0; i < colors.size(); ++i)
            layers.push_back({colors[i], i < afterImageColors.size() ? afterImageColors[i] : colors[i]});
}

namespace {
// One copy of the slider template beside it over [from, to], in colour, background or not.
Slider* SliderCopy(BossHealthSliderTemplate* st, float from, float to, Color colour, bool background) {
    GameObject* copy = Instantiate(st->gameObject(), st->transform()->parent(), false);
    // The template may have been switched off by an earlier build, and its copy would be off too.
    copy->SetActive(true);
    auto* parts = copy->GetComponent<BossHealthSliderTemplate>();
    // The caller still stores the empty result, so the health and trail lists keep matching
    // indexes.
    if (!parts) return nullptr;
    // CreateBossBar asks for the background on the lowest trail alone, so the backdrops do not
    // cover one another.
    if (parts->background) parts->background->SetActive(background);
    if (parts->fill) parts->fill->color = colour;
    Slider* slider = parts->slider.get();
    if (slider) {
        slider->minValue = from;
        slider->maxValue = to;
    }
    return slider;
}
}  // namespace

// Copies the bar template, then makes one trail and one health slider per layer, stacked end to
// end from 0. The templates are switched off afterwards and serve as patterns for the next bar.
void BossBarManager::CreateBossBar(const std::string& bossName, const std::vector<HealthLayer>& healthLayers,
                                   SliderList& hp, SliderList& after, Ref<GameObject>& bar) {
    Log::Info("Creating boss bar for " + bossName);
    // The outputs are cleared first, so a caller without a template gets empty lists and no bar,
    // not leftovers.
    hp.clear();
    after.clear();
    bar = nullptr;
    if (!barTemplate) return;
    GameObject* copy = Instantiate(barTemplate->gameObject(), barTemplate->transform()->parent(), false);
    copy->SetActive(true);
    bar = copy;
    auto* parts = copy->GetComponent<BossHealthBarTemplate>();
    if (parts && parts->bossNameText) parts->bossNameText->text = bossName;
    BossHealthSliderTemplate* st = parts ? parts->sliderTemplate.get() : nullptr;
    if (st) {
        float sum = 0;
        // Each layer needs a colour, so the shorter list decides how many are built.
        const size_t count = std::min(healthLayers.size(), layers.size());
        if (count < healthLayers.size())
            Log::DeveloperWarning("boss bar for " + bossName + ": more health layers than colour layers; the rest are dropped");
        for (size_t i = 0; i < count; ++i) {
            // Layers of 50 and 30 health cover 0 to 50 and 50 to 80.
            const float top = sum + healthLayers[i].health;
            // The trail first, so the health slider made after it draws above it.
            after.emplace_back(SliderCopy(st, sum, top, layers[i].afterImageColor, i == 0));
            hp.emplace_back(SliderCopy(st, sum, top, layers[i].color, false));
            sum = top;
        }
        // This is the copy's own slider template; its work is done once the layers exist.
        st->gameObject()->SetActive(false);
    }
    if (barTemplate->sliderTemplate) barTemplate->sliderTemplate->gameObject()->SetActive(false);
    barTemplate->gameObject()->SetActive(false);
    // Handed back hidden; AutoBossHealthBar switches it on.
    copy->SetActive(false);
}

void BossBarManager::Describe(Schema<BossBarManager>& s) {
    // The listed name differs from the member's here, so data must use "template".
    s.field("template", &BossBarManager::barTemplate)
        .field("colors", &BossBarManager::colors)
        .field("afterImageColors", &BossBarManager::afterImageColors);
}

ENGINE_REGISTER(BossHealthBar);
ENGINE_REGISTER(AutoBossHealthBar);
ENGINE_REGISTER(BossHealthSliderTemplate);
ENGINE_REGISTER(BossHealthBarTemplate);
ENGINE_REGISTER(BossBarManager);

}  // namespace game
