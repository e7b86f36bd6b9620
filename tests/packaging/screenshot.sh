#!/usr/bin/env bash
# Starts the real kovima on a demo working folder under Xvfb, waits for its idle main window,
# takes a screenshot and checks that it has the screen's size and is not blank.
# Usage: screenshot.sh SOURCE_DIR BUILD_DIR   (exit 77: skipped, a tool is missing)
set -euo pipefail

if [ "${1:-}" = "--inner" ]; then
  work="$2"; out="$3"
  cd "$work/demo"
  # The X server may still be coming up (or have lost a race for its display number).
  for _ in $(seq 1 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
  xwininfo -root >/dev/null 2>&1 || { echo "the X server did not answer"; exit 75; }
  QT_QPA_PLATFORM=xcb ./kovima >"$work/kovima.log" 2>&1 &
  pid=$!
  found=""
  for _ in $(seq 1 300); do
    if xwininfo -root -tree | grep -q '"Kovima": .* 727x560+'; then found=yes; break; fi
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ -z "$found" ]; then
    echo "no idle Kovima window of 727x560 appeared"; xwininfo -root -tree | grep -v "has no name" || true
    cat "$work/kovima.log"; kill "$pid" 2>/dev/null || true; exit 1
  fi
  sleep 1 # let the first paint of the main window finish
  import -window root "$out"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  exit 0
fi

src="$1"; build="$2"
for tool in xvfb-run xauth xwininfo import identify; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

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
# xvfb-run -a can pick a display number another server is just giving up; try a fresh one.
for attempt in 1 2 3; do
  status=0
  xvfb-run -a -e "$work/xvfb.log" -s "-screen 0 1024x768x24" bash "$0" --inner "$work" "$shot" ||
    status=$?
  [ "$status" -eq 75 ] || break
  echo "attempt $attempt: no X server"; cat "$work/xvfb.log" 2>/dev/null || true
  sleep 1
done
[ "$status" -eq 0 ] || exit 1

size=$(identify -format '%wx%h' "$shot")
colours=$(identify -format '%k' "$shot")
echo "screenshot $shot: $size, $colours colours"
[ "$size" = "1024x768" ] || { echo "unexpected size $size"; exit 1; }
[ "$colours" -gt 16 ] || { echo "the screen is nearly blank ($colours colours)"; exit 1; }
