#!/usr/bin/env bash
# Runs every benchmark once against the private X and sound servers and prints one table of their
# results (job, ours, anchor, ratio, target, met, load average). Each benchmark's own output is kept in
# the folder it names. Run from anywhere; BUILD_DIR (default build) is the build to measure.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
targets=(lum_bench_startup lum_bench_minimal LUMCreator bench_pageturn bench_codelookup bench_export bench_launcher
  bench_mp3enc bench_passage bench_player bench_progress bench_prompts bench_zip)
cmake --build "$BUILD_DIR" --parallel "${JOBS:-2}" --target "${targets[@]}" >/dev/null || exit 2
. scripts/services.sh
trap lum_services_stop EXIT
lum_services_start
logs="$(mktemp -d /tmp/lum-bench.XXXXXX)"
b="$BUILD_DIR/bench"
runs=(
  "startup|$b/startup/lum_bench_startup --runs 11"
  "pageturn|$b/pageturn/bench_pageturn"
  "db|$b/db/bench_codelookup"
  "export|$b/export/bench_export"
  "launcher|$b/launcher/bench_launcher"
  "mp3enc|$b/mp3enc/bench_mp3enc"
  "passage|$b/passage/bench_passage"
  "player|$b/player/bench_player"
  "progress|$b/progress/bench_progress"
  "prompts|$b/prompts/bench_prompts 3"
  "zip|$b/zip/bench_zip"
)
for run in "${runs[@]}"; do
  name="${run%%|*}"
  command="${run#*|}"
  echo "running $name ..." >&2
  # shellcheck disable=SC2086
  $command >"$logs/$name.log" 2>&1 || true
  grep -q '^RESULT|' "$logs/$name.log" || echo "RESULT|$name: did not finish (see $logs/$name.log)|-|-|-|-|no|$(cut -d' ' -f1-3 /proc/loadavg)" >>"$logs/$name.log"
done
echo "| job | ours | anchor | ratio | target | met | load average |"
echo "|---|---|---|---|---|---|---|"
failed=0
for run in "${runs[@]}"; do
  name="${run%%|*}"
  while IFS='|' read -r _ job ours anchor ratio target met load; do
    echo "| $job | $ours | $anchor | $ratio | ≤ $target | $met | $load |"
    [ "$met" = "yes" ] || failed=1
  done < <(grep '^RESULT|' "$logs/$name.log")
done
echo "logs: $logs" >&2
exit $failed
