# One command to build and run the game, one to build and pass the tests.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
# ARGS=... passes flags to the game (./build/orbdream --help lists them).
ARGS ?=

.PHONY: all setup configure build run test test-sanitize bench levels clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/orbdream $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: setup
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DORBDREAM_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@# LeakSanitizer's exit-time scan now and then crashes itself while Mesa's threads wind down
	@# ("Tracer caught signal 11" after a passed test): a failed test gets one more run.
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) --repeat until-pass:2

# Writes assets/Levels/ again from the catalog (deterministic: unchanged levels stay byte for byte).
levels: build
	@./$(BUILD)/orbdream_levelgen assets

bench: build
	@cd $(BUILD) && ./orbdream_bench

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD)
