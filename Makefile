# Thin wrapper over the CMake presets; every target runs the setup script first.
.PHONY: setup build run play test sanitize clang bench format clean web-setup wasm web serve test-web gallery fuzz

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
	@test -x build/release/convoy_bench || { echo "convoy_bench was not built: see the configure message (cmake --preset release)"; exit 1; }
	@./build/release/convoy_bench $(BENCH_FLAGS)

# The browser build: its toolchain and the sources it compiles, then the engine, the game and the suite
# for WebAssembly (build/wasm).
web-setup:
	@bash scripts/setup --web
	@scripts/fetch_web_sources

wasm: web-setup
	@cmake --preset web >/dev/null
	@cmake --build --preset web

# The page in build/web: index.html, convoy.js and .wasm, the scenes, the font, icons, service worker.
web: wasm
	@/usr/bin/python3 web/assemble.py build/web

# Serves the page on 127.0.0.1 and prints the address; `make serve HOST=0.0.0.0` for a phone on the
# same network.
HOST ?= 127.0.0.1
PORT ?= 8080
serve: web
	@python3 web/serve.py --host $(HOST) --port $(PORT)

# The suite under node, every scenario played under node against the native build's output, and the
# page in headless Chromium.
test-web: build web
	@ctest --preset web
	@tests/web/compare_scenarios.sh build/release/convoy build/wasm/convoy.js
	@cd tests/web && npm ci --no-audit --no-fund --silent && node --test browser_test.mjs

# A screenshot of every screen and of every level (its start and a moment on its way), every model,
# and one contact sheet of them all, in build/gallery/.
gallery: build
	@ALSOFT_DRIVERS=null xvfb-run -a -s '-screen 0 1280x720x24' ./build/release/convoy_gallery build/gallery

# Each libFuzzer target of tests/fuzz for FUZZ_TIME seconds, clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, starting from the checked-in corpus; what it finds new is kept under
# build/fuzz/corpus. A crash stops here with the input that caused it.
FUZZ_TIME ?= 60
FUZZ_TARGETS = scene scenario store
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --target $(addprefix convoy_,$(addsuffix _fuzz,$(FUZZ_TARGETS)))
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$t build/fuzz/crashes && \
	  scratch=$$(mktemp -d /dev/shm/convoy-fuzz.XXXXXX 2>/dev/null || mktemp -d) && \
	  echo "fuzz $$t for $(FUZZ_TIME) s" && \
	  CONVOY_FUZZ_DIR=$$scratch ./build/fuzz/convoy_$${t}_fuzz -max_total_time=$(FUZZ_TIME) -timeout=30 \
	    -rss_limit_mb=4096 -artifact_prefix=build/fuzz/crashes/$$t- \
	    build/fuzz/corpus/$$t tests/fuzz/corpus/$$t 2>build/fuzz/$$t.log; \
	  status=$$?; rm -rf "$$scratch"; \
	  if [ $$status -ne 0 ]; then tail -n 40 build/fuzz/$$t.log; exit 1; fi; \
	  grep -E "^Done" build/fuzz/$$t.log; \
	done

format:
	@clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	@rm -rf build
