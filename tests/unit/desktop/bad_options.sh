#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A bad option ends the program with status 1 and the parser's message, with
# and without a display, before any thread starts (a helper thread still
# running at exit once crashed it). Good options that only print still work.
# Usage: bad_options.sh PLAYER
set -u
PLAYER=$1
failures=0
check() { # expected-status expected-text display args...
  local want=$1 text=$2 display=$3
  shift 3
  local out rc
  out=$(DISPLAY=$display WAYLAND_DISPLAY= timeout 30 "$PLAYER" "$@" 2>&1)
  rc=$?
  if [ "$rc" -ne "$want" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: $* (display '${display}'): status $rc, output: $out"
    failures=$((failures + 1))
  else
    echo "ok: $* -> $rc"
  fi
}
for display in "${DISPLAY:-}" ""; do
  for _ in 1 2 3; do
    check 1 "Orvane Player: Unknown option 'bogus'." "$display" --bogus
  done
  check 1 "Unknown options: x, y." "$display" -xy
  check 1 "Missing value after '--data-dir'." "$display" --data-dir
  check 1 "Unknown video decoding mode 'maybe' (auto-safe or no)." "$display" --hwdec=maybe
  check 1 "Unknown option 'bogus'." "$display" --hwdec no --bogus
  check 0 "--hwdec <mode>" "$display" --help
done
[ "$failures" -eq 0 ]
