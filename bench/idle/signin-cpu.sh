#!/usr/bin/env bash
# CPU the player spends over 10 s on the television sign-in screen (nothing
# changes there but the slow picture strip), read from the process's own
# user + system time; run under the virtual display:
#   xvfb-run -a -s '-screen 0 1600x900x24' bench/idle/signin-cpu.sh build/bin/orvane-player [ROUNDS]
set -euo pipefail
BIN=${1:?player executable}
ROUNDS=${2:-3}
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
for _ in $(seq "$ROUNDS"); do
  data=$(mktemp -d)
  "$BIN" --data-dir "$data" >/dev/null 2>&1 &
  pid=$!
  sleep 7 # splash (3 s) and the sign-in screen's opening
  t0=$(ticks "$pid")
  sleep 10
  t1=$(ticks "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  rm -rf "$data"
  awk -v a="$t0" -v b="$t1" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "cpu-seconds-per-10s %.2f\n", (b - a) / hz }'
done
