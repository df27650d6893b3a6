// Limits every reader of our JSON files applies to what it is given: how deep values may
// nest, and how much of a bad value an error line quotes. Files come from outside (custom
// levels, settings, scripts), so a reader must refuse a hostile one with a short message
// rather than run out of stack walking it. Called by the scene, template, asset, animator,
// input-script and settings readers.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

// Deeper than any file we write needs (a scene object's children nest about two levels of
// JSON per level of objects) and far below what recursion over a value can take.
constexpr int kMaxJsonDepth = 128;

// Empty when no value of doc nests deeper than maxDepth; otherwise where the first one
// that does sits ("objects[0].children[0]..."), cut short. Walks without recursion.
std::string JsonTooDeep(const nlohmann::json& doc, int maxDepth = kMaxJsonDepth);

// The reason to give when doc nests too deep, or empty: "values nest deeper than 128
// levels (at objects[0]...)".
std::string JsonDepthProblem(const nlohmann::json& doc, int maxDepth = kMaxJsonDepth);

// A bad value for an error line: numbers, true/false and null as written, strings as a
// quoted prefix, lists and objects by their kind, so a line never carries a whole file.
std::string JsonQuote(const nlohmann::json& v);

}  // namespace engine
