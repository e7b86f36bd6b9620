#!/usr/bin/env bash
# Lays out a ready working folder: the program, default.jpg, the editor and the demo library.
# Usage: make-demo.sh BUILD_DIR TARGET_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"; target="$2"
mkdir -p "$target"
cp -f "$build/kovima" "$target/kovima"
[ -f "$target/default.jpg" ] || cp "$root/resources/default.jpg" "$target/default.jpg"
if [ -x "$build/editor/quillo" ]; then cp -f "$build/editor/quillo" "$target/quillo.exe"; fi
# Only the library itself; the scripts that made it stay in the source tree.
for part in subjects mediafiles; do
  if [ -d "$root/demo-library/$part" ]; then
    mkdir -p "$target/$part"
    cp -rn "$root/demo-library/$part/." "$target/$part/"
  fi
done
# The spoken words of the French Numbers topic, made here rather than kept in the sources.
if ! bash "$root/demo-library/make-sounds.sh" "$target/mediafiles"; then
  echo "make-demo: no spoken words; French Numbers plays nothing" >&2
fi
# A few weeks of reviews, so that DUE FOR REVIEW is listed on the first run; a folder that has a
# history of its own keeps it.
if [ ! -e "$target/setup/reviews.db" ]; then
  cmake --build "$build" --target demo_history >/dev/null
  "$build/demo_history" "$target"
fi
