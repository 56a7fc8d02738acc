#!/usr/bin/env bash
# One player per data folder, end to end: a second start with the same folder
# exits 0 and leaves the first running; a folder open to other users is refused.
# Usage: one_instance.sh PLAYER
set -u
PLAYER=$1
if [ -z "${DISPLAY:-}" ]; then echo "no display"; exit 77; fi
WORK=$(mktemp -d)
FIRST=
cleanup() {
  if [ -n "$FIRST" ]; then kill "$FIRST" 2>/dev/null; wait "$FIRST" 2>/dev/null; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

DATA="$WORK/data"
ORVANE_PLAYER_NULL_AUDIO=1 "$PLAYER" --data-dir "$DATA" --vendor-host http://127.0.0.1:9 &
FIRST=$!
# The first start listens once it owns the folder (bounded wait).
for _ in $(seq 1 300); do
  [ -S "$DATA/.instance" ] && break
  kill -0 "$FIRST" 2>/dev/null || fail "the first start ended early"
  sleep 0.1
done
[ -S "$DATA/.instance" ] || fail "the first start never listened"

timeout 30 "$PLAYER" --data-dir "$DATA" --vendor-host http://127.0.0.1:9
rc=$?
[ "$rc" -eq 0 ] || fail "second start exited $rc"
kill -0 "$FIRST" 2>/dev/null || fail "the first start did not survive the second"

OPEN="$WORK/open"
mkdir -p "$OPEN" && chmod 0777 "$OPEN"
out=$(timeout 30 "$PLAYER" --data-dir "$OPEN" 2>&1)
rc=$?
[ "$rc" -eq 2 ] || fail "a folder others can write: exit $rc"
case "$out" in *"can be changed by other users"*) ;; *) fail "no clear message: $out" ;; esac
[ -z "$(ls -A "$OPEN")" ] || fail "something was written into the refused folder"
echo "PASS"
