/*
 * Sends each log line to one sink: the installed one if there is one, otherwise StandardSink,
 * which writes to the optional file and to stderr. The short helpers choose a level and an
 * audience and end in the three-argument Write. LogCapture installs a sink that stores lines for
 * its lifetime and then puts the previous one back.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace engine {
namespace {
bool quiet = false;
bool verbose = false;
std::FILE* file = nullptr;
// Sound and input threads log too; their lines must not interleave mid-line.
std::mutex writing;

// Indexed by the level's numeric value, so the table must keep the order of LogLevel.
const char* Prefix(LogLevel level) {
    static const char* prefix[] = {"", "warning: ", "error: "};
    return prefix[static_cast<int>(level)];
}

void StandardSink(LogLevel level, std::string_view text, LogAudience audience) {
    std::lock_guard<std::mutex> lock(writing);
    // A string_view need not end in a null, so the length is passed for "%.*s".
    const int n = static_cast<int>(text.size());
    if (file) {
        std::fprintf(file, "%s%.*s\n", Prefix(level), n, text.data());
        // Flushed at once: the lines before a crash are the ones worth reading.
        std::fflush(file);
    }
    // quiet and verbose affect stderr only, as the file has been written by now. quiet drops all
    // Info lines, including those from Notice.
    if (quiet && level == LogLevel::Info) return;
    if (audience == LogAudience::Player || verbose) std::fprintf(stderr, "%s%.*s\n", Prefix(level), n, text.data());
}

// The installed sink; empty while the standard one is in place.
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

LogAudience DefaultAudience(LogLevel level) {
    return level == LogLevel::Info ? LogAudience::Developer : LogAudience::Player;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text, LogAudience audience) {
    // An installed sink replaces the standard one entirely: neither file nor stderr gets the line,
    // and the audience is not passed on.
    if (Sink& sink = CurrentSink()) sink(level, text);
    else StandardSink(level, text, audience);
}
void Log::Write(LogLevel level, std::string_view text) { Write(level, text, DefaultAudience(level)); }
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Notice(std::string_view text) { Write(LogLevel::Info, text, LogAudience::Player); }
void Log::DeveloperWarning(std::string_view text) { Write(LogLevel::Warning, text, LogAudience::Developer); }
void Log::SetQuiet(bool q) { quiet = q; }
void Log::SetVerbose(bool v) { verbose = v; }

Log::Sink Log::SetSink(Sink sink) {
    // A moved-from function has an unspecified state, so the slot is assigned anew right after.
    // Returning the old sink lets callers nest and restore.
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

bool Log::OpenFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(writing);
    if (file) std::fclose(file);
    file = nullptr;
    // An empty path just closes the current file and counts as success.
    if (path.empty()) return true;
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // Keeps the previous log as ".old". Errors from these steps go into ec and are ignored; only
    // fopen decides the result.
    if (std::filesystem::exists(p, ec)) std::filesystem::rename(p, path + ".old", ec);
    file = std::fopen(path.c_str(), "w");
    return file != nullptr;
}

LogCapture::LogCapture() {
    // The sink holds this, so the object must stay in place while installed. Nested captures must
    // end in reverse order, since each restores the sink it found.
    previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
        entries_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& e : entries_) n += e.level == level;
    return n;
}

}  // namespace engine
