#include "engine/platform/SystemLogs.h"

#include <SDL.h>
#include <dlfcn.h>
#include <cstdarg>
#include <cstdio>
#include <string>
#include "engine/core/Log.h"

namespace engine {
namespace {

// SDL's own critical messages stay warnings: they come before a failure that the game
// reports in its own words, so they are kept for the log file's reader.
void SdlOutput(void*, int, SDL_LogPriority priority, const char* message) {
    const std::string text = std::string("SDL: ") + message;
    if (priority >= SDL_LOG_PRIORITY_ERROR) Log::DeveloperWarning(text);
    else Log::Info(text);
}

// ALSA speaks up for every card it looks for and does not find; with no sound card the
// game plays on with a silent device and says so once in a warning of its own.
extern "C" void AlsaOutput(const char* file, int line, const char* function, int err, const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    Log::Info(std::string("ALSA: ") + message + " (" + (function ? function : "?") + ", " + (file ? file : "?") +
              ":" + std::to_string(line) + (err ? ", " + std::to_string(err) : "") + ")");
}

using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaHandler = int (*)(AlsaHandler);

// SDL opens the sound library by this name when it starts its sound; the same handle, so
// the same handler, is what it gets. Kept open for the life of the program, as SDL does.
constexpr const char* kAlsaLibrary = "libasound.so.2";

}  // namespace

void RouteSystemLogs() {
    SDL_LogSetOutputFunction(SdlOutput, nullptr);
    if (void* alsa = dlopen(kAlsaLibrary, RTLD_NOW | RTLD_GLOBAL))
        if (auto set = reinterpret_cast<SetAlsaHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(AlsaOutput);
}

}  // namespace engine
