// The menu pages' back key, link button and marker.
#include "menus/MenuButtons.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Schema.h"
#include "player/input/NewInput.h"

namespace game {

void MenuEsc::OnEnable() { shownFrame_ = engine::Time::frameCount; }

// The page a "Cancel" just went back to must not take the same press as its own.
void MenuEsc::Update() {
    if (shownFrame_ == engine::Time::frameCount || !NewInput::GetButtonDown("Cancel")) return;
    if (previousPage) previousPage->SetActive(true);
    gameObject()->SetActive(false);
}

void MenuEsc::Describe(engine::Schema<MenuEsc>& s) { s.field("previousPage", &MenuEsc::previousPage); }

ENGINE_REGISTER(MenuEsc);

void WebButton::OpenURL() {
    if (!engine::Screen::IsWebLink(url)) {
        engine::Log::Info(gameObject()->name() + ": \"" + url + "\" is not an http or https link; not opened");
        return;
    }
    engine::Screen::OpenURL(url);
}

void WebButton::Describe(engine::Schema<WebButton>& s) { s.field("url", &WebButton::url).op("OpenURL", &WebButton::OpenURL); }

ENGINE_REGISTER(WebButton);

void SeasonalHats::Describe(engine::Schema<SeasonalHats>& s) { (void)s; }

ENGINE_REGISTER(SeasonalHats);

}  // namespace game
