#!/usr/bin/env bash
# The standard job (bench/standard_job.sh: 10^6 lines read by DATA LIST
# FREE, a chain of COMPUTEs, EXECUTE) run through zevoedit with its window
# open in GTK under Xvfb, against zevo on the same file in the same run:
# the editor's yield, which pumps the window at most every 20 ms during the
# pass, must cost nothing noticeable (target: at most 1.1x). Both read the
# job with INCLUDE from an attached session. Five runs each, alternating
# (ZEVO_BENCH_RUNS); prints the medians and their ratio, and the ratio net
# of each program's start-up (an empty session of each, timed alike).
# bench/editor_session.sh [LINES] (default 1000000).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
lines="${1:-1000000}"
cd "$root"
mawk_and_release "$root"
bin="$root/build/release/bin"
dir="${ZEVO_BENCH_DIR:-/tmp/zevo-standard-job}"
data=$(standard_job_data "$dir" "$lines")
{
  echo "DATA LIST FILE='$data' FREE / V1 TO V10."
  echo "$standard_job_chain"
  echo "EXECUTE."
} >"$dir/editor_job.zvs"
echo "> INCLUDE FILE='$dir/editor_job.zvs'." >"$dir/editor_job.zes"
# An empty session of each: the start-up (for zevoedit, opening the display,
# the theme and the fonts) apart from the job.
echo "show mode" >"$dir/editor_empty.zes"
echo "SHOW." >"$dir/editor_empty_typed.zvs"
echo "INCLUDE FILE='$dir/editor_job.zvs'." >"$dir/editor_job_typed.zvs"

# The timed runs, alternating, under one display (the shell of the display's
# launcher passes no functions on, so they run from a script of their own).
runs="${ZEVO_BENCH_RUNS:-5}"
cat >"$dir/editor_runs.sh" <<RUNS
#!/usr/bin/env bash
set -euo pipefail
source "$root/bench/timing.sh"
for ((run = 1; run <= $runs; ++run)); do
  echo "zevo \$(seconds sh -c '"$bin/zevo" <"$dir/editor_job_typed.zvs" >"$dir/zevo_listing.txt" 2>&1')"
  echo "editor \$(seconds sh -c '"$bin/zevoedit" --script "$dir/editor_job.zes" --toolkit gtk >"$dir/editor_listing.txt" 2>&1')"
  echo "zevo-empty \$(seconds sh -c '"$bin/zevo" <"$dir/editor_empty_typed.zvs" >/dev/null 2>&1')"
  echo "editor-empty \$(seconds sh -c '"$bin/zevoedit" --script "$dir/editor_empty.zes" --toolkit gtk >/dev/null 2>&1')"
done
RUNS
chmod +x "$dir/editor_runs.sh"
cat "$data" >/dev/null
"$root/tests/toolkit/run_window_test" "$dir/editor_runs.sh" >"$dir/editor_times.txt"
grep -q "Error" "$dir/editor_listing.txt" && { echo "the editor's job failed:"; tail "$dir/editor_listing.txt"; exit 1; }
median() { grep "^$1 " "$dir/editor_times.txt" | cut -d' ' -f2 | sort -g | sed -n "$(((runs + 1) / 2))p"; }
z=$(median zevo)
e=$(median editor)
echo "data: $lines lines; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "zevo:     $z s   (runs: $(grep '^zevo ' "$dir/editor_times.txt" | cut -d' ' -f2 | tr '\n' ' '))"
echo "zevoedit: $e s   (runs: $(grep '^editor ' "$dir/editor_times.txt" | cut -d' ' -f2 | tr '\n' ' '))"
ze=$(median zevo-empty)
ee=$(median editor-empty)
echo "start-up alone: zevo $ze s, zevoedit $ee s"
echo "zevoedit/zevo $(calc "$e / $z") (target at most 1.1)"
echo "net of start-up: zevoedit/zevo $(calc "($e - $ee) / ($z - $ze)")"
