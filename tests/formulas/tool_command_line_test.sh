#!/usr/bin/env bash
# Runs `sumfire-tool formulas ...` and checks what content authors and scripts rely on:
# the output lines and the exit codes (0 good, 1 bad content, 2 bad arguments).
# Usage: tool_command_line_test.sh TOOL CONTENT_DIR
set -u
tool="$1"
content="$2"
. "$(dirname "${BASH_SOURCE[0]}")/../command_line_checks.sh"

printf 'formula->{0} + {1}\nitem->3,4\n' > "$work/one.txt"
printf '// sums\nformula->{0}+{1}\n\nitem->3-1,4\n' > "$work/bad.txt"
printf 'formula->{0} / {1}\nitem->1-9,0-3\n' > "$work/risky.txt"

expect 0 "check good file" -- "$tool" formulas check "$work/one.txt"
[ "$out" = "$work/one.txt: 1 formulas, 1 item lines" ] || fail "check good file output: $out"

expect 1 "check bad file" -- "$tool" formulas check "$work/one.txt" "$work/bad.txt"
[ "$err" = "$work/bad.txt: On line 3, Error Message: The range value must have a smaller value on the left of the \`-\`, and a larger value on the right!" ] ||
  fail "check bad file message: $err"

expect 0 "check risky file" -- "$tool" formulas check "$work/risky.txt"
echo "$err" | grep -q "warning: line 1: The divisor {1}" || fail "check risky file warning: $err"

expect 0 "check shipped content" -- "$tool" formulas check "$content"/Formulas/*/*.txt
[ -z "$err" ] || fail "shipped content warnings: $err"

expect 0 "sample" -- "$tool" formulas sample "$work/one.txt" --seed 5 --count 2
expected='{"template": "{0} + {1}", "formula": "3 + 4", "shown": "3 + 4", "answer": 7, "items": [3, 4]}'
[ "$out" = "$expected"$'\n'"$expected" ] || fail "sample output: $out"

expect 0 "level" -- "$tool" formulas level 13 --count 5 --content "$content"
first="$out"
[ "$(echo "$first" | wc -l)" -eq 5 ] || fail "level line count: $first"
echo "$first" | head -1 | grep -q ', "tier": "Medium", "file": "' || fail "level fields: $first"
expect 0 "level again" -- "$tool" formulas level 13 --count 5 --content "$content"
[ "$out" = "$first" ] || fail "level output differs between runs"

expect 2 "formulas without command" -- "$tool" formulas
expect 2 "check without files" -- "$tool" formulas check
expect 2 "check missing file" -- "$tool" formulas check "$work/missing.txt"
expect 2 "sample without seed" -- "$tool" formulas sample "$work/one.txt" --count 2
expect 2 "sample with a bad seed" -- "$tool" formulas sample "$work/one.txt" --seed x --count 2
expect 2 "sample with a negative count" -- "$tool" formulas sample "$work/one.txt" --seed 1 --count -2
expect 2 "level with a bad index" -- "$tool" formulas level x --count 1
expect 2 "level with a negative index" -- "$tool" formulas level -3 --count 1
expect 2 "level with a missing content folder" -- "$tool" formulas level 1 --count 1 --content "$work/none"
[ -n "$err" ] || fail "bad arguments print a usage message"

finish "all formulas command line checks passed"
