# Thin wrapper over the CMake presets; every target runs the setup script first.
.PHONY: setup build run play test sanitize clang bench fuzz format clean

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
