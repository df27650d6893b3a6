// The look utilities' behaviour: flickers scheduled by delayed calls, per-frame fades and
// scrolls, copies of images and lines, and material switches called from level data.
#include "world/LookUtilities.h"

#include <cmath>
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "weapons/WeaponHUD.h"

using namespace engine;

namespace game {

namespace {
// Drives small visual effects, each confined to its own object apart from the sources the copiers
// read. Most look their components up when they need them and quietly skip the work if one is
// absent. Continuous effects advance by frame time in Update, the line fade steps in FixedUpdate,
// and the flicker keeps itself going by scheduling its next call at the end of each one. Where an
// effect overwrites a value it later needs, such as a light's intensity or a line's width, it
// stores the original first, in Awake or Start.
constexpr float kQuickFlickerSeconds = 0.1f;  // lit this long in a quick flicker
constexpr int kSpriteTurnSteps = 360;         // whole steps 0..359
}  // namespace

void Blink::Describe(Schema<Blink>&) {}

// ---- Copies ----

void CopyImage::Update() {
    if (!img) img = gameObject()->GetComponent<Image>();
    // Retried each frame until an image turns up, since the weapon panel may appear later. An
    // image set by level data skips the search, and so does a copy type of None.
    if (!imgToCopy && copyType != CopyType::None) {
        // The weapon panel has one icon, the main one.
        if (WeaponHUD* hud = FindObjectOfType<WeaponHUD>()) {
            GameObject* from = hud->gameObject();
            // The shadow is taken from the panel's first child. Without children this yields null,
            // and the search runs again next frame.
            if (copyType == CopyType::WeaponShadow)
                from = hud->transform()->childCount() > 0 ? hud->transform()->GetChild(0)->gameObject() : nullptr;
            if (from) imgToCopy = from->GetComponent<Image>();
        }
    }
    Image* to = img.get();
    Image* src = imgToCopy.get();
    if (!to || !src) return;
    // Copied every frame, so a weapon change shows up without any notification.
    to->sprite = src->sprite;
    if (copyColor) to->color = src->color;
}

void CopyImage::Describe(Schema<CopyImage>& s) {
    s.field("img", &CopyImage::img)
        .field("imgToCopy", &CopyImage::imgToCopy)
        .field("copyType", &CopyImage::copyType)
        .field("copyColor", &CopyImage::copyColor);
}

void CopyLineRenderer::Start() {
    if (!lr) lr = gameObject()->GetComponent<LineRenderer>();
    // The search begins at the parent because this object's own line renderer would otherwise be
    // found first and copied onto itself.
    if (Transform* parent = transform()->parent()) toCopy = parent->gameObject()->GetComponentInParent<LineRenderer>(true);
    if (lr) origWidth = lr->widthMultiplier;
}

void CopyLineRenderer::Update() {
    if (!lr || !toCopy) return;
    lr->SetPositions(toCopy->positions);
    // The authored width acts as a factor: 2 here with a source at 0.5 gives 1. It has to come
    // from Start, since this line overwrites the multiplier each frame and reading it back would
    // compound.
    lr->widthMultiplier = toCopy->widthMultiplier * origWidth;
}

void CopyLineRenderer::Describe(Schema<CopyLineRenderer>& s) {
    s.field("lr", &CopyLineRenderer::lr).field("toCopy", &CopyLineRenderer::toCopy).field("origWidth", &CopyLineRenderer::origWidth);
}

// ---- Flicker ----

void Flicker::Awake() {
    if (Light* l = gameObject()->GetComponent<Light>()) {
        intensity = l->intensity;
        range = l->range;
        // Stored first, then zeroed, so the light starts dark and the first Flickering call turns
        // it on.
        l->intensity = 0;
        l->range = 0;
    }
    Schedule();
}

void Flicker::Schedule() {
    // The wait is rolled anew for every call: delay 1 with a randomizer of 0.25 gives 0.75 to 1.25
    // s.
    const float wait = timeRandomizer != 0 ? delay + Random::Range(-timeRandomizer, timeRandomizer) : delay;
    Invoke("Flickering", wait);
}

void Flicker::Flickering() {
    Light* l = gameObject()->GetComponent<Light>();
    AudioSource* a = gameObject()->GetComponent<AudioSource>();
    // The intensity itself is the on/off state, so each call toggles the light. Without
    // quickFlicker a full on-and-off cycle therefore takes two waits.
    if (l && l->intensity != 0) {
        l->intensity = 0;
        if (stopAudio && a) a->Stop();
    } else if (l) {
        // The jitter is added to the stored base, not to the current value, so repeated flickers
        // don't drift away from the authored look.
        l->intensity = intensity + (intensityRandomizer != 0 ? Random::Range(-intensityRandomizer, intensityRandomizer) : 0);
        l->range = range + (rangeRandomizer != 0 ? Random::Range(-rangeRandomizer, rangeRandomizer) : 0);
        if (a) a->Play();
        // Off darkens the light ahead of the next scheduled call, which then finds it dark and
        // flashes again instead of toggling it off.
        if (quickFlicker) Invoke("Off", kQuickFlickerSeconds);
    }
    // With onlyOnce the chain ends after one toggle: the light comes on and stays on, unless
    // quickFlicker puts it out.
    if (!onlyOnce) Schedule();
}

void Flicker::Off() {
    if (Light* l = gameObject()->GetComponent<Light>()) l->intensity = 0;
    if (AudioSource* a = gameObject()->GetComponent<AudioSource>(); a && stopAudio) a->Stop();
}

void Flicker::Describe(Schema<Flicker>& s) {
    s.field("delay", &Flicker::delay)
        .field("timeRandomizer", &Flicker::timeRandomizer)
        .field("intensityRandomizer", &Flicker::intensityRandomizer)
        .field("rangeRandomizer", &Flicker::rangeRandomizer)
        .field("onlyOnce", &Flicker::onlyOnce)
        .field("quickFlicker", &Flicker::quickFlicker)
        .field("stopAudio", &Flicker::stopAudio)
        .op("Flickering", &Flicker::Flickering)
        .op("Off", &Flicker::Off);
}

// ---- Scale and fade ----

void ScaleNFade::Update() {
    const float dt = Time::deltaTime;
    if (scale) {
        const float g = scaleSpeed * dt;
        // Adds the same amount to each axis instead of multiplying, so proportions change: (1, 2,
        // 1) at speed 1 becomes (2, 3, 2) after a second.
        transform()->SetLocalScale(transform()->localScale() + Vector3{g, g, g});
    }
    if (!fade) return;
    // Stays false when the needed component is absent, so an object with nothing to fade isn't
    // destroyed.
    bool gone = false;
    if (ft == FadeType::Sprite) {
        if (auto* sr = gameObject()->GetComponent<SpriteRenderer>()) {
            sr->color.a = Mathf::Max(sr->color.a - fadeSpeed * dt, 0.0f);
            gone = sr->color.a <= 0;
        }
    } else if (ft == FadeType::Light) {
        if (auto* l = gameObject()->GetComponent<Light>()) {
            // A light fades by shrinking its reach; its intensity is untouched. The floor at 0
            // keeps the range from going negative while dontDestroyOnZero holds the object.
            l->range = Mathf::Max(l->range - fadeSpeed * dt, 0.0f);
            gone = l->range <= 0;
        }
    }
    if (gone && !dontDestroyOnZero) Destroy(gameObject());
}

void ScaleNFade::FixedUpdate() {
    if (!fade || ft != FadeType::Line) return;
    auto* lr = gameObject()->GetComponent<LineRenderer>();
    if (!lr) return;
    // Per physics step, not scaled by its length: lines fade at the fixed rate.
    const float a = lr->startColor.a - fadeSpeed;
    lr->startColor.a = a;
    // The end takes the start's alpha, so a line authored with unequal ends becomes uniform on the
    // first step. At fadeSpeed 0.02 an opaque line lasts about 50 physics steps.
    lr->endColor.a = a;
    if (a <= 0) Destroy(gameObject());
}

void ScaleNFade::Describe(Schema<ScaleNFade>& s) {
    s.field("scale", &ScaleNFade::scale)
        .field("fade", &ScaleNFade::fade)
        .field("dontDestroyOnZero", &ScaleNFade::dontDestroyOnZero)
        .field("ft", &ScaleNFade::ft)
        .field("scaleSpeed", &ScaleNFade::scaleSpeed)
        .field("fadeSpeed", &ScaleNFade::fadeSpeed);
}

// ---- Scrolling texture ----

void ScrollingTexture::Update() {
    auto* r = gameObject()->GetComponent<Renderer>();
    if (!r) return;
    const Vector2 step{scrollSpeedX * Time::deltaTime, scrollSpeedY * Time::deltaTime};
    for (const std::shared_ptr<Material>& m : r->materials())
        if (m) m->SetMainTextureOffset(m->mainTextureOffset() + step);
}

void ScrollingTexture::Describe(Schema<ScrollingTexture>& s) {
    s.field("scrollSpeedX", &ScrollingTexture::scrollSpeedX).field("scrollSpeedY", &ScrollingTexture::scrollSpeedY);
}

// ---- Sprite controller ----

void SpriteController::Awake() {
    // One roll scales the whole vector, so the axes turn together: (0, 0, 1) with a roll of 90
    // turns 90 degrees about z. A zero vector skips the roll.
    if (randomRotation != Vector3::zero())
        transform()->Rotate(randomRotation * static_cast<float>(Random::Range(0, kSpriteTurnSteps)));
    // This alpha is the upper turning point when blinking; 0 is the lower one.
    if (auto* sr = gameObject()->GetComponent<SpriteRenderer>()) originalAlpha = sr->color.a;
    originalScale = transform()->localScale();
}

void SpriteController::Update() {
    const float dt = Time::deltaTime;
    if (auto* sr = gameObject()->GetComponent<SpriteRenderer>(); sr && fadeSpeed != 0) {
        sr->color.a -= fadeSpeed * dt;
        if (blinking) {
            // The sign test prevents a double flip. If alpha overshoots to -0.03 and the next,
            // shorter step only brings it to -0.01, the speed is already negative and stays so,
            // letting the sprite climb back.
            if (sr->color.a <= 0 && fadeSpeed > 0) fadeSpeed = -fadeSpeed;
            else if (sr->color.a >= originalAlpha && fadeSpeed < 0) fadeSpeed = -fadeSpeed;
        }
    }
    if (shrinkSpeed > 0) {
        const float k = shrinkSpeed * dt;
        transform()->SetLocalScale(transform()->localScale() - Vector3{k, k, k});
    }
}

void SpriteController::Describe(Schema<SpriteController>& s) {
    s.field("randomRotation", &SpriteController::randomRotation)
        .field("blinking", &SpriteController::blinking)
        .field("fadeSpeed", &SpriteController::fadeSpeed)
        .field("shrinkSpeed", &SpriteController::shrinkSpeed);
}

// ---- Material switch ----

void SwitchMaterial::Switch(int i) {
    auto* r = gameObject()->GetComponent<MeshRenderer>();
    // An index outside the list leaves the current material in place. The negative check must come
    // before the cast to size_t, which would turn -1 into a huge index.
    if (!r || i < 0 || i >= static_cast<int>(materials.size())) return;
    // Makes slot 0 exist before it is written; other slots are kept.
    if (r->sharedMaterials.empty()) r->sharedMaterials.resize(1);
    r->sharedMaterials[0] = materials[static_cast<size_t>(i)];
}

void SwitchMaterial::Describe(Schema<SwitchMaterial>& s) {
    s.field("materials", &SwitchMaterial::materials).op("Switch", &SwitchMaterial::Switch);
}

// ---- Text flip-book ----

void TextAnimation::Update() {
    if (frames.empty()) return;
    frame += Time::deltaTime * fps;
    int i = static_cast<int>(std::floor(frame));
    const int last = static_cast<int>(frames.size()) - 1;
    // A long frame can carry the counter past the end, so the index is held at the last entry.
    if (i > last) i = last;
    if (auto* text = gameObject()->GetComponent<Text>()) text->text = frames[static_cast<size_t>(i)];
    // The counter restarts in the same update that shows the last entry, so that entry stays up
    // only until the next update. With four entries at 10 fps, the first three get about 0.1 s
    // each and the fourth a single frame.
    if (i >= last) frame = 0;
}

void TextAnimation::Describe(Schema<TextAnimation>& s) {
    s.field("frames", &TextAnimation::frames).field("fps", &TextAnimation::fps).field("frame", &TextAnimation::frame);
}

ENGINE_REGISTER(Blink);
ENGINE_REGISTER(CopyImage);
ENGINE_REGISTER(CopyLineRenderer);
ENGINE_REGISTER(Flicker);
ENGINE_REGISTER(ScaleNFade);
ENGINE_REGISTER(ScrollingTexture);
ENGINE_REGISTER(SpriteController);
ENGINE_REGISTER(SwitchMaterial);
ENGINE_REGISTER(TextAnimation);

}  // namespace game
