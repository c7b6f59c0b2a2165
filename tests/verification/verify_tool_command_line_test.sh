#!/usr/bin/env bash
# `sumfire-tool verify` on the shipped content passes; a copy missing an item picture entry or
# the reward picture table fails with the check's message. Piped output carries no colour codes.
# Every popup identifier in the sources is marked and reaches the tool (a header the tool does not
# include would register nothing there).
# Usage: verify_tool_command_line_test.sh TOOL CONTENT_DIR SOURCE_DIR
set -u
tool="$1"
content="$2"
sources="$3"
. "$(dirname "${BASH_SOURCE[0]}")/../command_line_checks.sh"

expect 0 "verify on the shipped content" -- "$tool" verify --content "$content"
echo "$out" | grep -q "Asset verification passed" || fail "verify summary: $out"
echo "$out" | grep -q "Popup SettingsPopup validated" || fail "popup lines: $out"
echo "$out" | grep -q $'\x1b' && fail "piped output holds colour codes"
unmarked="$(grep -rln 'constexpr const char\* POPUP_ID' "$sources" --include=*.hpp)"
[ -z "$unmarked" ] || fail "popup identifiers declared without SUMFIRE_MARKED_CONSTANT: $unmarked"
declared="$(grep -rl --include=*.hpp 'SUMFIRE_MARKED_CONSTANT(PopupIDAttribute' "$sources" | xargs cat |
  tr '\n' ' ' | grep -oE 'SUMFIRE_MARKED_CONSTANT\(PopupIDAttribute, *[A-Za-z]+, *POPUP_ID, *"[^"]+"' |
  sed -E 's/.*"([^"]+)"/\1/' | sort -u)"
checked="$(echo "$out" | sed -nE 's/^Popup (.+) validated$/\1/p' | sort -u)"
[ "$declared" = "$checked" ] || fail "popups declared: $declared; checked by the tool: $checked"

rm -rf "$work/case" && cp -r "$content" "$work/case"
sed -i '/"ItemID": "safety_net"/d' "$work/case/DataAssets/ItemAssets.json"
expect 1 "verify without the safety net picture" -- "$tool" verify --content "$work/case"
echo "$out" | grep -q "\[1\] Test ItemIDs Failed! Error: No Sprite found for ItemID 'safety_net' inside ItemAssets" ||
  fail "item message: $out"
echo "$out" | grep -q "Vertification Popups Ended" || fail "later checks still run: $out"

rm -rf "$work/case" && cp -r "$content" "$work/case"
rm "$work/case/DataAssets/RewardAssets.json"
expect 1 "verify without the reward pictures" -- "$tool" verify --content "$work/case"
echo "$out" | grep -q "\[0\] Test RewardAssets Failed! Error: " || fail "reward message: $out"

finish "verify tool command line: all passed"
