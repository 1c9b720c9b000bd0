# Thin wrapper over CMake + Ninja.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build test asan bench demo clean

all: build

deps:
	tools/install-deps.sh

build: deps
	cmake -S . -B build -G Ninja $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

asan: deps
	cmake -S . -B build-asan -G Ninja -DSANITIZE=ON -DBUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

bench: build
	@set -e; for b in build/bench/bench_*; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done
	@if [ -x build/bench/bench_page_flip ]; then \
	  echo "== build/bench/bench_page_flip on all $$(nproc) threads"; \
	  LP_NUM_THREADS=$$(nproc) build/bench/bench_page_flip; fi

demo: build
	@if [ -x build/demo/ValueTween ]; then build/demo/ValueTween; \
	else echo "The demo program is not built yet; the libraries and tests were built."; fi

clean:
	rm -rf build build-asan
