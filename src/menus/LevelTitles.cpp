// The typed level title, its trigger, the mission-name text and the first level's title.
#include "menus/LevelTitles.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "menus/GetMissionName.h"
#include "menus/Settings.h"
#include "progress/GameProgressSaver.h"
#include "progress/PreviousMissionSaver.h"
#include "progress/StatsManager.h"
#include "world/MusicManager.h"
#include "world/Names.h"

namespace game {

namespace {
// Scaled seconds between two typed characters: at most one a frame.
constexpr float kTypeInterval = 0.001f;
// Pause between the last step of the layer line, when the typing sound stops, and the first step
// of the name.
constexpr float kBetweenLines = 0.5f;
// Counted from the end of the name's typing, so both lines stay readable together before the fade.
constexpr float kShownBeforeFade = 3;
constexpr float kFadePerSecond = 1;  // alpha
constexpr float kTitleShown = 4.5f;   // s the first level's title stays
constexpr float kTitleFall = 10;      // units per second the title sequence sinks

// Writes the same first n characters to each text, so a line and its shadow copy stay in step. An
// empty string with 0 blanks them.
void ShowFirst(std::vector<engine::Ref<engine::Text>>& texts, const std::string& s, size_t n) {
    for (auto& t : texts)
        if (t) t->text = s.substr(0, n);
}
}  // namespace

// --- the popup

void LevelNamePopup::TakeTitles() {
    // The first text of each line is the source of its title, so both must be there before
    // anything is taken.
    if (layerText.empty() || nameText.empty() || !layerText[0] || !nameText[0]) return;
    // The texts are blanked below, so a second call finds them empty. Returning here keeps the
    // stored strings from being overwritten with nothing.
    if (layerText[0]->text.empty() || nameText[0]->text.empty()) return;
    layerString = layerText[0]->text;
    nameString = nameText[0]->text;
    aud = GetComponent<engine::AudioSource>();
    ShowFirst(layerText, "", 0);
    ShowFirst(nameText, "", 0);
}

// Before Start has run this does nothing and leaves the capture to Start; a later enable tries it
// again.
void LevelNamePopup::OnEnable() {
    if (started()) TakeTitles();
}
void LevelNamePopup::Start() { TakeTitles(); }

void LevelNamePopup::NameAppear() {
    // A call that comes while either string is empty leaves activated unset, so a later call can
    // still start the title.
    if (activated || layerString.empty() || nameString.empty()) return;
    activated = true;
    if (aud) aud->Play();
    StartCoroutine(ShowLayer());
}

engine::Routine LevelNamePopup::ShowLayer() {
    // The bound is inclusive: i is the number of characters shown, so a 5-letter line takes six
    // steps, from blank at 0 to complete at 5.
    for (size_t i = 0; i <= layerString.size(); ++i) {
        ShowFirst(layerText, layerString, i);
        co_await engine::Seconds{kTypeInterval};
    }
    if (aud) aud->Stop();
    co_await engine::Seconds{kBetweenLines};
    // The name starts from the end of this routine, so the two lines are typed one after the other
    // and share one sound source.
    StartCoroutine(ShowName());
}

engine::Routine LevelNamePopup::ShowName() {
    if (aud) aud->Play();
    for (size_t i = 0; i <= nameString.size(); ++i) {
        ShowFirst(nameText, nameString, i);
        co_await engine::Seconds{kTypeInterval};
    }
    if (aud) aud->Stop();
    co_await engine::Seconds{kShownBeforeFade};
    // Hands over to Update, which does nothing until this flag is set.
    fadingOut = true;
}

void LevelNamePopup::Update() {
    if (!fadingOut) return;
    float last = 1;
    auto fade = [&](std::vector<engine::Ref<engine::Text>>& texts) {
        for (auto& t : texts) {
            if (!t) continue;
            engine::Color c = t->color;
            // MoveTowards stops at 0 instead of overshooting. At a rate of 1, a text at full alpha
            // is gone after one second and one at 0.5 after half a second.
            c.a = engine::Mathf::MoveTowards(c.a, 0, engine::Time::deltaTime * kFadePerSecond);
            t->color = c;
            last = c.a;
        }
    };
    fade(layerText);
    fade(nameText);
    if (last <= 0) fadingOut = false;
}

void LevelNamePopup::Describe(engine::Schema<LevelNamePopup>& s) {
    s.field("layerText", &LevelNamePopup::layerText)
        .field("nameText", &LevelNamePopup::nameText)
        .op("NameAppear", &LevelNamePopup::NameAppear);
}

ENGINE_REGISTER(LevelNamePopup);

// --- its trigger

void LevelNameActivator::Start() {
    if (!col) col = GetComponent<engine::Collider>();
    // Without a trigger volume there is nothing for the player to enter, so the title starts at
    // once.
    if (!col || !col->isTrigger()) {
        Fire();
        return;
    }
    waitingForPlayer = true;
}

void LevelNameActivator::OnTriggerEnter(engine::Collider& other) {
    if (waitingForPlayer && other.gameObject()->CompareTag(tag::Player)) Fire();
}

void LevelNameActivator::Fire() {
    // Cleared first, so another trigger event cannot start the title again. Destroy then removes
    // this component, not its object, whether or not a popup was found.
    waitingForPlayer = false;
    if (auto* popup = engine::FindObjectOfType<LevelNamePopup>()) popup->NameAppear();
    engine::Destroy(this);
}

void LevelNameActivator::Describe(engine::Schema<LevelNameActivator>& s) { s.field("col", &LevelNameActivator::col); }

ENGINE_REGISTER(LevelNameActivator);

// --- the mission-name text

void LevelNameFinder::OnEnable() {
    if (!targetText) targetText = GetComponent<engine::Text>();
    // The saver is searched for only when the previous mission is wanted. If none is found, the
    // latest-mission branch below can still supply a number.
    auto* saver = lookForPreviousMission ? engine::FindObjectOfType<PreviousMissionSaver>(true) : nullptr;
    if (saver) otherLevelNumber = saver->previousMission;
    else if (lookForLatestMission) otherLevelNumber = GameProgressSaver::GetProgress(settings::Difficulty.GetOther());
    if (!lookForPreviousMission || !targetText) return;
    const std::string gap = breakLine ? "\n" : "";
    // 0 means no other mission is known. The text then falls back to this level's bare number
    // instead of a mission name.
    if (otherLevelNumber != 0) {
        targetText->text = textBeforeName + gap + GetMissionName::GetMission(otherLevelNumber);
        return;
    }
    // A number that is already set wins; the StatsManager on the room manager's object is asked
    // only while it is 0.
    if (thisLevelNumber == 0)
        if (engine::GameObject* rm = engine::GameObject::FindWithTag(tag::RoomManager))
            if (auto* sm = rm->GetComponent<StatsManager>()) thisLevelNumber = sm->levelNumber;
    // With "LEVEL " as the prefix, no line break and level 3, this gives "LEVEL 3".
    targetText->text = textBeforeName + gap + std::to_string(thisLevelNumber);
}

void LevelNameFinder::Describe(engine::Schema<LevelNameFinder>& s) {
    using F = LevelNameFinder;
    s.field("textBeforeName", &F::textBeforeName)
        .field("breakLine", &F::breakLine)
        .field("thisLevelNumber", &F::thisLevelNumber)
        .field("otherLevelNumber", &F::otherLevelNumber)
        .field("targetText", &F::targetText)
        .field("lookForPreviousMission", &F::lookForPreviousMission)
        .field("lookForLatestMission", &F::lookForLatestMission);
}

ENGINE_REGISTER(LevelNameFinder);

// --- the first level's title

void TitleScreen::OnTriggerEnter(engine::Collider& other) {
    // The sequence runs once, and only the player's collider starts it.
    if (sequenceStarted || !other.gameObject()->CompareTag(tag::Player)) return;
    sequenceStarted = true;
    RevolverPickedUp();
    for (auto& h : hud)
        if (h) h->SetActive(true);
    if (!mman) mman = MusicManager::Find();
    if (mman) {
        mman->StartMusic();
        mman->PlayBattleMusic();
    }
    if (titleScreen) {
        titleScreen->SetActive(true);
        // The text found here is kept in title; the screen is switched on first, which also lets
        // Update begin sinking.
        title = titleScreen->GetComponentInChildren<engine::Text>(true);
    }
    // HideTitle is called by name, the same one Describe registers as an op, so keep the two in
    // step when renaming.
    Invoke("HideTitle", kTitleShown);
}

// Moves the parent, not this object, and only while the title is active. At 10 units per second
// for 4.5 seconds it sinks by about 45 units.
void TitleScreen::Update() {
    if (!sequenceStarted || !titleScreen || !titleScreen->activeSelf()) return;
    if (engine::Transform* p = transform()->parent()) p->Translate({0, -kTitleFall * engine::Time::deltaTime, 0});
}

// Swaps the revolver lying in the world for the other one. It is also an op, and calling it alone
// does not start the title sequence.
void TitleScreen::RevolverPickedUp() {
    if (worldRevolver) worldRevolver->SetActive(false);
    if (revolver) revolver->SetActive(true);
}

// Hiding the title also ends the sinking in Update, and only now is the arena activator switched
// on.
void TitleScreen::HideTitle() {
    if (titleScreen) titleScreen->SetActive(false);
    if (arenaActivator) arenaActivator->SetActive(true);
}

void TitleScreen::Describe(engine::Schema<TitleScreen>& s) {
    using T = TitleScreen;
    // sequenceStarted and title are left out because the sequence sets them as it runs.
    s.field("hud", &T::hud)
        .field("titleScreen", &T::titleScreen)
        .field("worldRevolver", &T::worldRevolver)
        .field("revolver", &T::revolver)
        .field("arenaActivator", &T::arenaActivator)
        .field("mman", &T::mman)
        .op("RevolverPickedUp", &T::RevolverPickedUp)
        .op("HideTitle", &T::HideTitle);
}

ENGINE_REGISTER(TitleScreen);

}  // namespace game
