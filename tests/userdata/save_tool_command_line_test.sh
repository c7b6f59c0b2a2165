#!/usr/bin/env bash
# Runs `sumfire-tool save ...` and checks the exit codes and output that scripts rely on
# (0 done, 1 failed, 2 bad arguments).
# Usage: save_tool_command_line_test.sh TOOL
set -u
tool="$1"
. "$(dirname "${BASH_SOURCE[0]}")/../command_line_checks.sh"

# Counts outside 1 to 1,000,000, or not plain decimal numbers, are refused before any save.
for bad in -1 0 "" 1000001 18446744073709551615 18446744073709551616 " 5" +5 5x 0x10; do
  expect 2 "stress --iterations '$bad'" -- timeout 20 "$tool" save stress --data-dir "$work/refused" --iterations "$bad"
  echo "$err" | grep -q -- "--iterations" || fail "stress --iterations '$bad' message: $err"
done
[ ! -e "$work/refused" ] || fail "a refused stress run touched its data folder"

expect 0 "stress one iteration" -- "$tool" save stress --data-dir "$work/stress" --iterations 1
[ "$out" = "1" ] || fail "stress one iteration output: $out"
expect 0 "stress again" -- "$tool" save stress --data-dir "$work/stress" --iterations 2
[ "$out" = "3" ] || fail "stress again output: $out"
expect 0 "verify after stress" -- "$tool" save verify "$work/stress/Saves/UserDataCapsule.orlosf"

# save synth: counts checked the same way; a realistic save, and never over an existing one.
for bad in 0 -3 100001 x; do
  expect 2 "synth --levels '$bad'" -- "$tool" save synth --levels "$bad" --data-dir "$work/synth"
done
expect 2 "synth --plays 0" -- "$tool" save synth --levels 3 --plays 0 --data-dir "$work/synth"
[ ! -e "$work/synth" ] || fail "a refused synth run touched its data folder"
expect 0 "synth" -- "$tool" save synth --levels 3 --plays 2 --data-dir "$work/synth"
echo "$out" | grep -q "Saves/UserDataCapsule.orlosf [0-9]* bytes" || fail "synth output: $out"
expect 0 "verify after synth" -- "$tool" save verify "$work/synth/Saves/UserDataCapsule.orlosf"
expect 1 "synth over a save" -- "$tool" save synth --levels 3 --data-dir "$work/synth"

finish "save tool command line: all checks passed"
