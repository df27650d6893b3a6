// The desktop's folder dialog, run as a separate program (zenity or kdialog, whichever is
// installed) so the game's frame loop never blocks on it. The custom-level page
// (src/customlevels/FileBrowserLoader) asks it for the levels folder; without a desktop
// dialog the page falls back to its in-game browser. The program is started with its
// arguments as a list, never through a shell.
#pragma once
#include <string>
#include <sys/types.h>

namespace engine {

class FolderDialog {
public:
    enum class State { Idle, Open, Picked, Cancelled };

    FolderDialog() = default;
    ~FolderDialog();  // a dialog still open is closed, as if cancelled
    FolderDialog(const FolderDialog&) = delete;
    FolderDialog& operator=(const FolderDialog&) = delete;

    // True when a window exists and one of the dialog programs is installed.
    static bool Available();

    // Opens the dialog; false when none could be started.
    bool Open(const std::string& title);
    // Checks on an open dialog; after Picked, path() is the chosen folder.
    State Poll();
    void Close();
    const std::string& path() const { return path_; }

private:
    State state_ = State::Idle;
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::string path_;
};

}  // namespace engine
