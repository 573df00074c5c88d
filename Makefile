# Set-up and build wrapper.  `make run` and `make test` install whatever Debian
# packages are missing, build and then start the simulator or run every test.
SHELL := /bin/bash
PACKAGES := g++ cmake ninja-build python3 zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev libcivetweb-dev curl libfreetype-dev fonts-dejavu-core fonts-droid-fallback
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps configure build run test build-test bench fuzz clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

# The release build: only what the target in hand needs (the program, or it and the benchmarks).
BENCH_TARGETS := $(basename $(notdir $(wildcard bench/bench_*.cpp)))

configure: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build build -j $(JOBS) --target qz817

# Session commands for the program: make run ARGS='"GETB 1015;LOGOFF"'
run: build
	./build/win/qz817 $(ARGS)

build-test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON
	cmake --build build-test -j $(JOBS)

test: build-test
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench: configure
	cmake --build build -j $(JOBS) --target qz817 $(BENCH_TARGETS) web_load
	@for b in build/bench/bench_*; do [ -x "$$b" ] && "$$b"; done
	@bench/bench_startup.sh build/win/qz817
	@bench/bench_dbstartup.sh build/win/qz817 build/bench/bench_dbstartup
	@bench/bench_web.sh build/win/qz817 build/bench/web_load

fuzz: deps
	@command -v clang++ >/dev/null || { $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends clang; }
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQZ_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	@set -o pipefail; for f in build-fuzz/fuzz/fuzz_*; do [ -x "$$f" ] || continue; \
	  t=$${f##*/fuzz_}; mkdir -p build-fuzz/corpus/$$t; \
	  dict=""; [ -f fuzz/dict/$$t.dict ] && dict="-dict=fuzz/dict/$$t.dict"; \
	  echo "== $$f"; "$$f" -max_total_time=$(FUZZ_SECONDS) -timeout=25 -print_final_stats=1 $$dict \
	    build-fuzz/corpus/$$t fuzz/corpus/$$t 2>&1 | tail -3 || exit 1; done

clean:
	rm -rf build build-test build-fuzz
