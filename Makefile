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

bench: build
	@./build/release/convoy_bench

format:
	@clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	@rm -rf build
