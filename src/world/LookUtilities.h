// Small look components level designers and templates use: flickering lights, scrolling
// textures, fading and growing sprites, lines and lights, copied images and lines, text
// flip-books and material switches. Each changes its own object unless a target is set.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class LineRenderer;
class Material;
}  // namespace engine

namespace game {

enum class FadeType { Sprite = 0, Line = 1, Light = 2 };
enum class CopyType { None = 0, WeaponIcon = 1, WeaponShadow = 2 };

// A marker level data may carry.
class Blink : public engine::Behaviour {
public:
    static void Describe(engine::Schema<Blink>& s);
};

class CopyImage : public engine::Behaviour {
public:
    engine::Ref<engine::Image> img;
    engine::Ref<engine::Image> imgToCopy;
    CopyType copyType = CopyType::None;
    bool copyColor = false;

    void Update() override;
    static void Describe(engine::Schema<CopyImage>& s);
};

class CopyLineRenderer : public engine::Behaviour {
public:
    engine::Ref<engine::LineRenderer> lr;
    engine::Ref<engine::LineRenderer> toCopy;
    float origWidth = 1;

    void Start() override;
    void Update() override;
    static void Describe(engine::Schema<CopyLineRenderer>& s);
};

class Flicker : public engine::Behaviour {
public:
    float delay = 1;  // seconds between flickers
    float timeRandomizer = 0, intensityRandomizer = 0, rangeRandomizer = 0;
    bool onlyOnce = false, quickFlicker = false, stopAudio = false;
    float intensity = 0, range = 0;  // the light's, taken when created

    void Awake() override;
    void Flickering();
    void Off();
    static void Describe(engine::Schema<Flicker>& s);

private:
    void Schedule();
};

class ScaleNFade : public engine::Behaviour {
public:
    bool scale = false, fade = false, dontDestroyOnZero = false;
    FadeType ft = FadeType::Sprite;
    float scaleSpeed = 0, fadeSpeed = 0;

    void Update() override;
    void FixedUpdate() override;
    static void Describe(engine::Schema<ScaleNFade>& s);
};

class ScrollingTexture : public engine::Behaviour {
public:
    float scrollSpeedX = 0, scrollSpeedY = 0;  // texture widths per second

    void Update() override;
    static void Describe(engine::Schema<ScrollingTexture>& s);
};

class SpriteController : public engine::Behaviour {
public:
    engine::Vector3 randomRotation;  // Euler degrees per random step
    bool blinking = false;
    float fadeSpeed = 0, shrinkSpeed = 0;
    float originalAlpha = 1;
    engine::Vector3 originalScale;

    void Awake() override;
    void Update() override;
    static void Describe(engine::Schema<SpriteController>& s);
};

class SwitchMaterial : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::Material>> materials;

    void Switch(int i);
    static void Describe(engine::Schema<SwitchMaterial>& s);
};

class TextAnimation : public engine::Behaviour {
public:
    std::vector<std::string> frames;
    float fps = 1;
    float frame = 0;

    void Update() override;
    static void Describe(engine::Schema<TextAnimation>& s);
};

}  // namespace game
