#!/usr/bin/env bash
# Makes the README's screenshots (docs/*.png) from the demo library: Kovima and Quillo run on a
# virtual X display and are driven from outside, by real mouse and key input (xdotool), as a
# person would; each shot is one window as it is on screen.
# Usage: bash scripts/screenshots.sh [BUILD_DIR]
#   BUILD_DIR: a configured build folder (default "build"); kovima and quillo are built in it first.
#
# Another shot: write a function shot_NAME below that starts a program (start_kovima sets
# $main to Kovima's idle main window), brings the window into view and calls
# `capture WINDOW FILE`, and add NAME to SHOTS. Every program is ended after each shot.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/xvfb.sh"

SHOTS=(main_idle practice any_script customise quillo quillo_import quillo_results quillo_review)

# Places in Kovima's main window (its fixed layout, in pixels of the window).
SUBJECT_LIST=(596 49)
TOPIC_LIST=(596 96)
MODE_LIST=(535 141)
START_BUTTON=(532 318)
CUSTOMISE_BUTTON=(658 351)
ANSWER_PANEL=(238 487)
CORRECT_BUTTON=(532 456)
INCORRECT_BUTTON=(532 519)
NEXT_BUTTON=(532 456)

# ---- Shots

shot_main_idle() {
  start_kovima
  capture "$main" main-window
}

# Practice on the Geography subject: a few answers marked, the last one shown.
shot_practice() {
  local mark
  start_kovima
  choose_in_list "$main" "${SUBJECT_LIST[@]}" Down # Geography, after COMBINED TOPICS
  choose_in_list "$main" "${MODE_LIST[@]}" Down    # Practice
  click_at "$main" "${START_BUTTON[@]}"
  for mark in correct correct incorrect correct correct incorrect correct; do
    click_at "$main" "${ANSWER_PANEL[@]}"
    if [ "$mark" = correct ]; then
      click_at "$main" "${CORRECT_BUTTON[@]}"
    else
      click_at "$main" "${INCORRECT_BUTTON[@]}"
    fi
  done
  click_at "$main" "${ANSWER_PANEL[@]}"
  capture "$main" practice
}

# Learning on the Japanese topic (a UTF-8 file): a few questions in, the answer shown.
shot_any_script() {
  start_kovima
  choose_in_list "$main" "${SUBJECT_LIST[@]}" Down Down Down # Languages
  choose_in_list "$main" "${TOPIC_LIST[@]}" Down Down       # Japanese Words
  click_at "$main" "${START_BUTTON[@]}"
  click_at "$main" "${NEXT_BUTTON[@]}"
  click_at "$main" "${NEXT_BUTTON[@]}"
  click_at "$main" "${ANSWER_PANEL[@]}"
  capture "$main" any-script
}

shot_customise() {
  local customise
  start_kovima
  click_at "$main" "${CUSTOMISE_BUTTON[@]}"
  customise=$(wait_window Kovima 727x560 "$main")
  capture "$customise" customise
}

# Quillo on a topic with pictures: a click into the subject list (upper left) gives it the
# focus, then the keys choose its second subject, Geography.
shot_quillo() {
  local quillo
  start_program ./quillo.exe
  quillo=$(wait_window "(.* - )?Quillo" "")
  click_at "$quillo" 60 120
  press_keys Home Down
  capture "$quillo" quillo
}

# Quillo's import dialog on a small exported deck of Korean words (written next to the demo
# folder first), chosen in the file dialog by typing its path.
shot_quillo_import() {
  local quillo files import
  write_deck >"$work/korean-words.txt"
  start_program ./quillo.exe
  quillo=$(wait_window "(.* - )?Quillo" "")
  click_at "$quillo" 60 120
  press_keys alt+i
  files=$(wait_window "Import question and answer pairs" "" "$quillo")
  xdotool type --delay 20 "$work/korean-words.txt"
  press_keys Return
  import=$(wait_window "Import korean-words.txt" "" "$quillo" "$files")
  capture "$import" quillo-import
}

# Quillo's results window on six weeks of Geography (written into setup/results.csv first). The
# editor stays on its first subject, which has no sessions, so the window opens on the first
# subject that has some, all its topics.
shot_quillo_results() {
  local quillo results
  mkdir -p "$work/demo/setup"
  write_results >"$work/demo/setup/results.csv"
  start_program ./quillo.exe
  quillo=$(wait_window "(.* - )?Quillo" "")
  click_at "$quillo" 60 120
  press_keys Home alt+e
  results=$(wait_window "Results - Quillo" "" "$quillo")
  sleep 1 # the chart's first paint
  capture "$results" quillo-results
}

# The Review view of Quillo's results window on the demo folder's made-up review history
# (setup/reviews.db, as make-demo.sh writes it; removed after the shot). The editor's first subject
# has no cards, so the view shows all subjects.
shot_quillo_review() {
  local quillo results
  [ -e "$work/demo/setup/reviews.db" ] || "$build/demo_history" "$work/demo" >>"$work/programs.log"
  start_program ./quillo.exe
  quillo=$(wait_window "(.* - )?Quillo" "")
  click_at "$quillo" 60 120
  press_keys Home alt+e
  results=$(wait_window "Results - Quillo" "" "$quillo")
  press_keys alt+r
  sleep 1 # the chart's first paint
  capture "$results" quillo-review
  stop_programs
  rm -f "$work/demo/setup/reviews.db" "$work/demo/setup/reviews.db-wal" "$work/demo/setup/reviews.db-shm"
}

# ---- Helpers

# One learner's Geography: World Capitals practised every few days with a Test each fortnight,
# and Rivers and Mountains practised to the end with the Eliminator.
write_results() {
  local day score t r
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
}

# An export of a flashcard program: a header naming the deck and the columns, then word, meaning,
# a romanisation and a part of speech.
write_deck() {
  printf '#separator:tab\n#html:false\n#deck:Korean Vocabulary\n#columns:Korean\tEnglish\tRomanisation\tPart of speech\n'
  printf '%s\t%s\t%s\t%s\n' \
    "사과" "apple" "sagwa" "noun" \
    "물" "water" "mul" "noun" \
    "먹다" "to eat" "meokda" "verb" \
    "크다" "to be big" "keuda" "adjective" \
    "학교" "school" "hakgyo" "noun" \
    "빨리" "quickly" "ppalli" "adverb"
}

# One results line: DAY (from 1 March 2024) HH:MM TOPIC MODE SEQUENCE ELIMINATOR QUESTIONS
# CORRECT INCORRECT OUTCOME SECONDS; the questions labelled 3, 6, 9 ... were marked incorrect.
session() {
  local when attempted percentage labels
  when=$(date -d "2024-03-01 + $1 days" +%Y-%m-%d)
  attempted=$(($8 + $9))
  percentage=$(((200 * $8 / attempted + 1) / 2))
  labels=$(seq 3 3 "$7" | head -n "$9" | paste -sd ' ')
  printf '%sT%s:00+01:00,Geography,%s,%s,%s,%s,%d,%d,%d,%d,%d,%s,%d,%s\r\n' "$when" "$2" "$3" "$4" \
    "$5" "$6" "$7" "$8" "$9" "$attempted" "$percentage" "${10}" "${11}" "$labels"
}

# Starts PROGRAM in the demo working folder; stop_programs ends it.
start_program() {
  (cd "$work/demo" && QT_QPA_PLATFORM=xcb exec "$1" >>"$work/programs.log" 2>&1) &
  pids+=($!)
}

stop_programs() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  pids=()
}

# Starts Kovima and sets $main to its main window once it is idle.
start_kovima() {
  start_program ./kovima
  main=$(wait_window Kovima 727x560)
  sleep 1.5 # the start-up work once the window is up
}

# Opens the drop-down list at X, Y of the window and moves through it with the keys.
choose_in_list() {
  local window=$1 x=$2 y=$3
  shift 3
  click_at "$window" "$x" "$y"
  press_keys "$@" Return
}

capture() {
  pointer_away
  import -window "$1" "$out/$2.png"
  echo "docs/$2.png: $(identify -format '%wx%h' "$out/$2.png")"
}

# ---- On the display

if [ "${1:-}" = "--inner" ]; then
  work="$2"; out="$3"; build="$4"
  pids=()
  trap stop_programs EXIT
  xvfb_wait_server
  for shot in "${SHOTS[@]}"; do
    "shot_$shot"
    stop_programs
  done
  exit 0
fi

build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
missing=$(xvfb_missing_tool)
[ -z "$missing" ] || { echo "$missing is not installed (bash scripts/setup.sh installs it)"; exit 1; }
cmake --build "$build" --target kovima quillo demo_history >/dev/null
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
bash "$root/scripts/make-demo.sh" "$build" "$work/demo" >/dev/null
mkdir -p "$root/docs"
xvfb_run bash "$0" --inner "$work" "$root/docs" "$build" || { cat "$work/programs.log" 2>/dev/null; exit 1; }
