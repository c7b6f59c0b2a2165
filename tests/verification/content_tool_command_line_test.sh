#!/usr/bin/env bash
# Runs the content commands of `sumfire-tool` and checks the exit codes scripts rely on
# (0 clean, 1 findings or unreadable input) and that findings reach standard output.
# Usage: content_tool_command_line_test.sh TOOL CONTENT_DIR
set -u
tool="$1"
content="$2"
. "$(dirname "${BASH_SOURCE[0]}")/../command_line_checks.sh"

expect 0 "lang validate on the shipped content" -- "$tool" lang validate --content "$content"
expect 0 "content check on the shipped content" -- "$tool" content check --content "$content"
echo "$out" | grep -q "Content check: 0 error(s)" || fail "content check summary: $out"
expect 1 "db dump of a missing file" -- "$tool" db dump "$work/missing.txt"
printf 'DATABASE -> version = 2\nquest_a -> goal = 10\n' > "$work/table.txt"
expect 0 "db dump of a table" -- "$tool" db dump "$work/table.txt"
echo "$out" | grep -q '"id": "quest_a"' || fail "db dump output: $out"

# A copy of the content where German misses a key fails both commands.
cp -r "$content" "$work/content"
sed -i 's/"Key": "no"/"Key": "nope"/' "$work/content/Languages/german.json"
expect 1 "lang validate with a missing key" -- "$tool" lang validate --content "$work/content"
echo "$out" | grep -q "german: missing key: no" || fail "lang validate output: $out"
expect 1 "content check with a missing key" -- "$tool" content check --content "$work/content"
echo "$out" | grep -q "error: Language german misses the key no" || fail "content check: $out"

# lang validate and content check agree: every language finding fails both.
# replace FILE FROM TO: a fresh copy of the content with one change, in $work/case.
replace() {
  rm -rf "$work/case"
  cp -r "$content" "$work/case"
  sed -i "s|$2|$3|" "$work/case/$1"
}
replace Languages/german.json '"Key": "no"' '"Key": "yes"'
expect 1 "lang validate with a duplicate key" -- "$tool" lang validate --content "$work/case"
echo "$out" | grep -q "german: duplicate key: yes" || fail "lang validate duplicate: $out"
expect 1 "content check with a duplicate key" -- "$tool" content check --content "$work/case"
replace Languages/german.json '"Nutzen ({0})"' '"Nutzen ({1})"'
expect 1 "lang validate with a translation that does not format" -- \
  "$tool" lang validate --content "$work/case"
echo "$out" | grep -q "german: translation does not format: use_x" || fail "lang validate: $out"
expect 1 "content check with a translation that does not format" -- \
  "$tool" content check --content "$work/case"

# content check reads the formula files: one the game cannot draw fails it.
replace Formulas/Easy/divide_by_3_and_4.txt 'formula->{0} / {1}' 'formula->{0} / {1} more'
expect 1 "content check with a formula that is no expression" -- \
  "$tool" content check --content "$work/case"
echo "$out" | grep -q "error: Formulas/Easy/divide_by_3_and_4: line 1: " || fail "formulas: $out"

finish "content tool command lines: all passed"
