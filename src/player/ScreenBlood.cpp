/*
 * Puts a blood splash at a random spot with a random sprite, then fades it out and destroys its
 * object. Start copies the image's colour into clr; Update lowers that copy's alpha and writes it
 * back each frame.
 */
#include "player/ScreenBlood.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace game {

namespace {
// Where a splash may land, in canvas units around the centre: x from -400 to 399, y from
// -250 to 249.
constexpr int kSpreadX = 400, kSpreadY = 250;
}  // namespace

void ScreenBlood::Start() {
    if (!img) img = GetComponent<Image>();
    if (!rct) rct = GetComponent<RectTransform>();
    if (rct) {
        float x = static_cast<float>(Random::Range(-kSpreadX, kSpreadX));
        float y = static_cast<float>(Random::Range(-kSpreadY, kSpreadY));
        rct->anchoredPosition = {x, y};
    }
    if (img && !sprites.empty()) img->sprite = sprites[Random::Range(0, static_cast<int>(sprites.size()))];
    if (img) clr = img->color;
}

void ScreenBlood::Update() {
    // Alpha falls by 1 per second, so a splash that starts at 0.5 is gone after half a second.
    clr.a -= Time::deltaTime;
    if (img) img->color = clr;
    if (clr.a <= 0) Destroy(gameObject());
}

void ScreenBlood::Describe(Schema<ScreenBlood>& s) {
    s.field("img", &ScreenBlood::img)
        .field("rct", &ScreenBlood::rct)
        .field("clr", &ScreenBlood::clr)
        .field("sprites", &ScreenBlood::sprites);
}

ENGINE_REGISTER(ScreenBlood);

}  // namespace game
