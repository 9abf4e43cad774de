#!/bin/sh
# Interlaced one-channel 8-bit pictures for the deinterlacer tests, made with
# FFmpeg (only when the fixtures are remade; the tests read the raw files).
# Each file holds 4 pictures, one after another, rows top to bottom.
#   testsrc2_176x144_gray.raw   testsrc2 at 50 pictures/s, consecutive
#                               pictures woven as top-field-first frames
#   mandelbrot_160x120_gray.raw a mandelbrot zoom woven bottom field first
set -e
cd "$(dirname "$0")"
ffmpeg -v error -y -f lavfi -i testsrc2=size=176x144:rate=50 \
  -vf tinterlace=mode=interleave_top,format=gray -frames:v 4 -f rawvideo testsrc2_176x144_gray.raw
ffmpeg -v error -y -f lavfi -i mandelbrot=size=160x120:rate=50:start_scale=0.5 \
  -vf tinterlace=mode=interleave_bottom,format=gray -frames:v 4 -f rawvideo mandelbrot_160x120_gray.raw
