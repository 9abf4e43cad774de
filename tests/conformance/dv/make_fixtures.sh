#!/usr/bin/env bash
# Rebuilds the DV segment fixtures: two-frame streams from ffmpeg's dvvideo
# encoder, of which 48 video segments per stream (spread evenly over both
# frames) are kept, 400 bytes each, back to back in <name>.seg.
# Video segment j (0-2) of audio group a (0-8) of DIF sequence s starts at
# DIF block 150 s + 6 + 16 a + 1 + 5 j (80 bytes per block).
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
enc() { ffmpeg -v error -y -f lavfi -i "$2" -frames:v 2 -pix_fmt "$3" ${4:-} -c:v dvvideo -f rawvideo "$tmp/$1.dv"; }
enc ntsc411_ildct "testsrc2=size=720x480:rate=30000/1001,tinterlace=mode=interleave_top" yuv411p "-flags +ildct"
enc pal420_ildct "testsrc2=size=720x576:rate=25,tinterlace=mode=interleave_top" yuv420p "-flags +ildct"
enc pal411 "testsrc2=size=720x576:rate=25" yuv411p
enc pal422_50 "testsrc2=size=720x576:rate=25" yuv422p
enc hd720 "testsrc2=size=960x720:rate=50" yuv422p
enc hd1440_ildct "testsrc2=size=1440x1080:rate=25,tinterlace=mode=interleave_top" yuv422p "-flags +ildct"
enc hd1280 "testsrc2=size=1280x1080:rate=30000/1001" yuv422p
# Noise lowers the quantisation numbers (about 9, 3 and 0) and fills the areas.
for n in 10 30 60; do enc pal420_noise$n "testsrc2=size=720x576:rate=25,noise=alls=$n:allf=t" yuv420p; done
# DV_KEEP=<dir> also leaves the streams there (make_reference.sh uses them).
if [ -n "${DV_KEEP:-}" ]; then mkdir -p "$DV_KEEP" && cp "$tmp"/*.dv "$DV_KEEP"/; fi
for f in "$tmp"/*.dv; do
  python3 - "$f" "$(basename "${f%.dv}").seg" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
segs = []
for s in range(len(data) // 12000):
    for a in range(9):
        for j in range(3):
            at = (150 * s + 6 + 16 * a + 1 + 5 * j) * 80
            segs.append(data[at:at + 400])
keep = [segs[i * len(segs) // 48] for i in range(48)]
open(sys.argv[2], 'wb').write(b''.join(keep))
PY
done
