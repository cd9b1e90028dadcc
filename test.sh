#!/usr/bin/env bash
# Installs what is missing, builds the test tree with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test; then builds and runs the fuzzers.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh --tests
./scripts/install-web-players.sh

jobs=$(nproc)
# intercept_tls_get_addr=0: the sanitizer runtime of GCC 12 takes a dynamic TLS block
# whose address ends in a certain offset within its page for one with the header of
# glibc before 2.25, reads a bogus range from the words before it, and LeakSanitizer's
# tracer then crashes scanning that range ("Tracer caught signal 11"), now and then,
# after every test has passed. Without the interception dynamic TLS blocks are found
# through the thread's own pointers to them, so the leak check loses nothing.
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Mesa's shader disk cache writes from a thread of its own; LeakSanitizer's exit-time
# scan crashes when it meets that thread still at work.
export MESA_SHADER_CACHE_DISABLE=true

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALVEX_SANITIZE=ON -DTALVEX_TESTS=ON
cmake --build build/test -j "$jobs"

# -noreset: an X server resets when its last client leaves, and refuses the connections
# that arrive meanwhile; between two tests there may be no client at all.
run_ctest() {
  if [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$1" --output-on-failure -j "$jobs"
  else
    ctest --test-dir "$1" --output-on-failure -j "$jobs"
  fi
}
run_ctest build/test

# The readers' fuzzers need clang's libFuzzer.
if command -v clang++ >/dev/null; then
  CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTALVEX_SANITIZE=ON -DTALVEX_TESTS=OFF -DTALVEX_FUZZ=ON
  cmake --build build/fuzz -j "$jobs" --target fuzz_document fuzz_shape
  ctest --test-dir build/fuzz --output-on-failure
else
  echo "clang++ not found: fuzzers skipped" >&2
fi
