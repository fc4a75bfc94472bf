# Thin wrapper over the CMake presets; every target runs the setup script first.
.PHONY: setup build run play test sanitize clang bench format clean

setup:
	@bash scripts/setup

build: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release

run: build
	@./build/release/convoy run scenarios/first-mission.scenario --memory-store

# The game in a window, from the main menu, on the player's own progress store.
play: build
	@./build/release/convoy play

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
	@test -x build/release/convoy_bench || { echo "convoy_bench was not built: see the configure message (cmake --preset release)"; exit 1; }
	@./build/release/convoy_bench $(BENCH_FLAGS)

format:
	@clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	@rm -rf build
