# Set-up and build wrapper.  `make run` and `make test` install whatever Debian
# packages are missing, build and then start the simulator or run every test.
SHELL := /bin/bash
PACKAGES := g++ cmake ninja-build lld python3 zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev libcivetweb-dev libssl-dev curl libfreetype-dev fonts-dejavu-core fonts-droid-fallback xvfb xauth chromium chromium-driver python3-selenium poppler-utils libjs-dygraphs
JOBS ?= $(shell nproc)
# Tests run one more at a time than there are cores: the program tests spend most of their time
# waiting on the real program (the commissioning run types keys into a plant that runs in real
# time for minutes), and a waiting test should not keep a core idle.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 1 )))
FUZZ_SECONDS ?= 20
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps configure build run test test-quick build-test bench fuzz clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

# The release build: only what the target in hand needs (the program, or it and the benchmarks).
# bench_main.cpp and bench_run.cpp are the programs' shared run, no program of their own.
BENCH_TARGETS := $(filter-out bench_main bench_run,$(basename $(notdir $(wildcard bench/bench_*.cpp))))

# Both builds fail on any compiler warning, so that none lands.
configure: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_WERROR=ON

# The program and the link relay the README's link example starts.
build: configure
	cmake --build build -j $(JOBS) --target qz817 qz817_relay

# The program runs in its own folder, outside the sources: its settings file, RAM image, history
# files, log and web folder are kept there (its database folder).
RUN_DIR := build/run
# Session commands for the program: make run ARGS='"GETB 1015;LOGOFF"'
run: build
	mkdir -p $(RUN_DIR)
	cd $(RUN_DIR) && $(CURDIR)/build/win/qz817 $(ARGS)

build-test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON -DQZ_WERROR=ON
	cmake --build build-test -j $(JOBS)

test: build-test
	cd build-test && ctest --output-on-failure -j $(TEST_JOBS)

# The quick tier (the GoogleTest suites and the generators' checks) on the release build, for the
# loop of editing, building and testing; `make test` stays the whole run under the sanitizers.
test-quick: configure
	cmake --build build -j $(JOBS) --target quick_tests
	cd build && ctest -L quick --output-on-failure -j $(JOBS)

# What only the benchmarks need: wrk, the HTTP load generator of bench_web_wrk.sh, and valgrind,
# whose callgrind counts the request cycle's instructions (bench_web_callgrind.sh).
BENCH_PACKAGES := wrk valgrind

bench: configure
	@missing=""; for p in $(BENCH_PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi
	cmake --build build -j $(JOBS) --target qz817 $(BENCH_TARGETS) web_load
	@# Every benchmark runs; one that fails (a benchmark that reported an error and has no figure,
	@# a day benchmark whose checksums differ from its recorded figures, an abort) fails the run
	@# once all have run.
	@failed=""; for b in build/bench/bench_*; do [ -x "$$b" ] || continue; "$$b" || failed="$$failed $${b##*/}"; done; \
	if [ -n "$$failed" ]; then echo "make bench: failed:$$failed" >&2; exit 1; fi
	@bench/bench_startup.sh build/win/qz817
	@bench/bench_idle.sh build/win/qz817
	@bench/bench_dbstartup.sh build/win/qz817 build/bench/bench_dbstartup
	@bench/bench_web.sh build/win/qz817 build/bench/web_load
	@bench/bench_web_wrk.sh build/win/qz817
	@/usr/bin/python3 bench/bench_browser.py build/win/qz817
	@/usr/bin/python3 bench/bench_web_views.py build/win/qz817

# Every target runs for FUZZ_SECONDS from its seeds (fuzz/corpus/<target>, with the inputs found
# by earlier runs in build-fuzz/corpus/<target>) and its dictionary (fuzz/dict/<target>.dict).
# A crash, a time-out or any sanitizer report of a target fails the run, after every target ran;
# libFuzzer keeps the input as build-fuzz/findings/<target>/crash-*.
# The paths are absolute: the developer tools' targets run inside a scratch tree of their own.
# Every fuzz_<target>.cpp but the shared start state (fuzz_world.cpp).
FUZZ_TARGETS := $(filter-out fuzz_world,$(basename $(notdir $(wildcard fuzz/fuzz_*.cpp))))
fuzz: deps
	@command -v clang++ >/dev/null || { $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends clang; }
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQZ_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@failed=""; for f in $(FUZZ_TARGETS); do t=$${f#fuzz_}; \
	  mkdir -p build-fuzz/corpus/$$t build-fuzz/findings/$$t; \
	  echo "== $$f"; \
	  if build-fuzz/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -timeout=25 -print_final_stats=1 \
	       -dict=$(CURDIR)/fuzz/dict/$$t.dict -artifact_prefix=$(CURDIR)/build-fuzz/findings/$$t/ \
	       $(CURDIR)/build-fuzz/corpus/$$t $(CURDIR)/fuzz/corpus/$$t > build-fuzz/findings/$$t/log.txt 2>&1; then \
	    grep -E "^stat::number_of_executed_units|^Done" build-fuzz/findings/$$t/log.txt | tail -2; \
	  else \
	    tail -30 build-fuzz/findings/$$t/log.txt; failed="$$failed $$t"; \
	  fi; done; \
	if [ -n "$$failed" ]; then echo "fuzz targets that failed:$$failed"; exit 1; fi; echo "every fuzz target ran clean"

clean:
	rm -rf build build-test build-fuzz
