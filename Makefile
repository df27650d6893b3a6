# Wraps the CMake presets. Every target first makes sure the build's packages are present,
# so on a fresh machine one command does all the set-up.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps play test bench release debug clean fuzz

# `make test CXX=clang++` builds and tests with clang 14 in its own folder (build/debug-clang).
ifneq (,$(findstring clang,$(CXX)))
DEBUG_PRESET = debug-clang
else
DEBUG_PRESET = debug
endif

deps:
	@tools/deps.sh

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

debug: deps
	@cmake --preset $(DEBUG_PRESET) >/dev/null
	@cmake --build --preset $(DEBUG_PRESET) -j $(JOBS)

# Starts the game: a window where a display exists; where none does, the headless demo,
# which plays the movement course of the first level from a script and stops.
play: release
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then build/release/game $(ARGS); \
	else build/release/game --headless --scene "Level 0-1" --input data/demo/course.json --frames 480 $(ARGS); fi

# Picture tests need a display; where there is none they get a virtual one.
XVFB = xvfb-run -a -s "-screen 0 1920x1080x24"

test: debug
	@if [ -n "$$DISPLAY" ]; then ctest --preset $(DEBUG_PRESET); else $(XVFB) ctest --preset $(DEBUG_PRESET); fi

bench: release
	@for b in build/release/bench_*; do [ -x "$$b" ] || continue; \
	  if [ -n "$$DISPLAY" ]; then "$$b" || exit 1; else $(XVFB) "$$b" || exit 1; fi; done

# Fuzzes every reader (fuzz/) under clang's libFuzzer with the sanitizers, FUZZ_SECONDS
# each (FUZZ_JOBS harnesses at a time), from seeds out of data/ and the tests. Findings
# land in build/fuzz/findings/. Not part of `make test`.
FUZZ_SECONDS ?= 120
FUZZ_JOBS ?= 1
FUZZ_RUNS ?=
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --target fuzz_harnesses -j $(JOBS)
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) FUZZ_RUNS=$(FUZZ_RUNS) tools/fuzz.sh

clean:
	@rm -rf build
