/*
 * Registers the fields of the three level-description components and moves a description onto the
 * page. LevelInfo holds the data, LevelInfoRef::info finds it for whoever has the holder, and
 * LevelInfoToUI::ApplyInfo copies it into the widgets that are set.
 */
#include "customlevels/LevelInfo.h"

#include "engine/render/Texture.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void LevelInfo::Describe(engine::Schema<LevelInfo>& s) {
    s.field("name", &LevelInfo::name)
        .field("desc", &LevelInfo::desc)
        .field("auth", &LevelInfo::auth)
        .field("image", &LevelInfo::image)
        .field("intro_title", &LevelInfo::intro_title)
        .field("intro_subtitle", &LevelInfo::intro_subtitle)
        .field("finish_text", &LevelInfo::finish_text);
}
ENGINE_REGISTER(LevelInfo);

// The explicit reference wins; without one the LevelInfo is looked for on the same object. The
// result can still be null, so callers must test it, as LevelInfoInjector::Inject does.
LevelInfo* LevelInfoRef::info() const { return levelInfo ? levelInfo.get() : GetComponent<LevelInfo>(); }

void LevelInfoRef::Describe(engine::Schema<LevelInfoRef>& s) { s.field("levelInfo", &LevelInfoRef::levelInfo); }
ENGINE_REGISTER(LevelInfoRef);

// Widgets left unset are skipped, so a list entry may show just some of the fields.
void LevelInfoToUI::ApplyInfo(const LevelInfo& li) {
    if (title) title->text = li.name;
    if (auth) auth->text = li.auth;
    if (desc) desc->text = li.desc;
    if (ico) {
        ico->texture = li.image;
        ico->SetEnabled(li.image != nullptr);  // no blank square for a level without a picture
    }
}

void LevelInfoToUI::Describe(engine::Schema<LevelInfoToUI>& s) {
    s.field("title", &LevelInfoToUI::title)
        .field("auth", &LevelInfoToUI::auth)
        .field("desc", &LevelInfoToUI::desc)
        .field("ico", &LevelInfoToUI::ico);
}
ENGINE_REGISTER(LevelInfoToUI);

}  // namespace game
