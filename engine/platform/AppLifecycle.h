// Whether the game is in front of the player. The window reports here when it is hidden,
// minimised or loses focus, and when a phone sends the app to the background; and again
// when it is back. Components that must react (the pause menu) register while enabled and
// hear each change once, however many of those events came together.
#pragma once
#include <vector>

namespace engine {

class AppLifecycleListener {
public:
    virtual void OnAppBackground() {}
    virtual void OnAppForeground() {}

protected:
    ~AppLifecycleListener() = default;
};

class AppLifecycle {
public:
    static bool inBackground();
    // A change of state tells every listener; the same state again tells nobody.
    static void Report(bool background);

    static void Add(AppLifecycleListener* l);
    static void Remove(AppLifecycleListener* l);

private:
    static std::vector<AppLifecycleListener*>& listeners();
};

}  // namespace engine
