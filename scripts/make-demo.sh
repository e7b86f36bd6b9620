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
if [ -d "$root/demo-library" ]; then
  cp -rn "$root/demo-library/." "$target/"
fi
