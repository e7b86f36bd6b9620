#!/usr/bin/env bash
# Starts the real kovima on a demo working folder under Xvfb, waits for its idle main window,
# takes a screenshot and checks that it has the screen's size and is not blank.
# Usage: screenshot.sh SOURCE_DIR BUILD_DIR   (exit 77: skipped, a tool is missing)
set -euo pipefail

if [ "${1:-}" = "--inner" ]; then
  src="$2"; work="$3"; out="$4"
  source "$src/scripts/xvfb.sh"
  xvfb_wait_server
  cd "$work/demo"
  QT_QPA_PLATFORM=xcb ./kovima >"$work/kovima.log" 2>&1 &
  pid=$!
  if ! wait_window Kovima 727x560 >/dev/null; then
    echo "no idle Kovima window of 727x560 appeared"
    cat "$work/kovima.log"; kill "$pid" 2>/dev/null || true; exit 1
  fi
  sleep 1 # let the first paint of the main window finish
  import -window root "$out"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  exit 0
fi

src="$1"; build="$2"
source "$src/scripts/xvfb.sh"
missing=$(xvfb_missing_tool)
[ -z "$missing" ] || { echo "SKIP: $missing is not installed"; exit 77; }

work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
bash "$src/scripts/make-demo.sh" "$build" "$work/demo" >/dev/null
if [ ! -d "$work/demo/subjects" ]; then
  # Without the demo library, one small topic keeps the problem report away.
  mkdir -p "$work/demo/subjects/Sample"
  printf '[Q1\r\nMEDIA\r\nFONT\r\nQuestion 1\r\n[A\r\nAnswer 1\r\n[Q2\r\nMEDIA\r\nFONT\r\nQuestion 2\r\n[A\r\nAnswer 2\r\n[[qend\r\n' \
    >"$work/demo/subjects/Sample/First.txt"
fi

shot="$build/kovima-screenshot.png"
rm -f "$shot"
xvfb_run bash "$0" --inner "$src" "$work" "$shot"

size=$(identify -format '%wx%h' "$shot")
colours=$(identify -format '%k' "$shot")
echo "screenshot $shot: $size, $colours colours"
[ "$size" = "1024x768" ] || { echo "unexpected size $size"; exit 1; }
[ "$colours" -gt 16 ] || { echo "the screen is nearly blank ($colours colours)"; exit 1; }
