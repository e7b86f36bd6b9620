#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds (default 60).
# Usage: fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
seconds="${1:-60}"; shift || true
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKOVIMA_FUZZ=ON -DBUILD_TESTING=OFF -DKOVIMA_BENCH=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"
for t in "${targets[@]}"; do
  mkdir -p "fuzz/findings/$t" "build-fuzz/corpus-$t"
  echo "== $t for ${seconds}s"
  # Absolute paths: a target may change the current folder.
  QT_QPA_PLATFORM=offscreen ./build-fuzz/fuzz/"$t" -max_total_time="$seconds" -rss_limit_mb=4096 \
    -artifact_prefix="$PWD/fuzz/findings/$t/" "$PWD/build-fuzz/corpus-$t" "$PWD/fuzz/corpus/$t" 2>&1 | tail -n 3
done
