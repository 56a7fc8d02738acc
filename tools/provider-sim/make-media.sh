#!/usr/bin/env bash
# Generates the simulator's media once into OUTDIR (default: build/media):
#   movie.mkv / movie.mp4    60 s, 320x180, audio "eng" + "fra", one English text subtitle
#   episode.mkv / episode.mp4 8 s, 320x180, one audio track
#   live/<channel>/seg-NNN.ts eight 1-second MPEG-TS segments per live channel, each
#                             starting on a key frame, looped by the simulator's playlist
#   nopicture.mkv             30 s: a video track whose header declares 320x180 but whose
#                             frames carry no picture data (slices removed), plus audio
# A stamp file makes later runs free; bump VERSION when the output changes.
set -euo pipefail
OUT=${1:-build/media}
VERSION=5
if [ -f "$OUT/.stamp" ] && [ "$(cat "$OUT/.stamp")" = "$VERSION" ]; then
  exit 0
fi
command -v ffmpeg >/dev/null || { echo "make-media: ffmpeg is missing (scripts/install-deps)" >&2; exit 1; }
rm -rf "$OUT/live"
mkdir -p "$OUT"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
FF=(ffmpeg -hide_banner -loglevel error -nostdin -y)
# Key frame every second so seeking and segmenting land on whole seconds.
VENC=(-c:v libx264 -preset ultrafast -tune zerolatency -pix_fmt yuv420p -r 25 -g 25 -keyint_min 25 -sc_threshold 0)

cat >"$TMP/movie.srt" <<'SRT'
1
00:00:01,000 --> 00:00:04,000
Welcome to the Orvane demo movie.

2
00:00:05,000 --> 00:00:08,000
This line is a subtitle — with accents: café, naïve.

3
00:00:10,000 --> 00:00:14,000
Seek anywhere: every second starts a key frame.
SRT

make_movie() { # $1 output, $2 subtitle codec
  "${FF[@]}" \
    -f lavfi -i "testsrc2=size=320x180:rate=25:duration=60" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" \
    -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=60" \
    -i "$TMP/movie.srt" \
    -map 0:v -map 1:a -map 2:a -map 3:s "${VENC[@]}" -b:v 300k \
    -c:a aac -b:a 64k -ac 2 -c:s "$2" \
    -metadata title="Orvane Demo Movie" \
    -metadata:s:a:0 language=eng -metadata:s:a:0 title="English" \
    -metadata:s:a:1 language=fra -metadata:s:a:1 title="Français" \
    -metadata:s:s:0 language=eng -metadata:s:s:0 title="English" \
    "$1"
}
make_movie "$OUT/movie.mkv" srt
make_movie "$OUT/movie.mp4" mov_text

make_episode() {
  "${FF[@]}" \
    -f lavfi -i "smptebars=size=320x180:rate=25:duration=8" \
    -f lavfi -i "sine=frequency=330:sample_rate=48000:duration=8" \
    -map 0:v -map 1:a "${VENC[@]}" -b:v 250k -c:a aac -b:a 64k -ac 2 \
    -metadata:s:a:0 language=eng "$1"
}
make_episode "$OUT/episode.mkv"
make_episode "$OUT/episode.mp4"

make_live() { # $1 channel folder, $2 video source, $3 tone
  mkdir -p "$OUT/live/$1"
  "${FF[@]}" \
    -f lavfi -i "$2=size=320x180:rate=25:duration=8" \
    -f lavfi -i "sine=frequency=$3:sample_rate=48000:duration=8" \
    -map 0:v -map 1:a "${VENC[@]}" -b:v 250k -c:a aac -b:a 64k -ac 2 \
    -f hls -hls_time 1 -hls_list_size 0 -hls_segment_type mpegts \
    -hls_segment_filename "$OUT/live/$1/seg-%03d.ts" "$TMP/$1.m3u8"
}
make_live a testsrc 500
make_live b rgbtestsrc 700
make_live c smptehdbars 900

# A stream that looks fine to a demuxer (size, codec, timestamps) and never decodes
# to a picture: only the parameter sets survive, every slice is dropped.
"${FF[@]}" \
  -f lavfi -i "testsrc=size=320x180:rate=25:duration=30" \
  -f lavfi -i "sine=frequency=300:sample_rate=48000:duration=30" \
  -map 0:v -map 1:a "${VENC[@]}" -b:v 250k -bsf:v "filter_units=remove_types=1|5" \
  -c:a aac -b:a 64k -ac 2 "$OUT/nopicture.mkv"

echo "$VERSION" >"$OUT/.stamp"
