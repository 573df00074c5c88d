#!/usr/bin/env bash
# `make run` as the README describes it, read without running anything (make -n): the link relay is
# built with the program, and the program starts in its own folder outside the sources, so that
# its settings file, RAM image, history files and log stay out of the source tree.
set -u
src=$1
plan=$(make -s -n -C "$src" run ARGS='"LOGOFF"' 2>/dev/null)
fails=0
if ! grep -qE -- "--target .*qz817_relay" <<<"$plan"; then echo "FAIL make run does not build qz817_relay"; fails=1; fi
line=$(grep -E "qz817( |$)" <<<"$plan" | grep -v -- "--target" | tail -1)
if [[ ! "$line" =~ ^cd\ build/run\ \&\&\  ]]; then echo "FAIL the program does not start in build/run: $line"; fails=1; fi
[ "$fails" = 0 ] && echo "ok   make run"
[ "$fails" = 0 ]
