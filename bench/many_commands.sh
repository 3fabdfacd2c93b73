#!/usr/bin/env bash
# A job of many commands through zevo: in-line data of one variable Y, then N
# commands COMPUTE X = Y * c (c runs through N / 4 distinct constants, so the
# program and its constant pool grow with N), then EXECUTE. Times each size
# seven times, alternating, and prints the median and the fastest run with
# the time per command of each, counted after the same job without its
# COMPUTEs (start-up and the pass).
# The time per command must not grow with N.
# bench/many_commands.sh [N ...] (default 10000 50000 200000); builds the
# release configuration first unless ZEVO names the zevo to time; the jobs
# are written to $ZEVO_BENCH_DIR (default /tmp/zevo-many-commands).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
sizes=("$@")
((${#sizes[@]})) || sizes=(10000 50000 200000)
if [[ -z "${ZEVO:-}" ]]; then
  cd "$root"
  build_release "$root"
  ZEVO="$root/build/release/bin/zevo"
fi
# 200,000 of these commands need about 12 MB of workspace.
workspace=16m

dir="${ZEVO_BENCH_DIR:-/tmp/zevo-many-commands}"
mkdir -p "$dir"
write_job() {
  local n=$1
  {
    printf 'DATA LIST FREE / Y.\nBEGIN DATA.\n1 2 3\nEND DATA.\n'
    awk -v n="$n" 'BEGIN { m = int(n / 4); if (m < 1) m = 1
      for (k = 0; k < n; k++) printf "COMPUTE X = Y * %d.\n", k % m + 1 }'
    printf 'EXECUTE.\n'
  } >"$dir/job_$n.zvs"
}
for n in 0 "${sizes[@]}"; do write_job "$n"; done

run_job() { "$ZEVO" -o "-s$workspace" "$dir/job_$1.zvs" >"$dir/listing_$1.txt" 2>&1; }
declare -A times
for run in 1 2 3 4 5 6 7; do
  for n in 0 "${sizes[@]}"; do times[$n]+="$(seconds run_job "$n") "; done
done
for n in 0 "${sizes[@]}"; do
  if grep -q "Error" "$dir/listing_$n.txt"; then
    echo "job of $n commands failed:"
    grep -m3 -A1 "Error" "$dir/listing_$n.txt"
    exit 1
  fi
done
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | sed -n 4p; }
fastest() { tr ' ' '\n' <<<"$1" | grep . | sort -g | sed -n 1p; }
base=$(median "${times[0]}")
base_fastest=$(fastest "${times[0]}")
echo "zevo: $ZEVO; workspace -s$workspace; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "no COMPUTE: median $base s, fastest $base_fastest s   (runs: ${times[0]})"
for n in "${sizes[@]}"; do
  t=$(median "${times[$n]}")
  f=$(fastest "${times[$n]}")
  printf '%7d commands: median %s s, %.2f us per command; fastest %s s, %.2f us per command\n' "$n" "$t" \
    "$(calc "($t - $base) / $n * 1e6")" "$f" "$(calc "($f - $base_fastest) / $n * 1e6")"
done
