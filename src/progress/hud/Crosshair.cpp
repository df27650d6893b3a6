// The crosshair settings: type, colour (one of them inverts what is behind it) and circles.
#include "progress/hud/Crosshair.h"
#include <array>
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Image.h"
#include "menus/Settings.h"
#include "progress/StatsManager.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr int kInvertingWhite = 0;
// The stored colour choices 1 to 9; 0 is white over the inverting material, anything else white.
constexpr std::array<engine::Color, 10> kColors = {{
    engine::Color::white(), engine::Color::white(), engine::Color::grey(), engine::Color::black(),
    engine::Color::red(), engine::Color::green(), engine::Color::blue(), engine::Color::cyan(),
    engine::Color::yellow(), engine::Color::magenta(),
}};
}  // namespace

void Crosshair::Start() {
    if (!mainch) mainch = GetComponent<engine::Image>();
    if (engine::GameObject* rm = engine::GameObject::FindWithTag(tag::RoomManager))
        if (auto* sm = rm->GetComponent<StatsManager>()) sm->crosshair = gameObject();
    CheckCrossHair();
}

void Crosshair::CheckCrossHair() {
    if (!mainch) mainch = GetComponent<engine::Image>();
    const int type = settings::CrosshairType.Get();
    crossHairType = type;
    auto setMain = [&](bool on) {
        if (mainch) mainch->SetEnabled(on);
    };
    auto setAlts = [&](bool on) {
        for (auto& a : altchs)
            if (a) a->SetEnabled(on);
    };
    switch (type) {
        case 0: setMain(false), setAlts(false); break;
        case 1: setMain(true), setAlts(false); break;
        case 2: setMain(true), setAlts(true); break;
        default: break;  // an unknown type leaves the marks as they are
    }

    const int colorChoice = settings::CrosshairColor.Get();
    const bool known = colorChoice >= 0 && colorChoice < static_cast<int>(kColors.size());
    const engine::Color color = known ? kColors[static_cast<size_t>(colorChoice)] : engine::Color::white();
    const bool invert = colorChoice == kInvertingWhite;
    auto paint = [&](engine::Image* img) {
        if (!img) return;
        img->color = color;
        img->material = invert ? invertMaterial : nullptr;
    };
    paint(mainch.get());
    for (auto& a : altchs) paint(a.get());

    // A stored circle style beyond the sprites this HUD carries (an older or edited file)
    // falls back to the stored default rather than reading past the list.
    int circle = settings::CrosshairHud.Get();
    if (circle < 0 || circle > static_cast<int>(circles.size())) {
        engine::Log::Info("Crosshair: circle style " + std::to_string(circle) + " of \"" +
                          settings::CrosshairHud.key + "\" is not one of the " + std::to_string(circles.size()) +
                          " this HUD has; using " + std::to_string(settings::CrosshairHud.defaultValue));
        circle = settings::CrosshairHud.defaultValue;
        if (circle > static_cast<int>(circles.size())) circle = 0;
    }
    for (auto& c : chuds) {
        if (!c) continue;
        if (circle <= 0) {
            c->SetEnabled(false);
            continue;
        }
        c->SetEnabled(true);
        c->sprite = circles[static_cast<size_t>(circle - 1)];
    }
}

void Crosshair::Describe(engine::Schema<Crosshair>& s) {
    s.field("mainch", &Crosshair::mainch)
        .field("altchs", &Crosshair::altchs)
        .field("chuds", &Crosshair::chuds)
        .field("circles", &Crosshair::circles)
        .field("invertMaterial", &Crosshair::invertMaterial)
        .op("CheckCrossHair", &Crosshair::CheckCrossHair);
}

ENGINE_REGISTER(Crosshair);

}  // namespace game
