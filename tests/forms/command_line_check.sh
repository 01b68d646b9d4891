#!/bin/sh
# orvellan's answers that need no display: --help and --version exit 0, also
# after a Qt option with its value; a wrong option prints the usage on
# stderr and exits 64. Run with no display and no platform named.
set -u
orvellan=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
bare() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$orvellan" "$@"; }

out=$(bare --help) || fail "--help exited $?"
case $out in "Usage: orvellan "*) ;; *) fail "--help printed: $out" ;; esac
out=$(bare -platform xcb --version) || fail "--version exited $?"
[ "$out" = "Orvellan $version" ] || fail "--version printed: $out"

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
for wrong in --no-such-option -x "-platform"; do
  bare $wrong >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ $rc -eq 64 ] || fail "$wrong exited $rc, not 64"
  [ ! -s "$tmp/out" ] || fail "$wrong printed on stdout: $(cat "$tmp/out")"
  grep -q "^orvellan: .*$wrong" "$tmp/err" || fail "$wrong: stderr does not name it: $(cat "$tmp/err")"
  grep -q '^Usage: orvellan ' "$tmp/err" || fail "$wrong: no usage on stderr"
done
echo "ok"
