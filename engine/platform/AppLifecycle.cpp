/*
 * Keeps one process-wide background flag and a list of listener pointers, and passes on a report
 * only when it changes the flag. The flag is set before the listeners are called, so one that asks
 * inBackground() while hearing already gets the new state.
 */
#include "engine/platform/AppLifecycle.h"

#include <algorithm>
#include "engine/core/Log.h"

namespace engine {

namespace {
bool g_background = false;
}  // namespace

// Built on first use, so a listener may register even during static initialisation.
std::vector<AppLifecycleListener*>& AppLifecycle::listeners() {
    static std::vector<AppLifecycleListener*> list;
    return list;
}

bool AppLifecycle::inBackground() { return g_background; }

void AppLifecycle::Report(bool background) {
    if (background == g_background) return;
    g_background = background;
    Log::Info(background ? "the game went to the background" : "the game is back in front");
    // A listener may remove itself (or another) while hearing: walk a copy, skipping the removed.
    const std::vector<AppLifecycleListener*> heard = listeners();
    for (AppLifecycleListener* l : heard) {
        auto& now = listeners();
        if (std::find(now.begin(), now.end(), l) == now.end()) continue;
        if (background) l->OnAppBackground();
        else l->OnAppForeground();
    }
}

// A second Add of the same pointer changes nothing, so one Remove is enough. The list doesn't own
// its listeners: each must be removed before it is destroyed.
void AppLifecycle::Add(AppLifecycleListener* l) {
    auto& list = listeners();
    if (std::find(list.begin(), list.end(), l) == list.end()) list.push_back(l);
}

void AppLifecycle::Remove(AppLifecycleListener* l) { std::erase(listeners(), l); }

}  // namespace engine
