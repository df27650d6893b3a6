// What every fuzz harness shares: one quiet headless engine with a fixed frame time, a
// scratch data folder that mirrors the game's data beside the file under test, and the
// frame stepping. Each harness in this folder calls Fuzz::Setup once and feeds one reader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// The engine and the scratch data folder (its root is the data library's root); made on
// first use, quiet, with settings in memory and the random source seeded.
void Setup();
const std::string& DataRoot();
// Writes bytes to rel under the scratch data folder; the full path.
std::string Put(const std::string& rel, const uint8_t* data, size_t size);
// Frames at the fixed 1/60 s.
void Step(int frames);
// The game templates a harness's inputs use most, built now and again whenever the engine is
// made anew: a cold build would count against whichever input happened to come next.
void Warm(const std::string& templateName);
// Called by the harnesses that build scenes after each input, so that the next starts alike:
// the objects it left in any scene are destroyed, settings and the random source start over,
// and now and then the engine is made anew (it keeps a record of every scene it ever loaded,
// which would slow each later load and grow without end over millions of inputs).
void EndInput();
// Stops the run as a finding when a property the reader promises does not hold.
[[noreturn]] void Fail(std::string_view what);

}  // namespace fuzz
