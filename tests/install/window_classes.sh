#!/usr/bin/env bash
# Starts PROGRAM on the X display, prints the WM_CLASS of its windows as
# "instance" "class", one a line, once it shows one, and ends it.
#
#   window_classes.sh PROGRAM
set -euo pipefail
"$1" & pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 150); do
  classes=$(xwininfo -root -tree | sed -n 's/.*: (\("[^)]*"\)).*/\1/p')
  [[ -n "$classes" ]] && break
  kill -0 "$pid" || { echo "$1 ended without a window" >&2; exit 1; }
  sleep 0.2
done
printf '%s\n' "$classes"
