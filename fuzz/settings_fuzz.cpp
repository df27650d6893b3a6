// Fuzzes the settings file: whatever is read must survive being written and read again
// with every value the same (floats bit for bit, NaN as NaN). Seeds: a few written files.
#include <cstddef>
#include <cstdint>
#include <string>
#include "FuzzSupport.h"
#include <cmath>
#include <cstring>
#include <variant>
#include "engine/prefs/Prefs.h"

namespace {
bool Same(const engine::PrefsStore::Value& a, const engine::PrefsStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        if (std::isnan(*fa)) return std::isnan(fb);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const std::string first = fuzz::Put("settings.json", data, size);
    const std::string second = fuzz::DataRoot() + "/settings-again.json";
    std::remove(second.c_str());
    engine::PrefsStore read;
    read.Open(first);
    engine::PrefsStore write;
    write.Open(second);
    for (const auto& [key, v] : read.values()) {
        if (auto* i = std::get_if<int32_t>(&v)) write.SetInt(key, *i);
        else if (auto* f = std::get_if<float>(&v)) write.SetFloat(key, *f);
        else write.SetString(key, std::get<std::string>(v));
    }
    if (!write.Flush()) fuzz::Fail("settings could not be written");
    engine::PrefsStore again;
    again.Open(second);
    if (again.values().size() != read.values().size()) fuzz::Fail("a setting was lost on the way round");
    for (const auto& [key, v] : read.values()) {
        auto it = again.values().find(key);
        if (it == again.values().end()) fuzz::Fail("a setting was lost on the way round");
        if (!Same(v, it->second)) fuzz::Fail("a setting changed on the way round");
    }
    // The other files the store may have made (settings.json.damaged...) go with the next input.
    std::remove((first + ".damaged").c_str());
    return 0;
}
