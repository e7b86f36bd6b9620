#!/usr/bin/env bash
# Shows Quillo's results window with six weeks of sessions under Xvfb and saves the screen.
# Usage: results-screenshot.sh [BUILD_DIR] [OUT_PNG]   (defaults: build, docs/quillo-results.png)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" = "--inner" ]; then
  work="$2"; out="$3"
  cd "$work"
  for _ in $(seq 1 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
  QT_QPA_PLATFORM=xcb ./quillo.exe >"$work/quillo.log" 2>&1 &
  pid=$!
  # The id of the first visible window whose title matches, once it is there.
  window() {
    local id=""
    for _ in $(seq 1 100); do
      id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
      [ -n "$id" ] && break
      sleep 0.1
    done
    [ -n "$id" ] || { echo "no window \"$1\" appeared" >&2; cat "$work/quillo.log" >&2; return 1; }
    echo "$id"
  }
  wid=$(window 'Quillo$')
  sleep 0.5
  # The editor opens on another subject: the results show the first recorded one, all topics.
  xdotool windowfocus --sync "$wid"
  xdotool key --window "$wid" alt+e
  rid=$(window '^Results - Quillo')
  sleep 1.5 # the chart's first paint
  import -window "$rid" "$out"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  exit 0
fi

build="${1:-$root/build}"
out="$(realpath -m "${2:-$root/docs/quillo-results.png}")"
for tool in xvfb-run xwininfo xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (bash scripts/setup.sh)"; exit 1; }
done
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
bash "$root/scripts/make-demo.sh" "$build" "$work" >/dev/null
mkdir -p "$work/setup"

# Six weeks of one learner's Geography: World Capitals practised every few days with a Test each
# fortnight, and Rivers and Mountains practised to the end with the Eliminator.
session() { # DAY HH:MM TOPIC MODE SEQUENCE ELIMINATOR QUESTIONS CORRECT INCORRECT OUTCOME SECONDS
  local when attempted percentage labels
  when=$(date -d "2024-03-01 + $1 days" +%Y-%m-%d)
  attempted=$(($8 + $9))
  percentage=$(((200 * $8 / attempted + 1) / 2))
  labels=$(seq 3 3 "$7" | head -n "$9" | paste -sd ' ')
  printf '%sT%s:00+01:00,Geography,%s,%s,%s,%s,%d,%d,%d,%d,%d,%s,%d,%s\r\n' "$when" "$2" "$3" "$4" \
    "$5" "$6" "$7" "$8" "$9" "$attempted" "$percentage" "${10}" "${11}" "$labels"
}
{
  echo 'End time,Subject,Topic,Mode,Sequence,Eliminator,Questions,Correct,Incorrect,Attempted,Percentage,Outcome,Duration (s),Incorrect labels'
  day=0
  for score in 19 22 21 24 25 24 28 29 31 30 33 34 36 35 37; do
    session "$day" 18:10 "World Capitals" Practice Random no 40 "$score" $((40 - score)) stopped $((560 + day * 3))
    day=$((day + 3))
  done
  for t in 0 1 2; do
    session $((6 + t * 14)) 19:30 "World Capitals" Test Regular no 40 $((22 + t * 6)) $((18 - t * 6)) finished $((900 - t * 90))
  done
  for r in 0 1 2 3 4; do
    session $((24 + r * 4)) 17:00 "Rivers and Mountains" Practice Random yes 27 27 $((16 - r * 3)) finished $((640 - r * 50))
  done
} >"$work/setup/results.csv"

mkdir -p "$(dirname "$out")"
status=0
xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inner "$work" "$out" || status=$?
[ "$status" -eq 0 ] || exit "$status"
echo "saved $out"
