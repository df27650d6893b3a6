// The message box and what fills it. HudMessager is the one way code shows a message (tips,
// the major-assist notice, the shop, secrets); HudMessageReceiver sits on the box tagged
// "MessageHud" and shows each for 5 s; HudMessage is a message placed in a level (a trigger,
// or added at run time by out-of-bounds volumes and the progress store's error path).
#pragma once
#include <string>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
class Image;
class Text;
}  // namespace engine

namespace game {

class HudOpenEffect;

// The text as the box shows it: message, then the name of the key bound to the action
// named input and message2 (when input is set); every "$" becomes a line break.
std::string ComposeHudText(const std::string& message, const std::string& input, const std::string& message2);
// "Left Mouse Button", "Right Mouse Button", "Middle Mouse Button", else the key's own name.
std::string HudKeyName(int keyCode);

class HudMessageReceiver : public engine::Behaviour {
public:
    engine::Ref<engine::Image> img;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::AudioSource> aud;
    engine::Ref<HudOpenEffect> hoe;
    std::string message, input, message2;
    bool noSound = false;

    void Awake() override;

    void SendHudMessage(const std::string& newMessage, const std::string& newInput, const std::string& newMessage2,
                        int delay, bool silent);
    void ShowHudMessage();
    void Done();

    static void Describe(engine::Schema<HudMessageReceiver>& s);

private:
    void FindParts();
};

class HudMessager {
public:
    // Shows a message in the scene's message box after delay seconds, for 5 s; nothing
    // happens in a scene without a box.
    static void SendHudMessage(const std::string& message, const std::string& input = "",
                               const std::string& message2 = "", int delay = 0, bool silent = false);
};

class HudMessage : public engine::Behaviour {
public:
    // Level data.
    std::string message, input, message2;
    bool timed = false;
    bool deactivating = false;
    bool notOneTime = false;
    bool dontActivateOnEntry = false;
    std::string keeval;  // once-only flag in the settings; empty for none

    // Running state.
    bool activated = false;
    engine::Ref<engine::GameObject> messageHud;
    engine::Ref<engine::Image> img;
    engine::Ref<engine::Text> text;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void PlayMessage();
    void Done();
    void Begone();

    static void Describe(engine::Schema<HudMessage>& s);

private:
    bool played_ = false;
};

}  // namespace game
