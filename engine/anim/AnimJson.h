// Private to engine/anim: the JSON readers the clip and controller files share.
#pragma once
#include <memory>
#include <string>
#include <nlohmann/json_fwd.hpp>

namespace engine {
class AnimationClip;
namespace animjson {
// A missing key leaves out untouched, so the caller's starting value acts as the default; it is a
// failure only when required is set.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out, const std::string& where, std::string& error,
                bool required);
bool ReadString(const nlohmann::json& j, const char* key, std::string& out, const std::string& where,
                std::string& error, bool required);
bool ReadBool(const nlohmann::json& j, const char* key, bool& out, const std::string& where, std::string& error);
bool ReadFile(const std::string& file, std::string& text, std::string& error);
bool Parse(const std::string& text, const std::string& source, nlohmann::json& out, std::string& error);
// Takes JSON that is already parsed. Null means error says what was wrong, and source serves only
// to name the origin in that text.
std::shared_ptr<AnimationClip> ReadClip(const nlohmann::json& j, const std::string& source, std::string& error);
}  // namespace animjson
}  // namespace engine
