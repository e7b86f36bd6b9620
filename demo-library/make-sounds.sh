#!/usr/bin/env bash
# Speaks the demo's words with espeak-ng into a mediafiles folder (Ogg Vorbis or MP3 by the name's
# ending, through sox and lame). Usage: make-sounds.sh MEDIAFILES_DIR. Sounds already there are kept.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
target="$1"
for tool in espeak-ng sox lame; do
  command -v "$tool" >/dev/null || { echo "make-sounds: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make-topics.py" --sounds | while IFS=$'\t' read -r name language words; do
  out="$target/$name"
  [ -f "$out" ] && continue
  mkdir -p "$(dirname "$out")"
  espeak-ng -v "$language" -s 140 -w "$work/spoken.wav" "$words"
  case "$out" in
    *.mp3) lame --quiet -b 64 "$work/spoken.wav" "$out" ;;
    *) sox "$work/spoken.wav" "$out" ;;
  esac
done
