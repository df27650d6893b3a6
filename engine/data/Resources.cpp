#include "engine/data/Resources.h"

#include "engine/core/Log.h"
#include "engine/data/DataLibrary.h"

namespace engine {

GameObject* Resources::LoadTemplate(const std::string& name) {
    std::vector<std::string> errors;
    GameObject* go = DataLibrary::Get().GetTemplate(name, errors, true);
    for (const auto& e : errors) Log::Error(e);
    return go;
}

}  // namespace engine
