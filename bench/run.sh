#!/usr/bin/env bash
# Builds the benchmarks and probes (Release) and prints one table of figures and ratios.
# Usage: bench/run.sh [REPEATS]   (default 41 runs per whole-process probe)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
repeats="${1:-41}"
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKOVIMA_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
export QT_QPA_PLATFORM=offscreen
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Whole-process probes: median wall time and peak RSS over repeated runs, in a ready folder.
work="$out/work"
bash scripts/make-demo.sh "$build" "$work" >/dev/null
probe() { # binary [args] -> "median_ms peak_kib"
  # Wall time from bash's own clock around the bare process; peak memory from separate runs
  # under /usr/bin/time, so its start-up is not timed.
  local ms kib
  ms=$(cd "$work" && for _ in $(seq "$repeats"); do
    t0=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    t1=$EPOCHREALTIME
    echo "$t0 $t1"
  done | awk '{print ($2 - $1) * 1000}' | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]}')
  kib=$(cd "$work" && for _ in 1 2 3; do /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; done | sort -n | tail -n 1)
  echo "$ms $kib"
}
read -r k_ms k_kib < <(probe "$PWD/$build/bench/startup_probe")
read -r f_ms f_kib < <(probe "$PWD/$build/bench/floor_probe")
read -r s_ms s_kib < <(probe "$PWD/$build/bench/floor_probe" small)

# Google Benchmark programs, as JSON; `bm FILE NAME FIELD` reads one figure (times in ms).
# The sound start needs an audio output: a PulseAudio null sink of this run's own.
. scripts/null_sink.sh
null_sink_start >/dev/null
null_sink_keep_pace
trap 'null_sink_stop; rm -rf "$out"' EXIT
for b in topic picture navigation results text import package review review_view sound; do
  # The two kinds of question are measured turn about, so that both see the machine alike.
  interleave=$([ "$b" = sound ] && echo true || echo false)
  "$build/bench/${b}_bench" --benchmark_format=json --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving="$interleave" \
    --benchmark_report_aggregates_only=true >"$out/$b.json" 2>/dev/null
done
# Training runs for seconds: three repetitions, and the reference trainer's Node binding in the
# same run (tests/data/fsrs_trainer, after npm install there) for the ratio.
"$build/bench/trainer_bench" --benchmark_format=json --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true >"$out/trainer.json" 2>/dev/null
bm() {
  jq -r --arg n "$2_median" --arg f "$3" '.benchmarks[] | select(.name == $n) |
    if ($f == "real_time" or $f == "cpu_time") then
      .[$f] * ({"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[.time_unit])
    else .[$f] end' "$out/$1.json"
}
row() { # measure, Kovima, floor, ratio, target
  printf '| %s | %s | %s | %s | %s |\n' "$@"
}
calc() { awk "BEGIN {printf \"$1\", $2}"; }

check=$(bm topic BM_CheckTopic/Windows1252 cpu_time); load=$(bm topic BM_LoadTopic/Windows1252 cpu_time)
lines=$(bm topic BM_ReadLinesFloor cpu_time)
check8=$(bm topic BM_CheckTopic/Utf8 cpu_time); load8=$(bm topic BM_LoadTopic/Utf8 cpu_time)
lines8=$(bm topic BM_ReadLinesFloorUtf8 cpu_time)
ours=$(bm picture ScaledDecode cpu_time); bare=$(bm picture BareLibjpegScaledDecode cpu_time)
full=$(bm picture FullDecodeThenSmoothScale cpu_time)
ours_mib=$(bm picture ScaledDecode picture_mib); full_mib=$(bm picture FullDecodeThenSmoothScale picture_mib)

echo
echo "| measure | Kovima | floor | ratio | target |"
echo "|---|---|---|---|---|"
row "start-up to the idle main window, wall, median of $repeats" "$k_ms ms" "$f_ms ms (bare window, same widgets)" "$(calc %.2f "$k_ms/$f_ms")" "≤ 1.5"
row "start-up, against a bare window of about 50 widgets" "$k_ms ms" "$s_ms ms" "$(calc %.2f "$k_ms/$s_ms")" "(for reference)"
row "start-up peak memory" "$(calc %.1f "$k_kib/1024") MiB" "$(calc %.1f "$f_kib/1024") MiB" "$(calc %.2f "$k_kib/$f_kib")" ""
row "6000 x 4000 JPEG into the 440 x 260 box, CPU" "$(calc %.1f "$ours") ms" "$(calc %.1f "$bare") ms (bare libjpeg, same scale)" "$(calc %.2f "$ours/$bare")" "≤ 1.15"
row "same, against full decode + smooth scaling" "$(calc %.1f "$ours") ms" "$(calc %.1f "$full") ms" "$(calc %.1f "$full/$ours") x faster" "≥ 2.5 x faster"
row "same, picture memory" "$(calc %.2f "$ours_mib") MiB" "$(calc %.1f "$full_mib") MiB" "1/$(calc %.0f "$full_mib/$ours_mib")" "≤ 1/30"
row "check + load of a 1000-record topic, CPU" "$(calc %.2f "$check") + $(calc %.2f "$load") ms" "$(calc %.2f "$lines") ms (getline + table)" "$(calc %.2f "($check+$load)/$lines")" "≤ 2"
row "check + load of a 1000-record UTF-8 topic (4 scripts), CPU" "$(calc %.2f "$check8") + $(calc %.2f "$load8") ms" "$(calc %.2f "$lines8") ms (getline + UTF-8)" "$(calc %.2f "($check8+$load8)/$lines8")" "≤ 2"
row "same, against the Windows-1252 line floor" "$(calc %.2f "$check8+$load8") ms" "$(calc %.2f "$lines") ms (getline + table)" "$(calc %.2f "($check8+$load8)/$lines")" "(for reference)"
row "navigation step, no picture decoded" "$(calc %.3f "$(bm navigation BM_StepWithoutDecode cpu_time)") ms" "" "" "≤ 2 ms"
plain=$(bm sound BM_ShowQuestion/sound:0/iterations:20 real_time); voiced=$(bm sound BM_ShowQuestion/sound:1/iterations:20 real_time)
row "Next from a question with a sound onto another, drawn, wall" "$(calc %.2f "$voiced") ms" "$(calc %.2f "$plain") ms (from one without onto another)" "$(calc %.2f "$voiced/$plain")" "≤ 1.1"
row "sound heard after Next (player position moving), wall" "$(calc %.0f "$(bm sound BM_SoundStart/iterations:20/manual_time real_time)") ms" "" "" "≤ 150 ms"
row "navigation step onto a new 1600 x 1200 picture" "$(calc %.2f "$(bm navigation BM_StepWithNewPicture cpu_time)") ms" "" "" ""
row "Next onto a new 24 MP photo (decoded ahead), wall" "$(calc %.1f "$(bm navigation BM_NextOntoNewLargePhoto/iterations:10 real_time)") ms" "" "" "≤ 16 ms"
row "memory growth over 20,000 steps" "$(bm navigation BM_MemoryGrowthOver20000Steps/iterations:20000 rss_growth_kib) KiB" "" "" "≤ 1024 KiB"
prose=$(bm text BM_MediaTextOfProseAtTheBound cpu_time); blob=$(bm text BM_UnbrokenLineAtTheBound cpu_time)
memo32=$(bm text BM_Unbroken32KibLine cpu_time); bare32=$(bm text BM_Unbroken32KibLineBareTextEdit cpu_time)
row "media text at its bound (256 KiB of prose) into the text box, CPU" "$(calc %.0f "$prose") ms" "" "" "≤ 500 ms"
row "one 256 KiB line without a blank into the text box, CPU" "$(calc %.0f "$blob") ms" "" "" "≤ 500 ms"
row "a 32 KiB line without a blank, against a bare QTextEdit" "$(calc %.0f "$memo32") ms" "$(calc %.0f "$bare32") ms" "$(calc %.1f "$bare32/$memo32") x faster" "≥ 3 x faster"
row "search of 1000 records, word in 10 %" "$(calc %.3f "$(bm navigation BM_SearchOver1000Records cpu_time)") ms" "" "" "≤ 1 ms"
row "same in a UTF-8 topic (case folding)" "$(calc %.3f "$(bm navigation BM_SearchOver1000RecordsUtf8 cpu_time)") ms" "" "" "≤ 1 ms"
row "append one line to setup/results.csv (open, lock, write, close), wall" "$(calc %.3f "$(bm results BM_AppendRecord/real_time real_time)") ms" "" "" "≤ 1 ms"
row "Quillo's results window on 100,000 lines (200 topics), wall" "$(calc %.0f "$(bm results BM_ResultsViewOf100000Lines/topics:200/iterations:3/real_time real_time)") ms" "" "" "≤ 1000 ms"
row "same, all 100,000 sessions in one topic" "$(calc %.0f "$(bm results BM_ResultsViewOf100000Lines/topics:1/iterations:3/real_time real_time)") ms" "" "" "≤ 1000 ms"
row "of which reading 100,000 lines, CPU" "$(calc %.0f "$(bm results BM_ParseResults100000Lines cpu_time)") ms" "" "" ""
row "Quillo: plan an import of 2,500 rows (split in three topics), CPU" "$(calc %.1f "$(bm import ImportDeck/2500 cpu_time)") ms" "" "" ""
row "same, 100,000 rows" "$(calc %.0f "$(bm import ImportDeck/100000 cpu_time)") ms" "" "" ""
pkg=ImportLargePackage/iterations:1/repeats:3/real_time
row "Quillo: import a package of 20,000 notes, 2,000 pictures, 80,000 reviews, wall" "$(calc %.1f "$(bm package $pkg real_time)/1000") s" "" "" "≤ 15 s"
row "same, peak memory (package of $(calc %.0f "$(bm package $pkg package_MiB)") MiB)" "$(calc %.0f "$(bm package $pkg peak_MiB)") MiB" "" "" ""
row "Quillo: status line of a full topic (problems listed), CPU" "$(calc %.1f "$(bm import StatusOfAFullTopic cpu_time)") ms" "" "" ""
row "record one mark in setup/reviews.db (100,000 cards, 1,000,000 reviews), wall" "$(calc %.2f "$(bm review BM_RecordMark/real_time real_time)") ms" "" "" "≤ 2 ms"
row "the due cards of that store, least likely remembered first ($(calc %.0f "$(bm review BM_DueCards due_cards)") due), CPU" "$(calc %.1f "$(bm review BM_DueCards cpu_time)") ms" "" "" "≤ 50 ms"
row "what the due lists add to the start-up ($(calc %.0f "$(bm review BM_DueListsAtStartUp due_lists)") lists), CPU" "$(calc %.1f "$(bm review BM_DueListsAtStartUp cpu_time)") ms" "" "" "≤ 50 ms"
row "the due topic of 1000 cards from 200 topics, found, made and loaded, CPU" "$(calc %.1f "$(bm review BM_LoadDueTopic cpu_time)") ms" "" "" "≤ 100 ms"
row "opening that store (checks, schema, statements), CPU" "$(calc %.2f "$(bm review BM_OpenStore cpu_time)") ms" "" "" ""
row "Quillo's Review view opened on that store (all subjects, 100,000 rows drawn), wall" "$(calc %.0f "$(bm review_view BM_ReviewViewOpened/iterations:5/real_time real_time)") ms" "" "" "≤ 1000 ms"
row "of which its figures, forecast and rows read, all subjects, wall" "$(calc %.0f "$(bm review_view BM_ReviewViewData/one_subject:0/real_time real_time)") ms" "" "" ""
row "the same for one subject of 5,000 cards, wall" "$(calc %.0f "$(bm review_view BM_ReviewViewData/one_subject:1/real_time real_time)") ms" "" "" ""
row "what each desired retention costs over a year, that store (28 retentions), wall" "$(calc %.0f "$(bm review_view BM_RetentionCost/iterations:3/real_time real_time)") ms" "" "" "≤ 2000 ms"
train=BM_TrainOnStore/iterations:2/real_time; reference=BM_ReferenceTrainOnStore/iterations:1/manual_time
row "train the learner's weights on that store ($(calc %.0f "$(bm trainer $train items)") items), wall" "$(calc %.1f "$(bm trainer $train real_time)/1000") s" "$(calc %.1f "$(bm trainer $reference real_time)/1000") s (reference trainer, Node binding, same items)" "$(calc %.2f "$(bm trainer $reference ratio)")" "≤ 1.0 and ≤ 30 s"
row "every card of that store scheduled again after new weights, one transaction, wall" "$(calc %.1f "$(bm trainer BM_SetParameters/iterations:2/real_time real_time)/1000") s" "" "" "≤ 5 s"
row "of which reading the store and building the items, wall" "$(calc %.0f "$(bm trainer BM_ItemsFromStore/iterations:2/real_time real_time)") ms" "" "" ""
row "store size per review" "$(calc %.0f "$(bm review BM_BytesPerReview/iterations:1 bytes_per_review)") bytes" "" "" "≤ 200 bytes"
