/*
 * Runs a folder chooser as a child process and reads the path it prints through a pipe. Open
 * starts the child and keeps its pid and the pipe's read end; Poll, called repeatedly, gathers
 * output and settles on Picked or Cancelled once the child has ended; Close stops and reaps a
 * child still held. While state_ is Open, pid_ and out_ belong to that child; otherwise both are
 * -1.
 */
#include "engine/platform/FolderDialog.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <vector>
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Screen.h"

extern char** environ;

namespace engine {

namespace {
// A folder path is one line; anything longer is not an answer from the dialog.
constexpr size_t kMaxAnswerBytes = 64 << 10;

std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string full = Files::Join(dirs.substr(start, end - start), name);
        // An empty PATH entry, as in "/usr/bin::/bin", is skipped and not taken as the working
        // directory.
        if (end > start && ::access(full.c_str(), X_OK) == 0) return full;
        start = end + 1;
    }
    return "";
}
}  // namespace

FolderDialog::~FolderDialog() { Close(); }

bool FolderDialog::Available() {
    return !Screen::display().headless() && (!FindProgram("zenity").empty() || !FindProgram("kdialog").empty());
}

bool FolderDialog::Open(const std::string& title) {
    // Ends an earlier dialog first, so its pid and pipe are not overwritten and lost.
    Close();
    std::vector<std::string> args;
    if (std::string z = FindProgram("zenity"); !z.empty()) {
        args = {z, "--file-selection", "--directory", "--title=" + title};
    } else if (std::string k = FindProgram("kdialog"); !k.empty()) {
        args = {k, "--getexistingdirectory", Files::Join(std::getenv("HOME") ? std::getenv("HOME") : "/", ""),
                "--title", title};
    } else {
        return false;
    }
    int fds[2];
    // O_CLOEXEC keeps the pipe's own descriptors out of the child. The dup2 copy on standard
    // output does not inherit the flag, so the child can still write there.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    // argv points into the strings of args, which must stay unchanged until the spawn returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        pid_ = -1;
        Log::Info("the folder dialog could not be started: " + args[0]);
        return false;
    }
    out_ = fds[0];
    ::fcntl(out_, F_SETFL, O_NONBLOCK);
    buffer_.clear();
    path_.clear();
    state_ = State::Open;
    return true;
}

FolderDialog::State FolderDialog::Poll() {
    if (state_ != State::Open) return state_;
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(out_, chunk, sizeof chunk)) > 0 && buffer_.size() < kMaxAnswerBytes) buffer_.append(chunk, n);
    int status = 0;
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    // 0 means the child still runs. Once it has ended, the pipe is read again for what it wrote
    // after the first read.
    if (done == 0) return state_;
    while ((n = ::read(out_, chunk, sizeof chunk)) > 0 && buffer_.size() < kMaxAnswerBytes) buffer_.append(chunk, n);
    ::close(out_);
    out_ = -1;
    pid_ = -1;
    std::string line = buffer_.substr(0, buffer_.find('\n'));
    // Picked needs a normal exit with code 0, a non-empty first line, an answer under the limit
    // and an existing folder. Anything else counts as Cancelled, with an empty path.
    bool ok = done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !line.empty() &&
              buffer_.size() < kMaxAnswerBytes && Files::IsDirectory(line);
    path_ = ok ? line : "";
    state_ = ok ? State::Picked : State::Cancelled;
    return state_;
}

void FolderDialog::Close() {
    // Poll sets pid_ to -1 after reaping, so an id the system may have reused is not signalled.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    pid_ = -1;
    out_ = -1;
    // A Picked result and its path survive Close.
    if (state_ == State::Open) state_ = State::Cancelled;
}

}  // namespace engine
