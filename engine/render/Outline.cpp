#include "engine/render/Outline.h"

#include <algorithm>
#include <vector>
#include "engine/scene/Schema.h"

namespace engine {

namespace {
// Registered while enabled, so the backend visits only the few objects that show one.
std::vector<Outline*>& Registered() {
    static std::vector<Outline*> list;
    return list;
}
}  // namespace

const std::vector<Outline*>& Outline::Active() { return Registered(); }

void Outline::OnEnable() { Registered().push_back(this); }

void Outline::OnDisable() {
    auto& list = Registered();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Outline::Describe(Schema<Outline>& s) { s.field("color", &Outline::color).field("width", &Outline::width); }

ENGINE_REGISTER(Outline);

}  // namespace engine
