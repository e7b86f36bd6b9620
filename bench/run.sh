#!/usr/bin/env bash
# Builds the benchmarks and probes (Release) and prints one table of figures and ratios.
# Usage: bench/run.sh [REPEATS]   (default 15 runs per whole-process probe)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
repeats="${1:-15}"
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKOVIMA_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
export QT_QPA_PLATFORM=offscreen
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Whole-process probes: median wall time and peak RSS over repeated runs, in a ready folder.
work="$out/work"
bash scripts/make-demo.sh "$build" "$work" >/dev/null
probe() { # name binary -> "median_ms peak_kib"
  local bin="$1" times=() rss=()
  for _ in $(seq "$repeats"); do
    local line
    line=$( (cd "$work" && /usr/bin/time -f '%e %M' "$bin" 2>&1 >/dev/null) | tail -n 1)
    times+=("$(echo "$line" | awk '{print $1*1000}')")
    rss+=("$(echo "$line" | awk '{print $2}')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.0f ", a[int((NR+1)/2)]}'
  printf '%s\n' "${rss[@]}" | sort -n | tail -n 1
}
read -r k_ms k_kib < <(probe "$PWD/$build/bench/startup_probe")
read -r f_ms f_kib < <(probe "$PWD/$build/bench/floor_probe")

echo
echo "| measure | Kovima | floor | ratio |"
echo "|---|---|---|---|"
awk -v a="$k_ms" -v b="$f_ms" 'BEGIN {printf "| start-up to idle window, wall (median of '"$repeats"') | %d ms | %d ms | %.2f |\n", a, b, a/b}'
awk -v a="$k_kib" -v b="$f_kib" 'BEGIN {printf "| start-up peak memory | %.1f MiB | %.1f MiB | %.2f |\n", a/1024, b/1024, a/b}'

# Google Benchmark programs: each prints its own pairs; the ratios are in their counters.
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo
  echo "## $(basename "$b")"
  "$b" --benchmark_format=console --benchmark_counters_tabular=true 2>/dev/null | grep -vE '^(Run on|CPU Caches|  L[123]|Load Average|\*\*\*|-{5,})' || true
done
