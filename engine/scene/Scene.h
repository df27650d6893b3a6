// A loaded scene: a named set of root objects. Template storage is a dormant scene whose
// objects never run hooks and are never found by scene-wide lookups.
#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    std::string name;
    std::string path;
    int buildIndex = -1;
    bool isLoaded = true;
    bool dormant = false;
    // True while the scene's objects are being torn down (an unload or the engine's end), so
    // an OnDestroy can tell a teardown from its object being killed in play.
    bool unloading = false;

    int handle() const { return handle_; }
    bool IsValid() const { return handle_ != 0; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

private:
    friend class Engine;
    int handle_ = 0;
};

}  // namespace engine
