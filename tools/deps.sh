#!/usr/bin/env bash
# Installs the Debian packages that building, testing, benchmarking and
# fuzzing need, when they are missing. Uses sudo when not run as root.
#   tools/deps.sh          build, test and fuzz packages
#   tools/deps.sh --bench  also the peer codecs the benchmarks compare against
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev)
# FFmpeg's archives (libswscale's too) also serve the tests' peer oracles (tests/peers).
packages+=(libavcodec-dev libavutil-dev libswscale-dev)
# libpostproc serves the median deinterlacer's peer oracle (tests/postproc).
packages+=(libpostproc-dev)
if [ "${1:-}" = "--bench" ]; then
  packages+=(libx264-dev libopenh264-dev libmpeg2-4-dev libdv4-dev libopencv-dev libswscale-dev libpostproc-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
