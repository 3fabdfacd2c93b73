#!/usr/bin/env bash
# The standard job (bench/standard_job.sh: 10^6 lines read by DATA LIST
# FREE, a chain of COMPUTEs, EXECUTE) run through zevoedit with its window
# open in GTK under Xvfb, against zevo on the same file in the same run:
# the editor's yield, which pumps the window at most every 20 ms during the
# pass, must cost nothing noticeable (target: at most 1.1x). Both read the
# job with INCLUDE from an attached session. Five runs each, alternating
# (ZEVO_BENCH_RUNS); prints the medians and their ratio.
# bench/editor_session.sh [LINES] (default 1000000).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
lines="${1:-1000000}"
cd "$root"
source scripts/packages.sh
ZEVO_PACKAGES=(mawk)
zevo_install_packages
build_release "$root"
bin="$root/build/release/bin"
dir="${ZEVO_BENCH_DIR:-/tmp/zevo-standard-job}"
data=$(standard_job_data "$dir" "$lines")
{
  echo "DATA LIST FILE='$data' FREE / V1 TO V10."
  echo "$standard_job_chain"
  echo "EXECUTE."
} >"$dir/editor_job.zvs"
echo "> INCLUDE FILE='$dir/editor_job.zvs'." >"$dir/editor_job.zes"
echo "INCLUDE FILE='$dir/editor_job.zvs'." >"$dir/editor_job_typed.zvs"

job_zevo() { "$bin/zevo" <"$dir/editor_job_typed.zvs" >"$dir/zevo_listing.txt" 2>&1; }
job_editor() {
  "$bin/zevoedit" --script "$dir/editor_job.zes" --toolkit gtk >"$dir/editor_listing.txt" 2>&1
}
export -f job_zevo job_editor seconds calc
export bin dir

# One display for the whole run: both programs are timed under it.
runs="${ZEVO_BENCH_RUNS:-5}"
cat "$data" >/dev/null
"$root/tests/toolkit/run_window_test" bash -c '
  for ((run = 1; run <= '"$runs"'; ++run)); do
    echo "zevo $(seconds job_zevo)"
    echo "editor $(seconds job_editor)"
  done' >"$dir/editor_times.txt"
grep -q "Error" "$dir/editor_listing.txt" && { echo "the editor's job failed:"; tail "$dir/editor_listing.txt"; exit 1; }
median() { grep "^$1 " "$dir/editor_times.txt" | cut -d' ' -f2 | sort -g | sed -n "$(((runs + 1) / 2))p"; }
z=$(median zevo)
e=$(median editor)
echo "data: $lines lines; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "zevo:     $z s   (runs: $(grep '^zevo ' "$dir/editor_times.txt" | cut -d' ' -f2 | tr '\n' ' '))"
echo "zevoedit: $e s   (runs: $(grep '^editor ' "$dir/editor_times.txt" | cut -d' ' -f2 | tr '\n' ' '))"
echo "zevoedit/zevo $(calc "$e / $z") (target at most 1.1)"
