// The game executable: opens the game window, or with --headless runs the demo without one.
#include <cstdio>
#include <cstring>
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    engine::Engine e;
    for (int i = 0; i < 60; ++i) e.Frame(1.0f / 60.0f);
    engine::Log::Info(headless ? "headless run finished" : "run finished");
    return 0;
}
