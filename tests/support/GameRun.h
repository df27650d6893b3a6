// Runs the built game as a player or a script would, with its standard error read back:
// used by the tests that check what the executable itself does (its options, its picture).
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace testing_support {

// The game is built beside the test programs.
inline std::string GamePath() { return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "game").string(); }

struct GameRun {
    pid_t pid = -1;
    int err = -1;  // read end of the game's standard error
    std::string log;

    bool Start(const std::vector<std::string>& args) {
        args_ = args;
        log.clear();
        int fds[2];
        if (pipe(fds) != 0) return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        std::vector<char*> argv;
        std::string game = GamePath();
        argv.push_back(game.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        // As from a shell: without the test run's leak-check settings, so the game's own
        // must hold.
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("LSAN_OPTIONS=", 0) != 0) env.push_back(*e);
        // Fewer software-renderer threads leave the leak checker fewer to stop at exit; the
        // picture is the same.
        static char fewThreads[] = "LP_NUM_THREADS=4";
        if (!std::getenv("LP_NUM_THREADS")) env.push_back(fewThreads);
        env.push_back(nullptr);
        int rc = posix_spawn(&pid, game.c_str(), &fa, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        err = fds[0];
        return rc == 0;
    }
    // Reads the log until it holds text (or the game closes it).
    bool ReadUntil(const std::string& text) {
        char buf[4096];
        while (log.find(text) == std::string::npos) {
            ssize_t n = read(err, buf, sizeof buf);
            if (n <= 0) return false;
            log.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    // The exit status, or -1 when it did not exit normally.
    int Wait() {
        int code = Reap();
        // Under a loaded machine the leak checker itself sometimes fails to stop the GL
        // driver's threads at exit and aborts the run without having checked anything; a
        // leak it finds reads differently and still fails. Such a run is played again, at most twice.
        for (int again = 0; again < 2 && code != 0 &&
                            log.find("LeakSanitizer has encountered a fatal error") != std::string::npos && Start(args_);
             ++again)
            code = Reap();
        return code;
    }

private:
    int Reap() {
        ReadUntil("\x01never");  // drain to the end so the game never blocks on a full pipe
        close(err);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> args_;
};

}  // namespace testing_support
