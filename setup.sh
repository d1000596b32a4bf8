#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root), builds Wavemire and runs a job.
#   ./setup.sh run    install, build, run the main job (the benchmark summary)
#   ./setup.sh test   install, build and run every test in both precisions: the
#                     single precision optimised (build-test/), the double precision
#                     under AddressSanitizer and UndefinedBehaviorSanitizer
#                     (build-asan/); the fuzz targets over their corpus and a fixed
#                     number of mutations included; then the threaded tests under
#                     ThreadSanitizer
#   ./setup.sh build  install and build only
#   ./setup.sh clang  install clang, build the double precision with it, run its tests
#   ./setup.sh fuzz   install clang, build the libFuzzer programs and run each target
#                     for FUZZ_SECONDS seconds (default 60) from its corpus
set -euo pipefail
cd "$(dirname "$0")"

job=${1:-build}
jobs=$(nproc 2>/dev/null || echo 2)

packages=(
  build-essential cmake ninja-build pkg-config mold
  libfftw3-dev liblapack-dev libblas-dev libopenblas0-pthread libopenblas-pthread-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-numpy python3-scipy python3-mpmath
  libsndfile1-dev qt6-base-dev qt6-svg-dev fonts-dejavu-core
  libasound2-dev libasound2-plugins  # sound cards; the tests run through its file and null plugins
  sox sndfile-programs  # only tools/signalio/reader/reader_fixtures.py uses them
)

# Only the clang and fuzz jobs need these.
clang_packages=(clang libclang-rt-14-dev)

install_packages() {  # [extra packages...]
  local missing=()
  for p in "${packages[@]}" "$@"; do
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

case "$job" in
  clang|fuzz) install_packages "${clang_packages[@]}" ;;
  test)
    # Each precision is built once: the single precision at the release flags (the
    # benchmarks only checked to build, at -O1: see bench/CMakeLists.txt), the double
    # precision in the sanitizer pass below, with its benchmarks.
    install_packages
    configure_and_build build-test -DCMAKE_BUILD_TYPE=Release -DWAVEMIRE_BENCH_CHECK=ON -DWAVEMIRE_PRECISIONS=s
    ;;
  *)
    install_packages
    configure_and_build build -DCMAKE_BUILD_TYPE=Release -DWAVEMIRE_BENCH_CHECK=OFF
    ;;
esac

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
    ctest --test-dir build-test --output-on-failure -j "$jobs"
    echo "== the double precision under AddressSanitizer and UndefinedBehaviorSanitizer"
    configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
      -DWAVEMIRE_SANITIZE=ON -DWAVEMIRE_BENCH=ON -DWAVEMIRE_PRECISIONS=d
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build-asan --output-on-failure -j "$jobs"
    echo "== the threaded tests under ThreadSanitizer"
    # -O1 -g1: what ThreadSanitizer needs for its reports (line tables), at less compile time.
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DWAVEMIRE_TSAN=ON -DWAVEMIRE_BENCH=OFF -DWAVEMIRE_PRECISIONS=d > /dev/null
    cmake --build build-tsan -j "$jobs" --target threads_tests
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
      ctest --test-dir build-tsan -L threads --output-on-failure
    ;;
  clang)
    CC=clang CXX=clang++ configure_and_build build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWAVEMIRE_BENCH=OFF \
      -DWAVEMIRE_PRECISIONS=d
    ctest --test-dir build-clang --output-on-failure -j "$jobs"
    ;;
  fuzz)
    # Both precisions (a CMake list); only the libFuzzer programs are built.
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWAVEMIRE_BENCH=OFF \
      -DWAVEMIRE_FUZZ=ON "-DWAVEMIRE_PRECISIONS=d;s" > /dev/null
    cmake --build build-fuzz -j "$jobs" --target fuzz_programs
    mkdir -p build-fuzz/findings
    failed=()
    for program in build-fuzz/tests/fuzz/fuzz_*_[ds]; do
      name=$(basename "$program")
      target=${name#fuzz_}
      target=${target%_[ds]}
      echo "== $name"
      # New inputs go to findings/<target>/, the committed corpus is only read.
      mkdir -p "build-fuzz/findings/$target"
      # Huge sizes are lawful in expressions: an allocation beyond 256 MB returns null under
      # ASan there, so that it ends in the library's EOutOfMemory as in an ordinary build.
      asan=${ASAN_OPTIONS:-}
      [ "$target" = expression ] && asan=allocator_may_return_null=1:max_allocation_size_mb=256
      # A failing target leaves its input in findings/ (crash-*); the other targets still run.
      (cd build-fuzz/findings && ASAN_OPTIONS=$asan "../../$program" -max_total_time="${FUZZ_SECONDS:-60}" -max_len=4096 \
        -print_final_stats=1 "$target" "../../tests/fuzz/corpus/$target") || failed+=("$name")
    done
    if [ ${#failed[@]} -gt 0 ]; then
      echo "Failed: ${failed[*]} (inputs in build-fuzz/findings/)" >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: $0 [build|run|test|clang|fuzz]" >&2
    exit 2
    ;;
esac
