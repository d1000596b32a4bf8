#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root), builds Wavemire and runs a job.
#   ./setup.sh run    install, build, run the main job (the benchmark summary)
#   ./setup.sh test   install, build both precisions, run every test, then the
#                     double-precision tests again under AddressSanitizer and
#                     UndefinedBehaviorSanitizer
#   ./setup.sh build  install and build only
set -euo pipefail
cd "$(dirname "$0")"

job=${1:-build}
jobs=$(nproc 2>/dev/null || echo 2)

packages=(
  build-essential cmake ninja-build pkg-config
  libfftw3-dev liblapack-dev libblas-dev libopenblas0-pthread libopenblas-pthread-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-numpy python3-scipy python3-mpmath
)

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

configure_and_build() {  # <build dir> [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" > /dev/null
  cmake --build "$dir" -j "$jobs"
}

install_packages
configure_and_build build -DCMAKE_BUILD_TYPE=Release

case "$job" in
  build) ;;
  run)
    for b in build/bench/bench_*; do
      [ -x "$b" ] || continue
      echo "== $(basename "$b")"
      "$b" --benchmark_min_time=0.05
    done
    ;;
  test)
    ctest --test-dir build --output-on-failure -j "$jobs"
    echo "== under AddressSanitizer and UndefinedBehaviorSanitizer"
    configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
      -DWAVEMIRE_SANITIZE=ON -DWAVEMIRE_BENCH=OFF -DWAVEMIRE_PRECISIONS=d
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build-asan --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: $0 [build|run|test]" >&2
    exit 2
    ;;
esac
