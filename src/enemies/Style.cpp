/*
 * Looks up the style meter or the style calculator afresh on each call and passes the enemy's
 * points or hit report on to it; when neither lookup finds one, the call does nothing.
 */
#include "enemies/Style.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "progress/StyleCalculator.h"
#include "progress/hud/StyleHUD.h"
#include "world/Names.h"

namespace game::enemystyle {

namespace {
template <class T>
T* OnStyleObject() {
    if (engine::GameObject* go = engine::GameObject::FindWithTag(tag::StyleHUD))
        if (T* t = go->GetComponent<T>()) return t;
    // Reached when no object carries the tag or the tagged one lacks a T.
    return engine::FindObjectOfType<T>();
}
}  // namespace

void AddPoints(int points, const std::string& pointName) {
    if (StyleHUD* shud = OnStyleObject<StyleHUD>()) shud->AddPoints(points, pointName);
}

void HitCalculator(const std::string& hitter, const std::string& enemyType, const std::string& hitLimb, bool dead,
                   engine::GameObject* sender) {
    if (StyleCalculator* scalc = OnStyleObject<StyleCalculator>())
        scalc->HitCalculator(hitter, enemyType, hitLimb, dead, sender);
}

}  // namespace game::enemystyle
