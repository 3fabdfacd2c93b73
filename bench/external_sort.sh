#!/usr/bin/env bash
# SORT CASES against GNU sort on the same cases as text: CASES cases x 10
# values (an integer 1..1000, a real, seven more values, the case's number),
# sorted by the integer descending and then the real ascending in a 16 MB
# workspace (-s16m), against `sort -s -S16M --parallel=1` with its temporary
# files in the same directory as the sort's work file. The sort's time is the
# job's less the same job with EXECUTE in place of SORT CASES. Compact
# records are what SORT CASES uses for these keys; plain records are timed by
# sorting on all ten values, which orders these cases the same way. The two
# orders must agree, SORT CASES must take at most GNU sort's time, and the
# sorting job's peak memory may exceed the job without the sort by no more
# than the workspace and 1 MB, at 10^5 cases and at CASES.
# bench/external_sort.sh [CASES] (default 1000000); builds the release
# configuration first unless ZEVO names the zevo to time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
cases="${1:-1000000}"
zevo_to_time "$root"
enter_scratch_dir sort

awk -v n="$cases" 'BEGIN {
  srand(7)
  for (i = 1; i <= n; i++)
    printf "%d %.9f %d %d %.3f %d %.2f %d %d %d\n", 1 + int(rand() * 1000), rand() * 1000,
      int(rand() * 100), int(rand() * 3), rand() * 50, int(rand() * 200) - 50, rand(), int(rand() * 10),
      int(rand() * 100000), i
}' >data.txt
head -n 100000 data.txt >small.txt

job() {  # job FILE DATA COMMAND...
  local file="$1" data="$2"
  shift 2
  {
    echo "DATA LIST FILE='$data' FREE / K R V1 TO V7 ID."
    printf '%s\n' "$@"
  } >"$file"
}
job execute.zvs data.txt "EXECUTE."
job compact.zvs data.txt "SORT CASES BY K (D) R (A)."
job plain.zvs data.txt "SORT CASES BY K (D) R (A) V1 TO V7 ID."
job check.zvs data.txt "SORT CASES BY K (D) R (A)." "WRITE OUTFILE='ids.txt' / ID (F8.0)." "EXECUTE."
job small_execute.zvs small.txt "EXECUTE."
job small_compact.zvs small.txt "SORT CASES BY K (D) R (A)."
job small_plain.zvs small.txt "SORT CASES BY K (D) R (A) V1 TO V7 ID."

run() { "$ZEVO" -o "-s16m" "$1" >"${1%.zvs}.lst" 2>&1; }
gnu() { sort -s -S16M --parallel=1 -T "$dir" -t' ' -k1,1nr -k2,2n data.txt >gnu.txt; }

status=0
run check.zvs
for listing in check.lst; do
  if grep -q '^>' "$listing"; then
    echo "the job listed an error:" && cat "$listing"
    exit 1
  fi
done
gnu
if cmp -s <(awk '{ print $10 }' gnu.txt) <(awk '{ print $1 }' ids.txt); then
  echo "orders: SORT CASES and GNU sort agree on $cases cases"
else
  echo "orders: SORT CASES and GNU sort DISAGREE"
  status=1
fi

cat data.txt >/dev/null
execute=$(best run execute.zvs)
yardstick=$(best gnu)
for kind in compact plain; do
  total=$(best run "$kind.zvs")
  if grep -q '^>' "$kind.lst"; then
    echo "$kind: the job listed an error:" && cat "$kind.lst"
    status=1
  fi
  sorting=$(calc "$total - $execute")
  ratio=$(calc "$sorting / $yardstick")
  printf '%s records: SORT CASES %.3f s (job %.3f s less EXECUTE %.3f s), GNU sort %.3f s, ratio %.2f\n' \
    "$kind" "$sorting" "$total" "$execute" "$yardstick" "$ratio"
  if (($(calc "$ratio > 1.0"))); then
    echo "$kind: slower than GNU sort"
    status=1
  fi
done

peak() { /usr/bin/time -f %M "$ZEVO" -o "-s16m" "$1" 2>&1 >/dev/null | tail -n 1; }
limit=$((16384 + 1024))
for size in small full; do
  prefix=""
  count=$cases
  if [[ $size == small ]]; then prefix="small_"; count=100000; fi
  base=$(peak "${prefix}execute.zvs")
  for kind in compact plain; do
    used=$(peak "${prefix}$kind.zvs")
    printf '%s records, %d cases: peak %d KB against %d KB without the sort (+%d KB, limit +%d KB)\n' \
      "$kind" "$count" "$used" "$base" $((used - base)) "$limit"
    if ((used - base > limit)); then
      echo "$kind: the sort takes more memory than its workspace"
      status=1
    fi
  done
done
exit "$status"
