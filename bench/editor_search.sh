#!/usr/bin/env bash
# Search for Data over a compressed working file of 10^6 cases for a value
# only the last case holds, against the engine's own pass over the same
# file in the same session: COMPUTE #F = (X = v). EXECUTE. Both are timed
# by `clock` steps of one scripted session of zevoedit (release build,
# headless); the search must take at most twice the pass (target ratio at
# most 2). Three sessions; prints each and the median ratio last.
# bench/editor_search.sh [CASES] (default 1000000).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
cases="${1:-1000000}"
build_release "$root"
bin="$root/build/release/bin"
enter_scratch_dir editor-search
cat >search.zes <<ZES
> SET COMPRESS ON.
> INPUT PROGRAM.
> LOOP #I = 1 TO $cases.
> COMPUTE X = #I.
> END CASE.
> END LOOP.
> END FILE.
> END INPUT PROGRAM.
> FORMATS X (F8.0).
> EXECUTE.
menu 10102
type 7051 106 $cases
clock engine
> COMPUTE #F = (X = $cases).
> EXECUTE.
clock engine
clock search
push 7051 115
clock search
show current
ZES
ratios=()
for run in 1 2 3; do
  ZEVO_TOOLKIT=headless "$bin/zevoedit" --script search.zes >listing.txt 2>&1
  grep -q "^| current 1 $cases " listing.txt || { echo "the search did not find case $cases:"; cat listing.txt; exit 1; }
  engine=$(grep '^| clock engine ' listing.txt | sed -n 2p | cut -d' ' -f4)
  search=$(grep '^| clock search ' listing.txt | sed -n 2p | cut -d' ' -f4)
  ratio=$(calc "$search / $engine")
  echo "run $run: engine pass $engine ms, search $search ms, ratio $ratio"
  ratios+=("$ratio")
done
median=$(printf '%s\n' "${ratios[@]}" | sort -g | sed -n 2p)
echo "cases: $cases; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "editor_search ratio $median (target at most 2)"
