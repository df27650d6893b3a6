/*
 * Builds the game's folder paths, trying an override set by the program, then the environment,
 * then a default. Nothing is cached, so a changed override counts from the next call. Only strings
 * are made here: no folder is created or checked.
 */
#include "engine/platform/Paths.h"

#include <cstdlib>
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#ifndef GAME_DATA_DIR
// The fallback for builds that do not define the macro; being relative, it depends on the working
// directory.
#define GAME_DATA_DIR "data"
#endif

namespace engine {

namespace {
// The folder name under the user's data and config folders.
constexpr const char* kAppFolder = "brimstone";

std::string& dataOverride() {
    static std::string s;
    return s;
}
std::string& userOverride() {
    static std::string s;
    return s;
}

// Unset and empty variables both give an empty string, so callers treat them alike.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// $xdgVar/brimstone, else ~/fallback/brimstone, else a folder in the working directory.
std::string XdgDir(const char* xdgVar, const char* homeFallback) {
    std::string base = Env(xdgVar);
    // A relative XDG value is invalid by the convention and is ignored.
    if (!base.empty() && base[0] == '/') return Files::Join(base, kAppFolder);
    std::string home = Env("HOME");
    if (!home.empty()) return Files::Join(Files::Join(home, homeFallback), kAppFolder);
    // Shared by the data and config lookups, so the warning comes once per run and names whichever
    // variable was asked for first.
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Warning("neither $HOME nor $" + std::string(xdgVar) + " is set; keeping the player's files in ./." +
                     kAppFolder);
    }
    return std::string(".") + kAppFolder;
}

std::string UserOverride() {
    if (!userOverride().empty()) return userOverride();
    return Env("GAME_USER_DIR");
}
}  // namespace

std::string Paths::DataDir() {
    if (!dataOverride().empty()) return dataOverride();
    std::string env = Env("GAME_DATA_DIR");
    if (!env.empty()) return env;
    return GAME_DATA_DIR;
}

void Paths::SetDataDir(const std::string& dir) { dataOverride() = dir; }

std::string Paths::UserDataDir() {
    std::string o = UserOverride();
    // An override is used as it stands, without the app folder added.
    return o.empty() ? XdgDir("XDG_DATA_HOME", ".local/share") : o;
}

std::string Paths::ConfigDir() {
    std::string o = UserOverride();
    return o.empty() ? XdgDir("XDG_CONFIG_HOME", ".config") : o;
}

void Paths::SetUserDir(const std::string& dir) { userOverride() = dir; }

std::string Paths::SettingsFile() { return Files::Join(ConfigDir(), "settings.json"); }

}  // namespace engine
