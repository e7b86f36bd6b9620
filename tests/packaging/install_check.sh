#!/usr/bin/env bash
# Installs into a temporary prefix and checks the layout: programs, launcher, desktop entries,
# icons, AppStream metainfo, and the working folder the launcher prepares.
# Usage: install_check.sh BUILD_DIR [SOURCE_DIR]
set -euo pipefail
build="$1"
src="${2:-$(cd "$(dirname "$0")/../.." && pwd)}"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
for p in kovima quillo kovima-launch; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p is missing or not executable"
done
apps="$prefix/share/applications"
for id in org.kovima.Kovima org.kovima.Quillo; do
  desktop="$apps/$id.desktop"
  [ -f "$desktop" ] || fail "$id.desktop is missing"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "the icon of $id is missing"
  grep -qx "Icon=$id" "$desktop" || fail "$id.desktop names another icon"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$prefix/bin/$exec_program" ] || fail "$id.desktop starts $exec_program, which is not installed"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "$id.desktop is not valid"
  else
    echo "desktop-file-validate is not installed: $id.desktop not validated"
  fi
done
metainfo="$prefix/share/metainfo/org.kovima.Kovima.metainfo.xml"
[ -f "$metainfo" ] || fail "the metainfo file is missing"
if command -v appstreamcli >/dev/null; then
  # Warnings and hints are shown but do not fail; errors do.
  if ! report=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1); then
    echo "$report"
    ! echo "$report" | grep -q '^E:' || fail "the metainfo file has errors"
  fi
else
  echo "appstreamcli is not installed: metainfo not validated"
fi
[ -f "$prefix/share/kovima/default.jpg" ] || fail "share/kovima/default.jpg is missing"

# The launcher lays out the learner's working folder and leaves it alone on the next start.
export HOME="$tmp/home"
unset XDG_DATA_HOME
work=$("$prefix/bin/kovima-launch" --prepare)
[ "$work" = "$HOME/.local/share/kovima" ] || fail "working folder is $work"
cmp -s "$work/default.jpg" "$prefix/share/kovima/default.jpg" || fail "default.jpg was not copied"
[ -x "$work/quillo.exe" ] || fail "quillo.exe is not an executable in the working folder"
cmp -s "$work/quillo.exe" "$prefix/bin/quillo" || fail "quillo.exe is not the editor"
# The demo library, and only the library: no scripts or notes of its making.
if [ -d "$src/demo-library/subjects" ]; then
  diff -r "$src/demo-library/subjects" "$work/subjects" >/dev/null || fail "the demo subjects differ"
  # The spoken numbers are made at install (demo-library/make-sounds.sh), not kept in the sources.
  diff -r --exclude=numbers "$src/demo-library/mediafiles" "$work/mediafiles" >/dev/null ||
    fail "the demo media files differ"
  if command -v espeak-ng >/dev/null; then
    [ -f "$work/mediafiles/numbers/fr_01.ogg" ] || fail "the demo's spoken numbers were not made"
  fi
  extra=$(cd "$work" && ls -A | grep -vxE 'default.jpg|quillo.exe|subjects|mediafiles' || true)
  [ -z "$extra" ] || fail "the working folder holds more than the library: $extra"
  extra=$(ls -A "$prefix/share/kovima/demo" | grep -vxE 'subjects|mediafiles' || true)
  [ -z "$extra" ] || fail "more than the library is installed: $extra"
fi
echo "kept" >"$work/default.jpg"
"$prefix/bin/kovima-launch" --prepare >/dev/null
[ "$(cat "$work/default.jpg")" = "kept" ] || fail "a second start replaced the learner's default.jpg"
other=$(XDG_DATA_HOME="$tmp/data" "$prefix/bin/kovima-launch" --prepare)
[ "$other" = "$tmp/data/kovima" ] || fail "XDG_DATA_HOME was not followed: $other"
echo "install layout OK"
