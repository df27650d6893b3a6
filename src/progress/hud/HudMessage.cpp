// The message box: composing a message's text, showing it for its time, and the messages
// levels place.
#include "progress/hud/HudMessage.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/Settings.h"
#include "player/input/InputManager.h"
#include "player/input/KeyCode.h"
#include "progress/hud/HudOpenEffect.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kShownFor = 5;        // s a message stays on screen
constexpr float kUntimedBegone = 1;   // s before a spent untimed message takes itself away

// The player's InputManager answers first. Without a player or that component, the stored binding
// is used, and an action with no binding gives key::None.
int BoundKey(const std::string& action) {
    if (engine::GameObject* p = engine::GameObject::FindWithTag(tag::Player))
        if (auto* im = p->GetComponent<InputManager>()) return im->Key(action);
    const settings::Binding* b = settings::BindingFor(action);
    return b ? b->setting.Get() : key::None;
}
}  // namespace

// Words the three mouse buttons for a reader; any other code takes the engine's own key name.
std::string HudKeyName(int keyCode) {
    switch (keyCode) {
        case key::Mouse0: return "Left Mouse Button";
        case key::Mouse1: return "Right Mouse Button";
        case key::Mouse2: return "Middle Mouse Button";
        default: return engine::KeyCodeName(static_cast<engine::KeyCode>(keyCode));
    }
}

// With an empty input, message2 is dropped and message stands alone. Otherwise the key's name goes
// between the two: "Press ", a binding of Mouse0 and "$to fire" give "Press Left Mouse Button", a
// line break, then "to fire". The '$' swap runs last, so it covers both halves.
std::string ComposeHudText(const std::string& message, const std::string& input, const std::string& message2) {
    std::string out = input.empty() ? message : message + HudKeyName(BoundKey(input)) + message2;
    for (char& c : out)
        if (c == '$') c = '\n';
    return out;
}

// --- the box

void HudMessageReceiver::Awake() { FindParts(); }

// Looks up only the references still unset, so parts named in level data are kept and repeated
// calls are harmless.
void HudMessageReceiver::FindParts() {
    if (!img) img = GetComponent<engine::Image>();
    if (!text) text = GetComponentInChildren<engine::Text>(true);
    if (!aud) aud = GetComponent<engine::AudioSource>();
    if (!hoe) hoe = GetComponent<HudOpenEffect>();
}

// Stores the parts at once but composes the text only when the delay, in seconds, runs out.
// Another send before then replaces what will be shown, and the key name is the one bound at that
// later moment.
void HudMessageReceiver::SendHudMessage(const std::string& newMessage, const std::string& newInput,
                                        const std::string& newMessage2, int delay, bool silent) {
    message = newMessage;
    input = newInput;
    message2 = newMessage2;
    noSound = silent;
    Invoke("ShowHudMessage", static_cast<float>(delay));
}

void HudMessageReceiver::ShowHudMessage() {
    FindParts();
    if (text) {
        text->text = ComposeHudText(message, input, message2);
        text->SetEnabled(true);
    }
    if (img) img->SetEnabled(true);
    if (hoe) hoe->Force();
    if (aud && !noSound) aud->Play();
    // Drops the hide still pending from an earlier message. With one shown at 0 s and the next at
    // 3 s, the box would otherwise close at 5 s instead of 8 s.
    CancelInvoke("Done");
    Invoke("Done", kShownFor);
}

// Leaves the stored parts in place, so running ShowHudMessage again repeats the last message.
void HudMessageReceiver::Done() {
    if (img) img->SetEnabled(false);
    if (text) text->SetEnabled(false);
}

void HudMessageReceiver::Describe(engine::Schema<HudMessageReceiver>& s) {
    s.field("img", &HudMessageReceiver::img)
        .field("text", &HudMessageReceiver::text)
        .field("aud", &HudMessageReceiver::aud)
        .field("hoe", &HudMessageReceiver::hoe)
        .op("ShowHudMessage", &HudMessageReceiver::ShowHudMessage)
        .op("Done", &HudMessageReceiver::Done);
}

ENGINE_REGISTER(HudMessageReceiver);

// Passes the message to the receiver on the tagged box; a scene without one gets a log line and
// nothing else.
void HudMessager::SendHudMessage(const std::string& message, const std::string& input, const std::string& message2,
                                 int delay, bool silent) {
    engine::GameObject* box = engine::GameObject::FindWithTag(tag::MessageHud);
    auto* receiver = box ? box->GetComponent<HudMessageReceiver>() : nullptr;
    if (!receiver) {
        engine::Log::Info("HUD message \"" + message + "\" not shown: the scene has no message box");
        return;
    }
    receiver->SendHudMessage(message, input, message2, delay, silent);
}

// --- placed messages

void HudMessage::OnTriggerEnter(engine::Collider& other) {
    if (dontActivateOnEntry || !other.gameObject()->CompareTag(tag::Player)) return;
    // A repeatable message passes here on each entry, but a keeval flag below still limits it to
    // one showing.
    if (played_ && !notOneTime) return;
    if (!keeval.empty()) {
        // The once-only flag is a key of its own: a level may not write an option, a
        // binding, a gear flag or the custom-level folder through it.
        if (!settings::LevelMayWrite(keeval)) {
            engine::Log::DeveloperWarning(gameObject()->name() + ": HudMessage's keeval \"" + keeval +
                               "\" is a setting of the game, not a level's own flag; the message plays without it");
            // Emptying the key makes later entries skip this branch, so the warning is logged
            // once.
            keeval.clear();
        } else {
            if (engine::Prefs::GetInt(keeval, 0) != 0) return;
            // Stored before the message plays, so from now on any message with this key stops at
            // the check above.
            engine::Prefs::SetInt(keeval, 1);
        }
    }
    played_ = true;
    PlayMessage();
}

// Can also be run directly as an op, which bypasses the played_ and keeval checks. It writes to
// the box's text and image itself, without going through HudMessageReceiver.
void HudMessage::PlayMessage() {
    activated = true;
    if (!messageHud) messageHud = engine::GameObject::FindWithTag(tag::MessageHud);
    if (!messageHud) {
        engine::Log::Info(gameObject()->name() + ": HUD message not shown: the scene has no message box");
        return;
    }
    if (!text) text = messageHud->GetComponentInChildren<engine::Text>(true);
    if (!img) img = messageHud->GetComponent<engine::Image>();
    if (text) {
        text->text = ComposeHudText(message, input, message2);
        text->SetEnabled(true);
    }
    if (img) img->SetEnabled(true);
    // A deactivating message closes the box through Done straight after opening it, and plays no
    // sound.
    if (deactivating) {
        Done();
    } else if (auto* aud = messageHud->GetComponent<engine::AudioSource>()) {
        aud->Play();
    }
    if (timed) {
        // Replaying a repeatable message restarts its five seconds; the earlier hide would
        // otherwise cut the new showing short.
        if (notOneTime) CancelInvoke("Done");
        Invoke("Done", kShownFor);
    } else if (!deactivating && !notOneTime) {
        // Removes only this component. Begone doesn't touch the box, so the untimed text stays up
        // until something else hides it.
        Invoke("Begone", kUntimedBegone);
    }
    if (auto* hoe = messageHud->GetComponent<HudOpenEffect>()) hoe->Force();
}

// While a timed message runs, this switches the box back on every frame, so a hide from another
// message's timer can't end it early. The text itself isn't rewritten.
void HudMessage::Update() {
    if (!activated || !timed) return;
    if (text) text->SetEnabled(true);
    if (img) img->SetEnabled(true);
}

// Clearing activated matters for a repeatable message, which outlives this call: Update would
// otherwise reopen the box on the next frame.
void HudMessage::Done() {
    if (text) text->SetEnabled(false);
    if (img) img->SetEnabled(false);
    activated = false;
    Begone();
}

// Destroys the component, not the object it sits on; repeatable messages are kept for the next
// entry.
void HudMessage::Begone() {
    if (!notOneTime) engine::Destroy(this);
}

// Done and Begone are registered under the same strings that the Invoke calls use, so rename them
// together.
void HudMessage::Describe(engine::Schema<HudMessage>& s) {
    s.field("message", &HudMessage::message)
        .field("input", &HudMessage::input)
        .field("message2", &HudMessage::message2)
        .field("timed", &HudMessage::timed)
        .field("deactivating", &HudMessage::deactivating)
        .field("notOneTime", &HudMessage::notOneTime)
        .field("dontActivateOnEntry", &HudMessage::dontActivateOnEntry)
        .field("keeval", &HudMessage::keeval)
        .op("PlayMessage", &HudMessage::PlayMessage)
        .op("Done", &HudMessage::Done)
        .op("Begone", &HudMessage::Begone);
}

ENGINE_REGISTER(HudMessage);

}  // namespace game
