#!/usr/bin/env bash
# Runs clang-tidy-14 with the root .clang-tidy over every tracked source of a configured build
# folder (default: build) and fails on any finding.
#
# Each translation unit is checked without the build's precompiled header, so that it stands on
# its own includes. Results are cached in <build>/clang-tidy-cache, keyed by a hash of the unit as
# clang preprocesses it, its compile command, .clang-tidy and the clang-tidy version: identical
# input gives identical findings, so an unchanged unit is not analysed again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath "${1:-build}")
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json" >&2; exit 1; }

work="$build/clang-tidy"
cache="$build/clang-tidy-cache"
mkdir -p "$work" "$cache"

# The compile database without the precompiled header, one entry per tracked source; the probe
# that proves the core cannot include Qt Widgets is meant not to compile, so it is left out.
git ls-files -- '*.cpp' ':!tests/core_guard/*' | sed "s|^|$root/|" >"$work/tracked"
jq --rawfile tracked "$work/tracked" '
  ($tracked | split("\n") | map(select(. != "")) | map({(.): true}) | add) as $t
  | map(select($t[.file]))
  | unique_by(.file)
  | map(.command |= (gsub(" -include [^ ]*cmake_pch\\.hxx"; "") | gsub(" -Winvalid-pch"; "")))
' "$build/compile_commands.json" >"$work/compile_commands.json.new"
mv "$work/compile_commands.json.new" "$work/compile_commands.json"

stamp=$( { clang-tidy-14 --dump-config; clang-tidy-14 --version; } | sha256sum | cut -d" " -f1)
export work cache stamp

# The cache key of a unit: its compile command and its text as clang preprocesses it.
unit_key() {
    local - key
    set -o pipefail
    if key=$( { echo "$stamp"; printf '%s\n' "${args[@]}";
                (cd "$dir" && clang++-14 -E "${args[@]}" 2>/dev/null); } | sha256sum); then
        echo "${key%% *}"
    fi
}

check_unit() {
    local file=$1 command dir key out
    command=$(jq -r --arg f "$file" '.[] | select(.file == $f) | .command' "$work/compile_commands.json")
    dir=$(jq -r --arg f "$file" '.[] | select(.file == $f) | .directory' "$work/compile_commands.json")
    # The compile command as clang preprocessing: the compiler swapped, no object file written.
    eval "set -- $command"
    shift
    local args=() skip=0
    for a in "$@"; do
        if [ $skip = 1 ]; then skip=0; continue; fi
        case $a in
            -o) skip=1 ;;
            -c) ;;
            *) args+=("$a") ;;
        esac
    done
    key=$(unit_key)
    if [ -n "$key" ] && [ -f "$cache/$key" ]; then
        out="$cache/$key"
        touch "$out"
    else
        out=$(mktemp "$cache/run.XXXXXX")
        if clang-tidy-14 -p "$work" --quiet "$file" >"$out" 2>&1; then
            echo 0 >>"$out"
        else
            echo 1 >>"$out"
        fi
        # Kept only when the unit did not change while it was analysed; a unit clang cannot
        # preprocess is never kept: its findings say why.
        if [ -n "$key" ] && [ "$(unit_key)" = "$key" ]; then
            mv "$out" "$cache/$key"
            out="$cache/$key"
        fi
    fi
    local status=0
    if [ "$(tail -n 1 "$out")" != 0 ]; then
        sed '$d' "$out" | grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' || true
        echo "tidy: findings in ${file#"$PWD"/}"
        status=1
    fi
    [ "$out" = "$cache/$key" ] || rm -f "$out"
    return $status
}
export -f unit_key check_unit

start=$(date +%s)
touch "$work/started"
status=0
jq -r '.[].file' "$work/compile_commands.json" |
    xargs -d '\n' -P "$(nproc)" -I{} bash -c 'check_unit "$1"' _ {} || status=1
# Entries no unit asked for belong to sources as they were before.
find "$cache" -type f ! -newer "$work/started" -delete
units=$(jq length "$work/compile_commands.json")
echo "tidy: $units units in $(( $(date +%s) - start )) s"
exit $status
