# Thin wrapper over the CMake presets; every target runs the setup script first.
.PHONY: setup build run play test sanitize clang bench format clean

setup:
	@bash scripts/setup

build: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release

# The first mission headless on a store in memory; the scenario moves the vehicle into the finish.
run: build
	@./build/release/convoy run scenarios/first-mission.scenario --memory-store

# The game in a window, from the main menu, on the player's own progress store. Without a display the
# command's one-line hint is the whole answer: make adds no error line of its own after it.
play: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./build/release/convoy play || true; \
	else ./build/release/convoy play; fi

test: build
	@ctest --preset release

clang: setup
	@cmake --preset clang >/dev/null
	@cmake --build --preset clang
	@ctest --preset clang

sanitize: setup
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize
	@ctest --preset sanitize

# Medians of three repetitions by default: a single run of a memory-bound benchmark moves by a tenth or
# more on a shared machine. `make bench BENCH_FLAGS=` runs each once.
BENCH_FLAGS ?= --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
bench: build
	@./build/release/convoy_bench $(BENCH_FLAGS)

format:
	@clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	@rm -rf build
