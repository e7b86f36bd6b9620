#!/usr/bin/env bash
# The long random-use run: ACTIONS random user actions (default 20000) on a varied working folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
actions="${1:-20000}"
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target app_tests
QT_QPA_PLATFORM=offscreen KOVIMA_RANDOM_ACTIONS="$actions" \
  ./build/tests/app_tests --gtest_filter='RandomUse.*'
