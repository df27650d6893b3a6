// The game's persistent key/value settings: options, key bindings, equipped gear and
// one-time hints. Every reader passes its own default; a key holds one int, float or
// string. Writes only mark the store dirty: the file is rewritten at most once per
// flush interval and on quit, because the game writes some keys every frame.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include "engine/scene/Engine.h"

namespace engine {

class PrefsStore {
public:
    // Shortest time between two writes of the file, in seconds of real time.
    static constexpr double kFlushIntervalSeconds = 2.0;

    // Binds the store to a file and reads it. A missing file is an empty store; a damaged
    // one is moved aside (to "<file>.damaged") with a warning and the defaults apply.
    // Whole numbers and numbers outside their key's declared range are clamped into it
    // (a NaN is dropped, so the reader's default applies), with one warning per key.
    void Open(const std::string& path);

    // The values a key's option allows, for every store; the game declares them for its
    // options from static initialisers. Returns true so that it can initialise a static.
    static bool DeclareRange(const std::string& key, double lowest, double highest);
    // Forgets every value and any file: nothing will be written. Tests start from here.
    void OpenInMemory();

    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteAll();

    // Writes the file now if anything changed; false if the write failed.
    bool Flush();
    // Writes the file if anything changed and the last write is at least the flush
    // interval older than now (seconds on any steadily rising clock).
    void FlushIfDue(double now);

    using Value = std::variant<int32_t, float, std::string>;
    // Every value held, for copying a store and for checking what a file read as.
    const std::map<std::string, Value>& values() const { return values_; }

    bool dirty() const { return dirty_; }
    const std::string& path() const { return path_; }

private:
    void Set(const std::string& key, Value v);
    void ClampToRanges();
    std::string Serialize() const;

    std::map<std::string, Value> values_;
    std::string path_;
    bool dirty_ = false;
    bool writable_ = true;
    bool reportedFailure_ = false;
    double lastWrite_ = -1e300;
};

// The one store the game uses, bound to Paths::SettingsFile() on first use unless Open
// or OpenInMemory chose otherwise before.
struct Prefs {
    static PrefsStore& store();
    static void Open(const std::string& path);
    static void OpenInMemory();

    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0) { return store().GetInt(key, defaultValue); }
    static float GetFloat(const std::string& key, float defaultValue = 0) { return store().GetFloat(key, defaultValue); }
    static std::string GetString(const std::string& key, const std::string& defaultValue = "") {
        return store().GetString(key, defaultValue);
    }
    static void SetInt(const std::string& key, int32_t value) { store().SetInt(key, value); }
    static void SetFloat(const std::string& key, float value) { store().SetFloat(key, value); }
    static void SetString(const std::string& key, const std::string& value) { store().SetString(key, value); }
    static void DeleteAll() { store().DeleteAll(); }
    static bool Flush() { return store().Flush(); }
};

// Writes the settings in the background of the frame loop: at the end of every frame it
// gives the store the chance to write its batched changes.
// Also writes what is left when the engine shuts down.
class PrefsAutosave : public Module {
public:
    ~PrefsAutosave() override;
    ModuleOrder order() const override { return ModuleOrder::Settings; }
    void EndFrame() override;
};

}  // namespace engine
