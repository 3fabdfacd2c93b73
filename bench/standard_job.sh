#!/usr/bin/env bash
# The standard job: DATA LIST FREE of a text file of 10^6 lines of ten
# integers 1..999, a chain of ten operations in six COMPUTEs and EXECUTE.
# Times, five runs each (ZEVO_BENCH_RUNS) and alternating: A the job in zevo;
# B the same chain in mawk; C job A followed by six COMPUTE/EXECUTE pairs,
# each a pass over the work file; D the job written by hand in C++
# (standard_job_limit.cc), the machine's limit. Prints the medians and the
# ratios A/B, A/D and (work-file pass)/A, where a work-file pass costs
# (C - A) / 6, and that ratio again from the fastest runs. E is one such pass
# written by hand (work_file_pass_limit.cc: the same reads and writes of
# 10^6 cases of 18 values), the floor of a pass's file traffic: E/A is the
# best (work-file pass)/A that reading and rewriting the file allows.
# bench/standard_job.sh [LINES] (default 1000000); builds the release
# configuration first and keeps the data file in $ZEVO_BENCH_DIR (default
# /tmp/zevo-standard-job) so that later runs reuse it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
lines="${1:-1000000}"
cd "$root"
mawk_and_release "$root"
zevo="$root/build/release/bin/zevo"

dir="${ZEVO_BENCH_DIR:-/tmp/zevo-standard-job}"
data=$(standard_job_data "$dir" "$lines")
g++ -O2 -std=c++20 -o "$dir/standard_job_limit" "$root/bench/standard_job_limit.cc"
g++ -O2 -std=c++20 -o "$dir/work_file_pass_limit" "$root/bench/work_file_pass_limit.cc"

chain=$standard_job_chain
{
  echo "DATA LIST FILE='$data' FREE / V1 TO V10."
  echo "$chain"
  echo "EXECUTE."
} >"$dir/job_a.zvs"
{
  cat "$dir/job_a.zvs"
  for k in 1 2 3 4 5 6; do
    echo "COMPUTE G$k = F + $k."
    echo "EXECUTE."
  done
} >"$dir/job_c.zvs"

job_a() { "$zevo" "$dir/job_a.zvs" >"$dir/listing_a.txt" 2>&1; }
job_b() {
  mawk '{
    a = $1 + $2; b = a * $3; c = b - $4; d = c / $5; e = d + $6 * $7
    f = e - $8 + $9 * $10; s += f
  } END { printf "%d cases, sum of F %.6f\n", NR, s }' "$data" >"$dir/mawk.txt"
}
job_c() { "$zevo" "$dir/job_c.zvs" >"$dir/listing_c.txt" 2>&1; }
job_d() { "$dir/standard_job_limit" "$data" >"$dir/limit.txt"; }
job_e() { "$dir/work_file_pass_limit" "$dir/cases-$lines.bin" "$dir/cases-out.bin" "$lines" >"$dir/pass_limit.txt"; }

# Warm the page cache, then alternate the four jobs ZEVO_BENCH_RUNS times
# (default five).
runs="${ZEVO_BENCH_RUNS:-5}"
cat "$data" >/dev/null
# The first run makes E's input and output files.
job_e
declare -A times
for ((run = 1; run <= runs; ++run)); do
  for job in a b c d e; do
    times[$job]+="$(seconds "job_$job") "
  done
done
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | sed -n "$(((runs + 1) / 2))p"; }
fastest() { tr ' ' '\n' <<<"$1" | grep . | sort -g | head -1; }
a=$(median "${times[a]}")
b=$(median "${times[b]}")
c=$(median "${times[c]}")
d=$(median "${times[d]}")
e=$(median "${times[e]}")
pass=$(calc "($c - $a) / 6")
grep -q "Error" "$dir/listing_c.txt" && { echo "job C failed:"; tail -20 "$dir/listing_c.txt"; exit 1; }
echo "data: $(stat -c %s "$data") bytes, $lines lines; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "mawk: $(cat "$dir/mawk.txt"); by hand: $(cat "$dir/limit.txt")"
echo "A zevo text job:        $a s   (runs: ${times[a]})"
echo "B mawk:                 $b s   (runs: ${times[b]})"
echo "C zevo + 6 work passes: $c s   (runs: ${times[c]})"
echo "D by hand in C++:       $d s   (runs: ${times[d]})"
echo "E one pass by hand:     $e s   (runs: ${times[e]})"
echo "one work-file pass:     $pass s"
echo "A/B $(calc "$a / $b") (target at most 0.67)"
echo "A/D $(calc "$a / $d") (aim 2)"
echo "work-file pass / A $(calc "$pass / $a") (target at most 0.2); E/A $(calc "$e / $a"), pass/E $(calc "$pass / $e")"
# On a shared machine the runs spread widely; the fastest run of each job is
# the one least slowed by others.
fa=$(fastest "${times[a]}")
fc=$(fastest "${times[c]}")
fe=$(fastest "${times[e]}")
echo "fastest runs: A $fa s, C $fc s, E $fe s, work-file pass / A $(calc "($fc - $fa) / 6 / $fa"), E/A $(calc "$fe / $fa")"
