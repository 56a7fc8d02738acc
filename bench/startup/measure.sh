#!/usr/bin/env bash
# Time from starting the process to the first frame on screen, for the player and
# for a trivial Qt Quick window, alternating, under one virtual display.
# Usage: bench/startup/measure.sh [BUILD_DIR] [RUNS]   (run inside xvfb-run)
set -euo pipefail
BUILD=${1:-build}
RUNS=${2:-9}
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
one() {
  local start end
  start=$(date +%s%N)
  end=$("$@" 2>/dev/null | awk '/first-frame-ns/ {print $2}')
  echo $(( (end - start) / 1000000 ))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
player=(); trivial=()
# One warm-up each so both read their libraries from the page cache.
one "$BUILD/bin/orvane-player" --data-dir "$DATA" --exit-after-first-frame >/dev/null
one "$BUILD/bin/orvane-bench-trivial-window" >/dev/null
for _ in $(seq "$RUNS"); do
  player+=("$(one "$BUILD/bin/orvane-player" --data-dir "$DATA" --exit-after-first-frame)")
  trivial+=("$(one "$BUILD/bin/orvane-bench-trivial-window")")
done
echo "player  ms: ${player[*]}  median $(printf '%s\n' "${player[@]}" | median)"
echo "trivial ms: ${trivial[*]}  median $(printf '%s\n' "${trivial[@]}" | median)"
