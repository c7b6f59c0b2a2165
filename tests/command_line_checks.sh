# Sourced by the command line tests (bash): a scratch folder $work, removed on exit; `fail`,
# which reports a failed check and counts it; `expect`, which runs a command and checks its
# exit code; `finish`, which ends the test with the count of failed checks.

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect CODE DESCRIPTION -- COMMAND...: runs the command, keeps stdout/stderr in $out/$err.
expect() {
  local code="$1" what="$2"
  shift 3
  "$@" > "$work/out" 2> "$work/err"
  local got=$?
  out="$(cat "$work/out")"
  err="$(cat "$work/err")"
  [ "$got" -eq "$code" ] || fail "$what: exit code $got, expected $code (stdout: $out) (stderr: $err)"
}

# finish MESSAGE: prints MESSAGE and exits 0 when every check passed, else exits 1.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "$1"
}
