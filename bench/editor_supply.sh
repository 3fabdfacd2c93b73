#!/usr/bin/env bash
# The editor's cases back to the engine: "_DEDATA." and EXECUTE over 10^5
# cases of 100 values, every case changed by the editor, against GET FILE of
# the same cases as a compressed system file and EXECUTE, in the same
# session (bench/editor_supply_bench.cc; target: within 2x). Release build.
# Prints the two times and, last, "editor_supply ratio R".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
build_release "$root"
result=$("$root/build/release/bin/editor_supply_bench" --benchmark_format=csv 2>/dev/null | grep '^"SupplyAgainstGetFile')
# name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,error_occurred,error_message,dedata_s,get_file_s,ratio
IFS=, read -r -a fields <<<"$result"
n=${#fields[@]}
echo "_DEDATA. + EXECUTE.: ${fields[n - 3]} s"
echo "GET FILE + EXECUTE.: ${fields[n - 2]} s"
echo "editor_supply ratio ${fields[n - 1]}"
