// The style canvas as the player carries it: while a combo runs, nothing the style panel
// draws may lie over the middle of the view, where the player aims.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/data/DataLibrary.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "progress/hud/StyleHUD.h"
#include "support/TestWorld.h"

namespace {

TEST(StyleCanvas, TheRunningComboLeavesTheMiddleOfTheViewClear) {
    testing_support::TestWorld world;
    std::vector<std::string> errors;
    engine::GameObject* canvasTemplate = engine::DataLibrary::Get().GetTemplate("weapons/StyleCanvas", errors);
    ASSERT_TRUE(canvasTemplate) << (errors.empty() ? "" : errors.front());
    engine::GameObject* canvas = engine::Instantiate(canvasTemplate);
    auto* hud = canvas->GetComponentInChildren<game::StyleHUD>(true);
    ASSERT_TRUE(hud);
    world.Step();
    hud->AddPoints(40, "KILL");
    world.Step(2);
    ASSERT_TRUE(hud->styleHud && hud->styleHud->activeInHierarchy());

    const engine::Rect view = canvas->GetComponent<engine::RectTransform>()->CanvasRect();
    ASSERT_GT(view.width, 0);
    int drawn = 0;
    for (engine::Image* image : hud->styleHud->GetComponentsInChildren<engine::Image>()) {
        if (image->color.a <= 0) continue;
        const engine::Rect r = image->gameObject()->GetComponent<engine::RectTransform>()->CanvasRect();
        EXPECT_FALSE(r.Contains(view.center())) << image->gameObject()->name() << " covers the aim point";
        ++drawn;
    }
    EXPECT_GT(drawn, 0);
}

}  // namespace
