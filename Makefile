# Wraps the CMake presets. Every target first makes sure the build's packages are present,
# so on a fresh machine one command does all the set-up.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps play test bench release debug clean

deps:
	@tools/deps.sh

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

# Starts the game: a window where a display exists; where none does, the headless demo,
# which plays the movement course of the first level from a script and stops.
play: release
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then build/release/game $(ARGS); \
	else build/release/game --headless --input data/demo/course.json --frames 480 $(ARGS); fi

# Picture tests need a display; where there is none they get a virtual one.
XVFB = xvfb-run -a -s "-screen 0 1920x1080x24"

test: debug
	@if [ -n "$$DISPLAY" ]; then ctest --preset debug; else $(XVFB) ctest --preset debug; fi

bench: release
	@for b in build/release/bench_*; do [ -x "$$b" ] || continue; \
	  if [ -n "$$DISPLAY" ]; then "$$b" || exit 1; else $(XVFB) "$$b" || exit 1; fi; done

clean:
	@rm -rf build
