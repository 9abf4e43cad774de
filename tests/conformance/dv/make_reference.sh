#!/usr/bin/env bash
# Rebuilds the reference pictures of the DV segment fixtures (<name>.ref)
# and the FFmpeg-versus-libdv figures (reference_figures.txt): re-encodes the
# streams with make_fixtures.sh (the .seg files come out unchanged), decodes
# them with FFmpeg (-cpuflags 0 -flags +bitexact -idct simple, native planar
# output) and, for DV25, with libdv (libdv_decode.c), then runs
# make_reference.py. Needs ffmpeg, libdv4-dev and python3; the tests need
# none of them.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
DV_KEEP="$tmp/streams" ./make_fixtures.sh
git diff --quiet -- '*.seg' || echo "warning: the segment fixtures changed" >&2
gcc -O2 -o "$tmp/libdv_decode" libdv_decode.c $(pkg-config --cflags --libs libdv)
python3 make_reference.py "$tmp"
