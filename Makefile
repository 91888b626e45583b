# The commands of a new user: `make run` and `make test`. Everything else builds on them.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
BUILD = build
export QT_QPA_PLATFORM ?= offscreen

.PHONY: all deps configure build run test install bench fuzz check-asan check-tsan format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the programs, not the tests.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target verbelo verbelo-cli verbelo-sample
	@scripts/run-demo $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The programs, /Res, the desktop entry and the icon under PREFIX (bin/, share/).
PREFIX ?= /usr/local
install: configure
	@cmake --build $(BUILD) -j $(JOBS) --target verbelo verbelo-cli verbelo_qtcodecs verbelo_res
	@cmake --install $(BUILD) --prefix $(PREFIX)

# Sanitizer builds live in their own folders so that they never mix with the normal one.
check-asan: deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVERBELO_SANITIZE=address,undefined >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The window tests fork only to exec xdotool; threads started afterwards are fine.
check-tsan: deps
	@cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERBELO_SANITIZE=thread >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	@TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$(CURDIR)/tests/tsan.supp \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L threads

bench:
	@scripts/install-deps --bench
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVERBELO_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@bench/run-all build-bench

# libFuzzer targets under clang with AddressSanitizer and UndefinedBehaviorSanitizer, each run
# FUZZ_SECONDS on its corpus in build-fuzz/corpus. Not part of `make test`.
FUZZ_SECONDS ?= 180
fuzz:
	@scripts/install-deps --fuzz
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DVERBELO_FUZZ=ON -DVERBELO_SANITIZE=address,undefined \
	  -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@fuzz/run-fuzzers build-fuzz $(FUZZ_SECONDS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz
