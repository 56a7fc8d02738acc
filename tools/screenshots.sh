#!/usr/bin/env bash
# One PNG per screen of the player, for looking at the screens and for proving
# that a change of the look left every pixel where it was:
#
#   tools/screenshots.sh OUT_DIR [SIZE]   (BUILD_DIR=build by default)
#   compare -metric AE -fuzz 2% before/home.png after/home.png null:
#
# SIZE is the display's, 1600x900 by default: 1280x720 shows the window scaled
# down to fit a smaller display, 3840x2160 the interface filling a large one
# (F11, as a viewer would press it).
#
# The software renderer draws a few dozen text-edge pixels a level or two
# differently from one run to the next (two runs of one build differ so too);
# -fuzz 2% passes over that (and over a colour off by less than 2%, no more).
#
# The player runs under its own virtual display against the local provider
# simulator, with a fresh data directory and the wall clock stopped at a fixed
# instant (dates, the guide and the picture strip never move). Streams are
# refused or never answer, so no moving picture ends up in a shot. Each shot is
# taken once the screen has stopped changing; a spinner's square is blacked out
# first, since its phase is a matter of luck.
set -euo pipefail

SIZE=${2:-1600x900}
[[ $SIZE =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "screenshots: SIZE is WIDTHxHEIGHT, e.g. 1280x720" >&2; exit 2; }
WIDTH=${BASH_REMATCH[1]}
HEIGHT=${BASH_REMATCH[2]}

if [ -z "${ORVANE_SHOTS_DISPLAY:-}" ]; then
  export ORVANE_SHOTS_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 ${SIZE}x24" "$0" "$@"
fi

OUT=${1:?usage: tools/screenshots.sh OUT_DIR [SIZE]}
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

for tool in xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done

WORK=$(mktemp -d -t orvane-shots.XXXXXX)
SIM_PID=""
APP_PID=""
cleanup() {
  for pid in $APP_PID $SIM_PID; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8
# The wall clock stands still; timers run on the monotonic clock and keep going.
# The library is preloaded directly (not through the faketime wrapper, which
# forks) so that $! is the program itself and the clean-up ends it.
LIBFAKETIME=$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketime\.so\.1$' || true)
[ -f "$LIBFAKETIME" ] || { echo "screenshots: libfaketime is missing (scripts/install-deps)" >&2; exit 1; }
CLOCK=(env LD_PRELOAD="$LIBFAKETIME" FAKETIME='2026-06-15 12:10:00' FAKETIME_DONT_FAKE_MONOTONIC=1)

# Live streams and movies answer 404 (the failure views); episodes never send
# a byte (the connecting view).
# The demo catalogue with one backdrop a title: the details screens' slide
# show then holds still.
perl -0pe 's/("backdrop_path": \[)[^\]]*?("[^"]*")[^\]]*\]/$1$2]/g' \
  tools/provider-sim/demo-catalogue.json >"$WORK/catalogue.json"
"${CLOCK[@]}" "$BUILD_DIR/bin/orvane-provider-sim" --port 0 --catalogue "$WORK/catalogue.json" \
  --fault /live/:status=404 --fault /hls/:status=404 \
  --fault /movie/:status=404 --fault /series/:body=stall >"$WORK/sim.log" 2>&1 &
SIM_PID=$!
BASE=""
for _ in $(seq 1 200); do
  BASE=$(sed -n 's/^listening \(http:.*\)$/\1/p' "$WORK/sim.log")
  [ -n "$BASE" ] && break
  kill -0 "$SIM_PID" 2>/dev/null || break
  sleep 0.1
done
[ -n "$BASE" ] || { echo "screenshots: the simulator did not start" >&2; cat "$WORK/sim.log" >&2; exit 1; }

"${CLOCK[@]}" "$BUILD_DIR/bin/orvane-player" --vendor-host "$BASE" --data-dir "$WORK/data" \
  --trailer-resolver /bin/false >"$WORK/app.log" 2>&1 &
APP_PID=$!

WID=""
for _ in $(seq 1 300); do
  WID=$(xdotool search --onlyvisible --name '^Orvane Player$' 2>/dev/null | head -n1 || true)
  [ -n "$WID" ] && break
  kill -0 "$APP_PID" 2>/dev/null || break
  sleep 0.1
done
[ -n "$WID" ] || { echo "screenshots: the player window did not open" >&2; cat "$WORK/app.log" >&2; exit 1; }
xdotool windowfocus --sync "$WID" 2>/dev/null || true
# The pointer rests in a corner no control occupies.
xdotool mousemove $((WIDTH - 1)) $((HEIGHT - 1))

MASK=""       # "x0,y0 x1,y1": a square blacked out before hashing and saving
LAST=""       # hash of the screen the previous shot saved

grab() { # FILE: the screen's raw pixels, the mask applied
  if [ -n "$MASK" ]; then
    import -window root -depth 8 png:- | convert - -fill black -draw "rectangle $MASK" -depth 8 "rgb:$1"
  else
    import -window root -depth 8 "rgb:$1"
  fi
}

# Waits until the screen differs from the last shot (unless "same" is given)
# and then stays unchanged for STABLE_S seconds; saves it as OUT/NAME.png.
shot() { # NAME [same]
  local name=$1 allow_same=${2:-} start now first_stable="" h prev="" n=0
  start=$(date +%s.%N)
  while :; do
    grab "$WORK/cur.rgb"
    h=$(md5sum <"$WORK/cur.rgb" | cut -d' ' -f1)
    now=$(date +%s.%N)
    if [ "$h" != "$prev" ]; then
      prev=$h
      first_stable=$now
      cp "$WORK/cur.rgb" "$WORK/stable.rgb"
    fi
    if { [ "$h" != "$LAST" ] || [ -n "$allow_same" ]; } \
        && awk -v a="$now" -v b="$first_stable" -v s="${STABLE_S:-3.5}" 'BEGIN { exit !(a - b >= s) }'; then
      break
    fi
    if awk -v a="$now" -v b="$start" 'BEGIN { exit !(a - b >= 60) }'; then
      echo "screenshots: $name did not settle within 60 s" >&2
      convert -size "$SIZE" -depth 8 "rgb:$WORK/cur.rgb" "$OUT/$name.unsettled.png"
      exit 1
    fi
    n=$((n + 1))
    sleep 0.15
  done
  LAST=$h
  convert -size "$SIZE" -depth 8 "rgb:$WORK/stable.rgb" -strip "$OUT/$name.png"
  echo "$name"
}

# Waits until the screen has not changed for a moment (a fade or a focus move
# has ended) before the next key goes in.
quiet() {
  local h prev="" since now start
  start=$(date +%s.%N)
  while :; do
    h=$(import -window root -depth 8 rgb:- | md5sum | cut -d' ' -f1)
    now=$(date +%s.%N)
    if [ "$h" != "$prev" ]; then prev=$h; since=$now; fi
    awk -v a="$now" -v b="$since" 'BEGIN { exit !(a - b >= 0.45) }' && return 0
    # a spinner never rests: go on after a while
    awk -v a="$now" -v b="$start" 'BEGIN { exit !(a - b >= 3) }' && return 0
    sleep 0.1
  done
}
key() { local k; for k in "$@"; do xdotool key "$k"; quiet; done; }
type_text() { xdotool type --delay 60 "$1"; quiet; }

# A square given at 1600 x 900, where the interface drawn at SIZE puts it:
# the interface is scaled as one piece (both sizes are 16:9).
at_size() { # "x0,y0 x1,y1"
  echo "$1" | awk -v f="$WIDTH" '{
    for (i = 1; i <= NF; i++) { split($i, p, ","); printf "%s%d,%d", (i > 1 ? " " : ""), p[1] * f / 1600, p[2] * f / 1600 }
    printf "\n" }'
}

# --- the screens, in the order a viewer meets them ----------------------------
SPINNER_PREVIEW=$(at_size "1170,255 1226,310")   # the preview's spinner, live channels screen
SPINNER_CENTRE=$(at_size "768,362 830,424")      # the full-screen players' spinner
CURSOR_M3U=$(at_size "552,432 572,472")          # the text cursor of the M3U link box

# A display larger than the window: the viewer fills it (F11), at once, so
# the splash is still there for its shot.
if [ "$WIDTH" -gt 1600 ]; then
  xdotool key F11
fi

# The loading view shows for the splash wait (3 s) only.
STABLE_S=1 shot splash
shot signin-tv
key Up Return
MASK=$CURSOR_M3U shot m3u-dialog
key Escape Down
# Enter on a box opens its keyboard dialog; Enter confirms it.
for box in user password server; do
  key Return
  type_text demo
  key Return Down
done
key Return
shot home

key Return
shot live-categories
key Down Return
shot live-channels-grid
key Down Return
MASK=$SPINNER_PREVIEW shot live-channels-list
key Escape Escape
shot home-again

key Right Return
shot movie-categories
key Down Return
shot movie-grid
key Down Return
shot movie-details
key Left Return
shot trailer-dialog
key Escape Right Return
shot player-failed
key Escape Escape Escape Escape
shot home-after-movies

key Right Return
shot series-categories
key Down Return
shot series-grid
key Down Return
shot series-details
key Return
shot seasons
key Right Return
MASK=$SPINNER_CENTRE shot player-connecting
key Escape Escape Escape Escape Escape
shot home-after-series

key Right Up Return
shot catch-up
key Escape Down Return
shot favourites
key Escape Down Return
shot settings
