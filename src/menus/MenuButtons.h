// Small parts of the menu pages: MenuEsc goes back a page on "Cancel", WebButton opens its
// link in the browser (http and https only, refused otherwise), SeasonalHats is a marker
// the menu scene carries.
#pragma once
#include <string>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class MenuEsc : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> previousPage;

    void OnEnable() override;
    void Update() override;
    static void Describe(engine::Schema<MenuEsc>& s);

private:
    int shownFrame_ = -1;
};

class WebButton : public engine::Behaviour {
public:
    std::string url;

    void OpenURL();
    static void Describe(engine::Schema<WebButton>& s);
};

class SeasonalHats : public engine::Behaviour {
public:
    static void Describe(engine::Schema<SeasonalHats>& s);
};

}  // namespace game
