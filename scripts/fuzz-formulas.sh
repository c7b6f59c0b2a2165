#!/usr/bin/env bash
# Builds the formula fuzzer (clang + libFuzzer, the "fuzz" preset) and runs it for a bounded
# time over the shipped formula files and the seed inputs.
# Usage: scripts/fuzz-formulas.sh [SECONDS]   (default 60; FUZZ_BUILD_DIR overrides the folder)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/formulas-fuzz}"
seconds="${1:-60}"

cmake --preset fuzz -B "$build" -S "$root" > /dev/null
cmake --build "$build" --target fuzz_formulas -j 4

corpus="$build/fuzz-formulas-corpus"
mkdir -p "$corpus"
for tier in "$root"/content/Formulas/*/; do
  for file in "$tier"*.txt; do
    [ -e "$file" ] && cp "$file" "$corpus/$(basename "$tier")-$(basename "$file")"
  done
done
cp "$root"/fuzz/formulas/seeds/* "$corpus/"

"$build/fuzz/formulas/fuzz_formulas" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -dict="$root/fuzz/formulas/formulas.dict" -print_final_stats=1 "$corpus"
