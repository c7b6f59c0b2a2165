#!/usr/bin/env bash
# Builds the save library's tests (and the player data and rewards tests, which write through
# the background save writer) with ThreadSanitizer and runs them ROUNDS times (default 3).
# The build folder is build/tsan (TSAN_BUILD_DIR overrides it). Exit code 1 on any report or
# failed test.
# Needs the compiler's ThreadSanitizer runtime (libtsan2, installed with g++ on Debian).
# Usage: scripts/tsan-saves.sh [ROUNDS]
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TSAN_BUILD_DIR:-$root/build/tsan}"
rounds="${1:-3}"
tests=(saveload userdata progression)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUMFIRE_SANITIZE=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -g -O1" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
  > /dev/null || exit 2
targets=()
for t in "${tests[@]}"; do targets+=("sumfire_${t}_tests"); done
cmake --build "$build" -j 4 --target "${targets[@]}" > "$build/build.log" 2>&1 ||
  { tail -20 "$build/build.log"; exit 2; }

export SUMFIRE_DATA_DIR="$build/test-data"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=0 second_deadlock_stack=1}"
status=0
for ((round = 1; round <= rounds; round++)); do
  for t in "${tests[@]}"; do
    log="$build/tsan-$t-$round.log"
    "$build/tests/$t/sumfire_${t}_tests" > "$log" 2>&1
    code=$?
    reports=$(grep -c "WARNING: ThreadSanitizer" "$log")
    echo "round $round $t: exit $code, $reports reports"
    if [ "$code" -ne 0 ] || [ "$reports" -ne 0 ]; then status=1; fi
  done
done
exit $status
