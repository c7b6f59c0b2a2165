#!/usr/bin/env bash
# Builds the level timeline XML fuzzer (clang + libFuzzer, the "fuzz" preset) and runs it for a
# bounded time over the seed inputs (valid and broken timelines).
# Usage: scripts/fuzz-timeline.sh [SECONDS]   (default 60; FUZZ_BUILD_DIR overrides the folder)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/timeline-fuzz}"
seconds="${1:-60}"

cmake --preset fuzz -B "$build" -S "$root" > /dev/null
cmake --build "$build" --target sumfire_fuzz_timeline_xml -j 4

corpus="$build/fuzz-timeline-corpus"
mkdir -p "$corpus"
cp "$root"/fuzz/timeline/seeds/* "$corpus/"

# Undefined behaviour stops the run so that libFuzzer keeps the input.
UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}" \
  "$build/fuzz/timeline/sumfire_fuzz_timeline_xml" -max_total_time="$seconds" -max_len=8192 \
  -timeout=10 -dict="$root/fuzz/timeline/timeline.dict" -print_final_stats=1 "$corpus"
