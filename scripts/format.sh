#!/usr/bin/env bash
# Formats the tracked C++ sources with clang-format-14 and the root .clang-format;
# with --check it changes nothing and fails when a file is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
if [ "${1:-}" = "--check" ]; then
  mode=(--dry-run --Werror)
fi
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 16 clang-format-14 "${mode[@]}"
