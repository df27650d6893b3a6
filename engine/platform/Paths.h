// Where the game finds its own data and keeps the player's: the data folder (levels,
// templates, sounds), the user data folder (save files) and the config folder (settings).
// Each can be overridden by a command-line option or the environment, which tests use to
// keep away from the real home folder.
#pragma once
#include <string>

namespace engine {

struct Paths {
    // The game's data folder: --data, else $GAME_DATA_DIR, else the data folder of the
    // source tree the game was built from.
    static std::string DataDir();
    static void SetDataDir(const std::string& dir);

    // The player's own files. --user-dir (or $GAME_USER_DIR) puts both in one folder;
    // otherwise $XDG_DATA_HOME/brimstone (~/.local/share/brimstone) and
    // $XDG_CONFIG_HOME/brimstone (~/.config/brimstone).
    static std::string UserDataDir();
    static std::string ConfigDir();
    static void SetUserDir(const std::string& dir);  // empty restores the defaults

    // The settings file inside ConfigDir().
    static std::string SettingsFile();
};

}  // namespace engine
