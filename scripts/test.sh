#!/usr/bin/env bash
# Installs what is missing, checks the sources' layout with clang-format, builds Kovima twice
# (plain, and with ASan+UBSan) and runs every test, and clang-tidy's checks over the plain build. The ASan run checks for leaks too; its test
# preset names the suppressions for what system libraries leave at exit (tests/lsan.supp).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/format.sh --check
export QT_QPA_PLATFORM=offscreen
# The playback tests play through a PulseAudio null sink of this run's own, stopped at the end.
. scripts/null_sink.sh
null_sink_start
trap null_sink_stop EXIT
jobs=$(nproc)

cmake --preset default -DKOVIMA_WERROR=ON >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
bash scripts/tidy.sh build

cmake --preset asan -DKOVIMA_WERROR=ON >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
