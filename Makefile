# One command to build and run the game, one to build and pass the tests.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs in make fuzz (CI runs 10).
FUZZ_SECONDS ?= 60
# ARGS=... passes flags to the game (./build/orbdream --help lists them).
ARGS ?=
# Warnings are errors in CI (CI=true or CI=1 in the environment, or WERROR=ON); players' builds
# only warn.
WERROR ?= $(if $(filter true 1,$(CI)),ON,OFF)
# CI builds with line tables in place of full debug information: a third faster to compile.
LINE_TABLES ?= $(if $(filter true 1,$(CI)),ON,OFF)
# Where `make install` puts the game: bin/, share/orbdream/assets/, share/applications/, share/icons/.
PREFIX ?= /usr/local

.PHONY: all setup configure build build-game run install test test-sanitize test-thread fuzz bench levels screens clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBDREAM_WERROR=$(WERROR) \
		-DORBDREAM_LINE_TABLES=$(LINE_TABLES) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The game alone (and its assets): the tests and benchmarks wait for `make test`.
build-game: configure
	@cmake --build $(BUILD) -j $(JOBS) --target orbdream

run: build-game
	@./$(BUILD)/orbdream $(ARGS)

# The game, its assets, desktop entry and icons under PREFIX. For a system prefix, build first as
# yourself (make build-game), then sudo make install; PREFIX=$(HOME)/.local needs no root.
install: configure
	@cmake --build $(BUILD) -j $(JOBS) --target orbdream orbdream_icon_files
	@cmake --install $(BUILD) --prefix $(PREFIX)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The pictures of every screen in docs/screens/: the game's scripted tour in a real window under
# Xvfb, in a phone-shaped and a desktop-shaped window.
screens: build
	@bash scripts/screens.sh $(BUILD)

# Every test once under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer; a test that
# fails, or a process whose leak check fails, fails the run (no second attempts).
#
# intercept_tls_get_addr=0: the GL tests load Mesa's drivers with dlopen, and their thread-local
# variables live in dynamic TLS blocks that glibc (2.25 and later) takes from malloc. GCC 12's
# sanitizer runtime still guesses at a glibc 2.19 block header whenever such a block starts 16 bytes
# into a page: it reads the allocator's own header in front of the block as the block's address and
# size, and at exit LeakSanitizer's stop-the-world tracer scans that made-up range and dies ("Tracer
# caught signal 11" after a passed test, in any test that opens a window: whether it happens depends
# only on where malloc happened to put the block). Without the interceptor nothing is lost: those blocks are heap chunks that the
# leak checker still reaches through the thread's DTV, which glibc also keeps on the heap. The GL,
# X and D-Bus libraries' own one-off allocations are suppressed in the test binary itself
# (__lsan_default_suppressions in src/engine/platform/sdl_window.cpp), by library name only.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-sanitize: setup
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DORBDREAM_SANITIZE=ON -DORBDREAM_WERROR=$(WERROR) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# The threaded code under ThreadSanitizer: build-tsan/ holds a test binary of only the tests listed
# in CMakeLists.txt under ORBDREAM_TSAN (the audio engine and its threads, the texture library),
# and all of them run but the single-threaded content checks below. A report fails its test
# (halt_on_error); tests/sanitizer/tsan.supp may name third-party libraries only.
# ThreadSanitizer needs its fixed memory layout: on kernels whose mmap randomisation is wider than
# it expects it stops with "unexpected memory mapping", so CTest (which lists the tests, runs them
# and the game binary they start) runs with address-space randomisation off (setarch -R) wherever
# this machine lets us switch it off; elsewhere it runs as is.
NO_ASLR := $(shell setarch $$(uname -m) -R true >/dev/null 2>&1 && echo setarch $$(uname -m) -R)
# The content checks of the sound bank and the songs render every sound and song on one thread;
# the parallel synthesis they use is run here by the synthesiser's and the song cache's own tests.
THREAD_SKIP = ^(SoundBankTest|SoundBankDemoTest|SongAssetsTest)\.
THREAD_ENV = TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/sanitizer/tsan.supp"

test-thread: setup
	@cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DORBDREAM_TSAN=ON -DORBDREAM_WERROR=$(WERROR) >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target orbdream_tests
	@cd $(TSAN_BUILD) && $(THREAD_ENV) $(NO_ASLR) ctest --output-on-failure -j $(JOBS) -E '$(THREAD_SKIP)'

# The libFuzzer targets of fuzz/, one per kind of asset or saved record the game reads: a level (with
# the level check's play), the catalog, a song, a sound recipe, an effect, a localisation table and
# every stored record kind of the save. build-fuzz/ is a clang build (the fuzzer and its runtimes
# are clang's) of only the game's two libraries, with AddressSanitizer, UBSan and libFuzzer's
# coverage, and the targets; no tests or game binary. fuzz/run.sh then runs each target's saved
# reproducers (fuzz/regressions/<target>/), then each target for FUZZ_SECONDS from seeds it makes
# from the shipped assets (and a new player's save), JOBS targets at a time; an input that crashes,
# leaks, trips UBSan, runs past 25 s or takes more than 2.5 GB fails the run and is kept under
# build-fuzz/fuzz-run/<target>/artifacts/. To rerun one: build-fuzz/fuzz/orbdream_fuzz_<target> <file>;
# once it is fixed, the input goes into fuzz/regressions/<target>/. FUZZ_TARGETS="level song" runs
# only those. Warnings are errors in fuzz/ when WERROR is on; the libraries' own warnings are the
# GCC builds' to catch (clang warns of a few things GCC does not).
fuzz: setup
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DORBDREAM_SANITIZE=ON -DORBDREAM_FUZZ=ON -DORBDREAM_WERROR=OFF -DORBDREAM_FUZZ_WERROR=$(WERROR) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target orbdream_fuzz
	@bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

# Writes assets/Levels/ again from the catalog (deterministic: unchanged levels stay byte for byte).
levels: build
	@./$(BUILD)/orbdream_levelgen assets

bench: build
	@cd $(BUILD) && ./orbdream_bench

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
