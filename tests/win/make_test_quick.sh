#!/usr/bin/env bash
# `make test-quick` read without running anything (make -n): it builds the quick tier's
# executables in the release build (build/) and runs the tests labelled quick there, while
# `make test` still builds build-test/ under the sanitizers and runs every test.
set -u
src=$1
quick=$(make -s -n -C "$src" test-quick 2>/dev/null)
whole=$(make -s -n -C "$src" test 2>/dev/null)
fails=0
if ! grep -qE -- "-B build .*-DCMAKE_BUILD_TYPE=Release" <<<"$quick"; then echo "FAIL test-quick does not configure the release build"; fails=1; fi
if ! grep -qE -- "--build build .*--target quick_tests" <<<"$quick"; then echo "FAIL test-quick does not build the quick tier in build/"; fails=1; fi
if ! grep -qE "^cd build && ctest -L quick" <<<"$quick"; then echo "FAIL test-quick does not run the quick tier in build/"; fails=1; fi
if ! grep -qE -- "-B build-test .*-DQZ_SANITIZE=ON" <<<"$whole"; then echo "FAIL make test no longer builds under the sanitizers"; fails=1; fi
if ! grep -qE "^cd build-test && ctest --output-on-failure" <<<"$whole" || grep -q -- "-L " <<<"$whole"; then
  echo "FAIL make test no longer runs every test"; fails=1
fi
[ "$fails" = 0 ] && echo "ok   make test-quick"
[ "$fails" = 0 ]
