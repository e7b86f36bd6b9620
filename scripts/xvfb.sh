# Sourced by the scripts that run Kovima on a virtual X display: starting the display, waiting
# for windows, and giving them real pointer and key input (xdotool).

xvfb_tools=(xvfb-run xauth xwininfo xdotool import identify)

# Prints the first of the tools above that is not installed (nothing when all are).
xvfb_missing_tool() {
  local tool
  for tool in "${xvfb_tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "$tool"; return; }
  done
}

# Runs "$@" on a fresh 1024 x 768 display, kept as it is between programs (no reset when the
# last one ends). xvfb-run -a can pick a display number another server is just giving up; the
# command then exits 75 (see xvfb_wait_server) and a fresh one is tried.
xvfb_run() {
  local log status attempt
  log=$(mktemp)
  for attempt in 1 2 3; do
    status=0
    xvfb-run -a -e "$log" -s "-screen 0 1024x768x24 -noreset" "$@" || status=$?
    [ "$status" -eq 75 ] || break
    echo "attempt $attempt: no X server"; cat "$log" 2>/dev/null || true
    sleep 1
  done
  rm -f "$log"
  return "$status"
}

# On the display: waits until the X server answers; exits 75 when it never does.
xvfb_wait_server() {
  local _
  for _ in $(seq 1 50); do xwininfo -root >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "the X server did not answer"
  exit 75
}

# Prints the id of a window on screen whose whole title matches TITLE (an extended regular
# expression), of size SIZE (WxH, or "" for any), that is none of the ids after them. Waits up
# to 30 s; fails when none appears.
wait_window() {
  local title=$1 size=$2 _ id geometry
  shift 2
  for _ in $(seq 1 300); do
    for id in $(xdotool search --onlyvisible --name "^(${title})\$" 2>/dev/null); do
      case " $* " in *" $id "*) continue ;; esac
      geometry=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/^ *Geometry: //p')
      [ -z "$size" ] || [ "$geometry" = "$size" ] || continue
      echo "$id"
      return 0
    done
    sleep 0.1
  done
  echo "no window \"$title\" $size appeared" >&2
  xwininfo -root -tree | grep -v "has no name" >&2 || true
  return 1
}

# A left click at X, Y of the window, then a moment for the program to answer.
click_at() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.4
}

# Keys (xdotool key names) to the window that has the keyboard focus.
press_keys() {
  xdotool key --delay 150 "$@"
  sleep 0.4
}

# Moves the pointer off every window and waits until tooltips are gone.
pointer_away() {
  xdotool mousemove 1023 767
  sleep 1
}
