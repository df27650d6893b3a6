// The game's log: every line goes to the log file (opened by the game executable), and the
// lines meant for the player also to the terminal; a capturing sink that tests install reads
// everything that was said.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

// Who a line is for. The player's lines reach the terminal; the rest are the components'
// own account of their work, kept in the log file (and on the terminal with --verbose).
enum class LogAudience { Player, Developer };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);     // for the developer
    static void Warning(std::string_view text);  // for the player
    static void Error(std::string_view text);    // for the player
    // An info line the player should see (what the game chose for them, how to stop it).
    static void Notice(std::string_view text);
    // A warning nobody at the keyboard can act on: the game's own report of a stand-in.
    static void DeveloperWarning(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    static void Write(LogLevel level, std::string_view text, LogAudience audience);

    // Replaces the sink; returns the previous one, empty when it was the standard sink (the
    // log file and the terminal), which an empty sink restores.
    static Sink SetSink(Sink sink);
    static void SetQuiet(bool quiet);      // drop info lines on the terminal
    static void SetVerbose(bool verbose);  // every line on the terminal, not only the player's

    // Sends every line of the standard sink to the file at path too, from now on; the file
    // of the run before is kept beside it as path + ".old". False when it cannot be written
    // (the terminal still gets the player's lines). Empty closes the file.
    static bool OpenFile(const std::string& path);
};

// Captures every log line while alive and restores the previous sink afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
    Log::Sink previous_;
};

}  // namespace engine
