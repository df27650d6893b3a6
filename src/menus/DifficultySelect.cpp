// Difficulty labels, the stored choice, its title and the act buttons' locks.
#include "menus/DifficultySelect.h"
#include <array>
#include "engine/core/Log.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/Settings.h"
#include "progress/GameProgressSaver.h"

namespace game {

namespace {
// The index is the stored difficulty number, so the order matters: 2 is STANDARD.
constexpr std::array<const char*, 6> kNames = {"CASUAL EASY", "CASUAL HARD", "STANDARD", "VIOLENT", "BRUTAL",
                                               "MORTIVEX MUST DIE"};
constexpr int kFirstLayerLevels = 5;  // missions 1 to 5 are layer 0
constexpr int kLevelsPerThreeLayers = 10;  // after it, every ten levels form layers of 4, 4 and 2
const engine::Color kClosedGrey{0.3f, 0.3f, 0.3f, 1};
}  // namespace

std::string DifficultyName(int difficulty) {
    // Checked before the cast to an unsigned index. The default is not checked again, so it has to
    // be a valid index itself.
    if (difficulty < 0 || difficulty >= static_cast<int>(kNames.size())) {
        engine::Log::Info("Difficulty " + std::to_string(difficulty) + " has no name; showing the default's");
        difficulty = settings::Difficulty.defaultValue;
    }
    return kNames[static_cast<size_t>(difficulty)];
}

// Up to 5 only the level is written, so the caller's stage stands. Progress 12 gives 12 - 5 = 7,
// which is above 4, so the result is 2-3.
void DifficultySelectButton::StageAndLevel(int p, int& stage, int& level) {
    level = p;
    if (p <= kFirstLayerLevels) return;
    stage = 1;
    level = p - kFirstLayerLevels;
    if (level > kLevelsPerThreeLayers) {
        // From 16 on, each block of ten starts three stages after the last. Progress 27 gives q =
        // 1, stage 7 and level 2; progress 25 gives q = 0, stage 4 and level 10, which the split
        // below turns into 6-2.
        const int q = (p - 16) / kLevelsPerThreeLayers;
        stage = 3 * q + 4;
        level = (p - 16) % kLevelsPerThreeLayers + 1;
    }
    // The larger bound goes first, since 9 and 10 are above 4 as well.
    if (level > 8) {
        stage += 2;
        level -= 8;
    } else if (level > 4) {
        stage += 1;
        level -= 4;
    }
}

void DifficultySelectButton::Start() {
    // Uses the progress made on this button's own difficulty, not on the stored choice.
    StageAndLevel(GameProgressSaver::GetProgress(difficulty), stage, level);
    if (engine::Transform* t = transform()->Find("Progress"))
        if (auto* text = t->gameObject()->GetComponent<engine::Text>())
            text->text = std::to_string(stage) + "-" + std::to_string(level);
}

// Only stores the choice; the title and the act buttons read it again when they are next enabled.
void DifficultySelectButton::SetDifficulty() {
    settings::Difficulty.Set(difficulty);
    engine::Log::Info("Set Difficulty to: " + std::to_string(difficulty));
}

void DifficultySelectButton::Describe(engine::Schema<DifficultySelectButton>& s) {
    s.field("difficulty", &DifficultySelectButton::difficulty)
        .field("stage", &DifficultySelectButton::stage)
        .op("SetDifficulty", &DifficultySelectButton::SetDifficulty);
}

ENGINE_REGISTER(DifficultySelectButton);

void DifficultyTitle::Start() { Check(); }
// Start makes the first check; later enables repeat it, so a title shown again picks up a new
// choice.
void DifficultyTitle::OnEnable() {
    if (started()) Check();
}

void DifficultyTitle::Check() {
    auto* txt = GetComponent<engine::Text>();
    if (!txt) return;
    // A stored difficulty outside the six names no name rather than reading past the list.
    const std::string name = DifficultyName(settings::Difficulty.Get());
    txt->text = lines ? "-- " + name + " --" : name;
}

void DifficultyTitle::Describe(engine::Schema<DifficultyTitle>& s) {
    s.field("lines", &DifficultyTitle::lines).op("Check", &DifficultyTitle::Check);
}

ENGINE_REGISTER(DifficultyTitle);

void MenuActSelect::OnEnable() {
    // An act needing five levels or fewer is open whatever forceOff says. Otherwise progress on
    // the stored difficulty must reach the number: with 15 required, 14 stays closed.
    const bool open = requiredLevels <= kFirstLayerLevels ||
                      (!forceOff && GameProgressSaver::GetProgress(settings::Difficulty.Get()) >= requiredLevels);
    if (auto* b = GetComponent<engine::Button>()) b->interactable = open;
    // The child order matters: the first holds the label, the second is shown only while the act
    // is open.
    if (transform()->childCount() > 0)
        if (auto* t = transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>())
            t->color = open ? engine::Color::white() : kClosedGrey;
    if (transform()->childCount() > 1) transform()->GetChild(1)->gameObject()->SetActive(open);
}

void MenuActSelect::Describe(engine::Schema<MenuActSelect>& s) {
    s.field("requiredLevels", &MenuActSelect::requiredLevels).field("forceOff", &MenuActSelect::forceOff);
}

ENGINE_REGISTER(MenuActSelect);

}  // namespace game
