#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root), builds Wavemire and runs a job.
#   ./setup.sh run    install, build the file analyser (build/) and run the main job:
#                     with a display (DISPLAY or WAYLAND_DISPLAY) the program Brevant;
#                     without one its guided tour, which drives the main window through
#                     a first analysis offscreen and leaves its pictures and report in
#                     build/tour/ (the user's settings untouched)
#   ./setup.sh bench  install, build the benchmark programs (build/, both precisions)
#                     and print the benchmark summary (bench/summary.py)
#   ./setup.sh test   install, build and run every test in both precisions: the
#                     single precision optimised (build-test/), the double precision
#                     under AddressSanitizer and UndefinedBehaviorSanitizer, built with
#                     clang (build-asan/); the fuzz targets over their corpus and a fixed
#                     number of mutations included, and every benchmark program run
#                     once briefly in the single precision (ctest label bench_smoke);
#                     then the threaded tests under ThreadSanitizer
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
  libpulse-dev pulseaudio pulseaudio-utils  # the mixer's peak meters; the tests start a private server
  jackd2 libjack-jackd2-dev  # the recorder's ASIO-style driver; its tests start a server of their own
  sox sndfile-programs  # only tools/signalio/reader/reader_fixtures.py uses them
  poppler-utils  # pdftotext: the chart printing tests read their PDF pages back
  ffmpeg  # the analyser's media extraction runs it; its tests make their media file with it
)

# The clang, fuzz and test jobs need these (the test job builds its sanitizer pass with clang).
clang_packages=(clang libclang-rt-14-dev)
# Only the benchmark job needs these: pyqtgraph, a peer of the charts' colour maps (bench/peers.py).
bench_packages=(python3-pyqtgraph python3-pyqt5)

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

# The compilers' memory on huge pages where the kernel gives them on request: fewer page-table
# misses take about a tenth off a compile (no effect where the kernel gives none, or all).
compile_tunables=glibc.malloc.hugetlb=1

configure_and_build() {  # <build dir> [cmake options...] [-- <target>]
  local dir=$1 target=()
  shift
  local options=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ $# -gt 1 ] && target=(--target "$2")
  cmake -S . -B "$dir" -G Ninja "${options[@]}" > /dev/null
  GLIBC_TUNABLES=$compile_tunables cmake --build "$dir" -j "$jobs" "${target[@]}"
}

# Builds one target with its output in <build dir>/build.log, showing only the progress:
# one line rewritten in place on a terminal, a line every tenth of the build otherwise.
build_quietly() {  # <build dir> <target> [cmake options...]
  local dir=$1 target=$2; shift 2
  local log=$dir/build.log started=$SECONDS last=-1
  mkdir -p "$dir"
  echo "Building $target in $dir/ (compiler output in $log)"
  if ! cmake -S . -B "$dir" -G Ninja "$@" > "$log" 2>&1; then
    tail -n 30 "$log"; return 1
  fi
  if ! GLIBC_TUNABLES=$compile_tunables cmake --build "$dir" -j "$jobs" --target "$target" 2>&1 | tee -a "$log" | while IFS= read -r line; do
      [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
      local n=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
      (( n > 0 )) || continue  # the check of the source lists before the build proper
      if [ -t 1 ]; then
        printf '\r[%s/%s] compiling and linking' "$n" "$total"
      elif (( n * 10 / total != last )); then
        last=$(( n * 10 / total ))
        echo "[$n/$total] compiling and linking"
      fi
    done; then
    echo; echo "The build failed; the end of $log:"; tail -n 30 "$log"; return 1
  fi
  [ -t 1 ] && printf '\r\033[K'
  echo "Built in $(( SECONDS - started )) s"
}

# The CPU seconds (user + system) of the finished child processes, and what a pass took of it.
cpu_spent=0
cpu_report() {  # <pass>
  local now times_file
  times_file=$(mktemp)
  times > "$times_file"  # in this shell: a command substitution's subshell has no children yet
  now=$(awk 'NR == 2 { n = 0; for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); n += t[1] * 60 + t[2] } printf "%d", n }' "$times_file")
  rm -f "$times_file"
  echo "== CPU: $1 $(( now - cpu_spent )) s (the job so far: $now s)"
  cpu_spent=$now
}

case "$job" in
  clang|fuzz) install_packages "${clang_packages[@]}" ;;
  test)
    # Each precision is built once: the single precision at the release flags with the
    # benchmarks (only checked to build, at -O1, and run briefly: see bench/CMakeLists.txt),
    # the double precision in the sanitizer pass below, built with clang.
    install_packages "${clang_packages[@]}"
    cpu_report "installing"
    configure_and_build build-test -DCMAKE_BUILD_TYPE=Release -DWAVEMIRE_BENCH_CHECK=ON -DWAVEMIRE_PRECISIONS=s
    cpu_report "the single precision's build"
    ;;
  run)
    # The program and its tour (the tour target builds the program and its defaults file).
    install_packages
    build_quietly build brevant_tour -DCMAKE_BUILD_TYPE=Release -DWAVEMIRE_BENCH_CHECK=OFF
    ;;
  bench)
    # Only the benchmark programs, both precisions, at the release flags.
    install_packages "${bench_packages[@]}"
    build_quietly build bench_programs -DCMAKE_BUILD_TYPE=Release -DWAVEMIRE_BENCH_CHECK=OFF
    ;;
  *)
    install_packages
    configure_and_build build -DCMAKE_BUILD_TYPE=Release -DWAVEMIRE_BENCH_CHECK=OFF
    ;;
esac

case "$job" in
  build) ;;
  run)
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
      exec build/apps/brevant/Brevant
    fi
    echo "No display: the guided tour of Brevant on Qt's offscreen platform (settings and pictures in build/tour/)"
    build/apps/brevant/brevant_tour "$PWD/build/tour"
    ;;
  bench)
    # The distribution's Python: numpy and scipy, the peers some benchmarks are measured
    # against, are its packages.
    /usr/bin/python3 bench/summary.py build
    ;;
  test)
    # A test program that hangs fails with its output after this many seconds (the slowest
    # take a few minutes under the sanitizers on two cores), instead of holding the job up.
    test_timeout=1500
    # OpenBLAS starts a thread per core in every program that loads it, and each spins for
    # a while before it sleeps, for test programs whose matrices are far too small to share
    # out. One thread each.
    export OPENBLAS_NUM_THREADS=1
    ctest --test-dir build-test --output-on-failure --timeout "$test_timeout" -j "$jobs"
    cpu_report "the single precision's tests"
    echo "== the double precision under AddressSanitizer and UndefinedBehaviorSanitizer"
    # Shared layer libraries: statically linked, each of the sanitizer build's programs would
    # carry a copy of every layer below it (gigabytes of disk in all).
    # clang: it compiles this build in less CPU time than gcc, and its checker sees more
    # (virtual calls on objects being destroyed, enum loads, float-to-integer casts).
    CC=clang CXX=clang++ configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
      -DWAVEMIRE_SANITIZE=ON -DWAVEMIRE_SHARED_LIBS=ON -DWAVEMIRE_BENCH=OFF -DWAVEMIRE_PRECISIONS=d
    cpu_report "the sanitizer build"
    # A sanitizer report ends the program with an error: AddressSanitizer's always,
    # UndefinedBehaviorSanitizer's by -fno-sanitize-recover and halt_on_error. The benchmark
    # programs stay out of this pass: built and run under the sanitizers they cost a sixth
    # of the job's time budget, and their brief runs in build-test/ already fail the job.
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-asan --output-on-failure --timeout "$test_timeout" -j "$jobs"
    cpu_report "the sanitizer tests"
    echo "== the threaded tests under ThreadSanitizer"
    # -O1 -g1: what ThreadSanitizer needs for its reports (line tables), at less compile time;
    # with clang, as the sanitizer pass (it compiles the checker's build in less CPU time).
    CC=clang CXX=clang++ configure_and_build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DWAVEMIRE_TSAN=ON -DWAVEMIRE_BENCH=OFF \
      -DWAVEMIRE_PRECISIONS=d -- threads_tests
    cpu_report "the thread checker's build"
    # Qt's libraries are not built with the checker: the worker threads Qt GUI starts for
    # itself (its image scaling pool) allocate and free with synchronisation it cannot see,
    # so the checker watches only the calls from the project's own code.
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1" \
      ctest --test-dir build-tsan -L threads --output-on-failure --timeout "$test_timeout"
    cpu_report "the thread checker's tests"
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
    echo "usage: $0 [build|run|bench|test|clang|fuzz]" >&2
    exit 2
    ;;
esac
