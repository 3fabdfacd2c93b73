#!/usr/bin/env bash
# MATCH FILES and ADD FILES by keys against coreutils on the same keys as
# text: MATCH FILES BY of two sorted system files of CASES cases x 5 values,
# then EXECUTE, against `join`; ADD FILES BY of 50 files x 20,000 cases
# against `sort -m -n`. The system files are written before the clock
# starts; each merge must take at most twice its yardstick's time.
# bench/merge_vs_join_sort.sh [CASES] (default 1000000); builds the release
# configuration first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
cases="${1:-1000000}"
cd "$root"
build_release "$root"
zevo="$root/build/release/bin/zevo"

dir="$(mktemp -d /tmp/zevo-merge-bench-XXXXXX)"
trap 'rm -rf "$dir"' EXIT
export LC_ALL=C

# Keys zero-padded so that their text order, which join needs, is their
# numeric order.
for f in a b; do
  awk -v n="$cases" -v s="$f" 'BEGIN {
    srand(s == "a" ? 1 : 2)
    for (i = 1; i <= n; i++) printf "%08d %d %d %d %d\n", i, int(rand() * 1000), int(rand() * 1000), int(rand() * 1000), int(rand() * 1000)
  }' >"$dir/$f.txt"
done
for f in $(seq 1 50); do
  awk -v n=20000 -v s="$f" 'BEGIN { srand(s); k = 0; for (i = 0; i < n; i++) { k += int(rand() * 3); print k } }' >"$dir/k$f.txt"
done

# The jobs run in the scratch directory and name their files relatively, so
# that no command line grows beyond the 80 columns of a command line.
cd "$dir"
{
  echo "DATA LIST FILE='a.txt' FREE / K V1 TO V4."
  echo "SAVE OUTFILE='a.sav'."
  echo "DATA LIST FILE='b.txt' FREE / K W1 TO W4."
  echo "SAVE OUTFILE='b.sav'."
  for f in $(seq 1 50); do
    echo "DATA LIST FILE='k$f.txt' FREE / K."
    echo "SAVE OUTFILE='k$f.sav'."
  done
} >prepare.zvs
"$zevo" prepare.zvs >prepare.lst 2>&1
if grep -q '^>' prepare.lst; then
  echo "writing the system files listed an error:" && cat prepare.lst
  exit 1
fi

cat >match.zvs <<EOF
MATCH FILES FILE='a.sav' /FILE='b.sav' /BY K.
EXECUTE.
EOF
{
  echo "ADD FILES FILE='k1.sav'"
  for f in $(seq 2 50); do echo "  /FILE='k$f.sav'"; done
  echo "  /BY K."
  echo "EXECUTE."
} >add.zvs


match_job() { "$zevo" match.zvs >match.lst 2>&1; }
join_job() { join a.txt b.txt >join.txt; }
add_job() { "$zevo" add.zvs >add.lst 2>&1; }
sort_job() { sort -m -n k*.txt >sort.txt; }

cat ./*.txt ./*.sav >/dev/null
status=0
report() {
  local what="$1" ours="$2" theirs="$3" listing="$4" ratio
  if grep -q '^>' "$listing"; then
    echo "$what: the job listed an error:" && cat "$listing"
    status=1
  fi
  ratio=$(calc "$ours / $theirs")
  printf '%s: %.3f s against %.3f s, ratio %.2f\n' "$what" "$ours" "$theirs" "$ratio"
  if (($(calc "$ratio > 2"))); then
    echo "$what: more than twice the yardstick's time"
    status=1
  fi
}
report "MATCH FILES BY, $cases cases x 5 values (join)" "$(best match_job)" "$(best join_job)" match.lst
report "ADD FILES BY, 50 files x 20000 cases (sort -m -n)" "$(best add_job)" "$(best sort_job)" add.lst
exit "$status"
