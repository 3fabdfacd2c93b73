#!/usr/bin/env bash
# A job of many commands through zevo: in-line data of one variable Y, then N
# commands COMPUTE X = Y * c (c runs through N / 4 distinct constants, so the
# program and its constant pool grow with N), then EXECUTE. Runs each size
# seven times, alternating, and prints the median and the fastest run with
# the time per command of each, counted after the same job without its
# COMPUTEs (start-up and the pass), and the highest peak of resident memory.
# A job's cost must be linear in its commands (the time per command of the
# largest job within 1.5 times that of the smallest) and its memory bounded
# by the workspace plus fixed buffers (the peak at most the workspace plus
# 16 MB); the last lines say whether it is, and the status is 1 when not.
# A job of 10^6 lines of in-line data (ZEVO_BENCH_INLINE_LINES) and EXECUTE
# is timed alongside, each line a command line read, for its time per line.
# bench/many_commands.sh [N ...] (default 10000 100000 200000); builds the
# release configuration first unless ZEVO names the zevo to time; the jobs
# are written to $ZEVO_BENCH_DIR (default /tmp/zevo-many-commands).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
sizes=("$@")
((${#sizes[@]})) || sizes=(10000 100000 200000)
if [[ -z "${ZEVO:-}" ]]; then
  cd "$root"
  build_release "$root"
  ZEVO="$root/build/release/bin/zevo"
fi
# 200,000 of these commands need about 12 MB of workspace.
workspace_mb=16
fixed_mb=16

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
inline_lines="${ZEVO_BENCH_INLINE_LINES:-1000000}"
{
  printf 'DATA LIST FREE / Y.\nBEGIN DATA.\n'
  awk -v n="$inline_lines" 'BEGIN { for (k = 0; k < n; k++) print k % 997 }'
  printf 'END DATA.\nEXECUTE.\n'
} >"$dir/job_inline.zvs"
g++ -O2 -std=c++20 -o "$dir/child_usage" "$root/bench/child_usage.cc"
# The seconds and the peak resident kilobytes of job N, its listing to
# listing_N.txt.
measure_job() {
  "$dir/child_usage" "$dir/listing_$1.txt" "$ZEVO" -o "-s${workspace_mb}m" "$dir/job_$1.zvs" || true
}

declare -A times peaks
for run in 1 2 3 4 5 6 7; do
  for n in 0 "${sizes[@]}" inline; do
    read -r t kb < <(measure_job "$n")
    times[$n]+="$t "
    if ((kb > ${peaks[$n]:-0})); then peaks[$n]=$kb; fi
  done
done
for n in 0 "${sizes[@]}" inline; do
  if grep -q "Error" "$dir/listing_$n.txt"; then
    echo "job of $n commands failed:"
    grep -m3 -A1 "Error" "$dir/listing_$n.txt"
    exit 1
  fi
done
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | sed -n 4p; }
fastest() { tr ' ' '\n' <<<"$1" | grep . | sort -g | sed -n 1p; }
megabytes() { calc "$1 / 1024"; }
base=$(median "${times[0]}")
base_fastest=$(fastest "${times[0]}")
echo "zevo: $ZEVO; workspace -s${workspace_mb}m; load $(cut -d' ' -f1-3 /proc/loadavg)"
printf 'no COMPUTE: median %s s, fastest %s s, peak %.1f MB   (runs: %s)\n' "$base" "$base_fastest" \
  "$(megabytes "${peaks[0]}")" "${times[0]}"
declare -A per_command
bound_kb=$(((workspace_mb + fixed_mb) * 1024))
verdict=0
for n in "${sizes[@]}"; do
  t=$(median "${times[$n]}")
  f=$(fastest "${times[$n]}")
  per_command[$n]=$(calc "($t - $base) / $n * 1e6")
  printf '%7d commands: median %s s, %.2f us per command; fastest %s s, %.2f us per command; peak %.1f MB\n' \
    "$n" "$t" "${per_command[$n]}" "$f" "$(calc "($f - $base_fastest) / $n * 1e6")" "$(megabytes "${peaks[$n]}")"
  if ((peaks[$n] > bound_kb)); then
    echo "  peak over the workspace plus $fixed_mb MB ($((workspace_mb + fixed_mb)) MB)"
    verdict=1
  fi
done
t=$(median "${times[inline]}")
printf '%7d lines of in-line data: median %s s, %.3f us per line; peak %.1f MB\n' "$inline_lines" "$t" \
  "$(calc "($t - $base) / $inline_lines * 1e6")" "$(megabytes "${peaks[inline]}")"
first=${sizes[0]}
last=${sizes[-1]}
ratio=$(calc "${per_command[$last]} / ${per_command[$first]}")
if (($(calc "$ratio <= 1.5"))); then
  echo "time per command of $last commands over that of $first: $ratio (within 1.5)"
else
  echo "time per command of $last commands over that of $first: $ratio (NOT within 1.5)"
  verdict=1
fi
if ((verdict == 0)); then
  echo "peak memory of every job within the workspace plus $fixed_mb MB"
fi
exit $verdict
