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

# Starts the game: a window where a display exists, the headless demo where none does.
play: release
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then build/release/game $(ARGS); \
	else build/release/game --headless $(ARGS); fi

test: debug
	@ctest --preset debug

bench: release
	@for b in build/release/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

clean:
	@rm -rf build
