# Thin wrapper over CMake + Ninja.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build test soak asan release release-soak layering tsan fuzz-build fuzz bench demo clean

all: build

deps:
	tools/install-deps.sh

build: deps
	cmake -S . -B build -G Ninja $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

# The long soak runs are left out here; `make soak` runs them.
test: build
	ctest --test-dir build --output-on-failure -j $(JOBS) -LE soak

soak: build
	ctest --test-dir build --output-on-failure -L soak

asan: deps
	cmake -S . -B build-asan -G Ninja -DSANITIZE=ON -DBUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	# GCC 12's leak checker crashes walking the dynamic TLS of Qt's dlopen'ed image plugins unless
	# __tls_get_addr is left alone.
	ASAN_OPTIONS=intercept_tls_get_addr=0 ctest --test-dir build-asan --output-on-failure -j $(JOBS) -LE soak

# Optimised build with the same warnings-as-errors. -O3 changes timing and inlining, where races
# and uninitialised reads surface: the demo's tests (its shut-down children and device cases among
# them) run again in this build; `make release-soak` adds the soak runs.
release: deps
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build-release -j $(JOBS)
	ctest --test-dir build-release --output-on-failure -j $(JOBS) -R '^demo_'

release-soak: release
	ctest --test-dir build-release --output-on-failure -L soak

layering:
	python3 tools/check-layering.py

# ThreadSanitizer over the threaded parts: the animation worker, Synchronize and the message loop,
# and the demo's programs, whose shut-down children close the form while the worker runs or waits
# in Synchronize. llvmpipe starts no threads of its own; Qt's libraries are not instrumented
# (tests/tsan.supp).
TSAN_TESTS = rtl_tests win_tests zephra_animation_tests demo_meter_tween_tests demo_form_tests \
             demo_buttons_tests demo_driver_tests demo_smoke
tsan: deps
	cmake -S . -B build-tsan -G Ninja -DTSAN=ON -DBUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS) --target $(TSAN_TESTS)
	LP_NUM_THREADS=0 TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS) \
	  -R 'rtl_tests.ThreadTest|win_tests.MessageLoop|zephra_animation_tests|^demo_(meter_tween_tests|form_tests|buttons_tests|driver|smoke)'

# libFuzzer targets built with clang, each run for FUZZ_SECONDS; a finding fails the run and stays
# in build-fuzz/findings/<target>/. `make fuzz-build` only compiles them: clang warns where GCC does
# not, and nothing else here builds with clang.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = fuzz_form_reader fuzz_images fuzz_property_writes fuzz_paint
fuzz-build:
	tools/install-deps.sh --fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DFUZZ=ON -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)

fuzz: fuzz-build
	tools/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

bench:
	tools/install-deps.sh --bench
	cmake -S . -B build -G Ninja $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)
	@set -e; for b in build/bench/bench_*; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; \
	  case "$$b" in *bench_demo) LP_NUM_THREADS=2 "$$b";; *) "$$b";; esac; done
	@echo "== build/bench/bench_filters with LP_NUM_THREADS=2"; LP_NUM_THREADS=2 build/bench/bench_filters
	@if [ -x build/bench/bench_page_flip ]; then \
	  echo "== build/bench/bench_page_flip on all $$(nproc) threads"; \
	  LP_NUM_THREADS=$$(nproc) build/bench/bench_page_flip; fi

# With a display the demo opens its window; without one it runs its headless tour, which writes
# its screenshots to build/demo/tour.
# Builds only the program and the libraries it links, then runs it.
demo: deps
	cmake -S . -B build -G Ninja $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target ValueTween
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then build/demo/ValueTween; \
	else build/demo/ValueTween --tour build/demo/tour && \
	  echo "No display: the headless tour's screenshots are in build/demo/tour"; fi

clean:
	rm -rf build build-asan build-release build-tsan build-fuzz build-consumer* build-asan-consumer*
