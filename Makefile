# Thin wrapper over the CMake presets; every target runs the setup script first.
.PHONY: setup build run play test sanitize clang bench format clean web-setup wasm test-web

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
	@./build/release/convoy_bench $(BENCH_FLAGS)

# The browser build: its toolchain and the sources it compiles, then the engine, the game and the suite
# for WebAssembly (build/wasm).
web-setup:
	@bash scripts/setup --web
	@scripts/fetch_web_sources

wasm: web-setup
	@cmake --preset web >/dev/null
	@cmake --build --preset web

# The suite under node, and every scenario played under node against the native build's output.
test-web: build wasm
	@ctest --preset web
	@tests/web/compare_scenarios.sh build/release/convoy build/wasm/convoy.js

format:
	@clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	@rm -rf build
