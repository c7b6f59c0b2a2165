#!/usr/bin/env bash
# Builds every libFuzzer target (clang, the "fuzz" preset) and runs each one for a bounded time
# over its seed inputs: the shipped content files it reads and the seeds kept beside it.
# Findings (crash-*, leak-*, timeout-*) are written to the build folder's fuzz-findings/.
# Usage: scripts/fuzz-all.sh [SECONDS]   (default 30 per target; FUZZ_BUILD_DIR overrides the
# folder). The exit code is 1 when any target found something.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz-all}"
seconds="${1:-30}"

cmake --preset fuzz -B "$build" -S "$root" > /dev/null || exit 2
cmake --build "$build" -j 4 --target sumfire_fuzz_static_database sumfire_fuzz_language_file \
  fuzz_formulas sumfire_fuzz_timeline_xml sumfire_fuzz_save_file || exit 2

findings="$build/fuzz-findings"
mkdir -p "$findings"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
status=0

# run NAME BINARY [libFuzzer options...] -- SEED_SOURCE...
run() {
  local name="$1" binary="$2"
  shift 2
  local options=()
  while [ "$1" != "--" ]; do options+=("$1"); shift; done
  shift
  local corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  for source in "$@"; do
    [ -e "$source" ] && cp "$source" "$corpus/$(basename "$(dirname "$source")")-$(basename "$source")"
  done
  echo "== $name (${seconds}s)"
  if ! "$build/$binary" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$findings/$name-" "${options[@]}" "$corpus" 2> "$build/fuzz-$name.log"; then
    status=1
    echo "   FOUND something, see $build/fuzz-$name.log"
  fi
  grep -E "^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::new_units_added" \
    "$build/fuzz-$name.log" | sed 's/^/   /'
}

run static_database fuzz/data/sumfire_fuzz_static_database -max_len=16384 -- \
  "$root"/content/Data/*.txt
run language_file fuzz/data/sumfire_fuzz_language_file -max_len=16384 -- \
  "$root"/content/Languages/*.json
run formulas fuzz/formulas/fuzz_formulas -max_len=4096 -dict="$root/fuzz/formulas/formulas.dict" \
  -- "$root"/content/Formulas/*/*.txt "$root"/fuzz/formulas/seeds/*
run timeline_xml fuzz/timeline/sumfire_fuzz_timeline_xml -max_len=8192 \
  -dict="$root/fuzz/timeline/timeline.dict" -- "$root"/fuzz/timeline/seeds/*
run save_file fuzz/saveload/sumfire_fuzz_save_file -max_len=8192 -- "$root"/fuzz/saveload/corpus/*
exit "$status"
