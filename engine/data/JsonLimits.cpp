// Depth check and short quoting for JSON readers; see JsonLimits.h.
#include "engine/data/JsonLimits.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace engine {

using nlohmann::json;

namespace {
// Enough of a string or a path for a person to find it in the file (characters).
constexpr size_t kQuotePrefix = 40;
constexpr size_t kPathPrefix = 160;

std::string Cut(std::string s, size_t n) {
    if (s.size() <= n) return s;
    s.resize(n);
    // Do not leave half a UTF-8 character behind.
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    if (!s.empty() && (static_cast<unsigned char>(s.back()) & 0x80)) s.pop_back();
    return s + "...";
}
}  // namespace

std::string JsonTooDeep(const json& doc, int maxDepth) {
    struct Frame {
        const json* v;
        json::const_iterator it;
        size_t index;
    };
    if (!doc.is_structured()) return "";
    std::vector<Frame> stack;
    stack.push_back({&doc, doc.cbegin(), 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.it == top.v->cend()) {
            stack.pop_back();
            if (!stack.empty()) {
                ++stack.back().it;
                ++stack.back().index;
            }
            continue;
        }
        const json& child = *top.it;
        if (!child.is_structured() || child.empty()) {
            ++top.it;
            ++top.index;
            continue;
        }
        if (static_cast<int>(stack.size()) >= maxDepth) {
            std::string path;
            for (const Frame& f : stack) {
                if (path.size() > kPathPrefix) break;
                if (f.v->is_object()) path += (path.empty() ? "" : ".") + f.it.key();
                else path += "[" + std::to_string(f.index) + "]";
            }
            return Cut(path, kPathPrefix);
        }
        stack.push_back({&child, child.cbegin(), 0});
    }
    return "";
}

std::string JsonDepthProblem(const json& doc, int maxDepth) {
    std::string at = JsonTooDeep(doc, maxDepth);
    if (at.empty()) return "";
    return "values nest deeper than " + std::to_string(maxDepth) + " levels (at " + at + ")";
}

std::string JsonQuote(const json& v) {
    switch (v.type()) {
        case json::value_t::string:
            return json(Cut(v.get<std::string>(), kQuotePrefix)).dump(-1, ' ', false, json::error_handler_t::replace);
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        case json::value_t::discarded: return "nothing";
        default: return v.dump();
    }
}

}  // namespace engine
