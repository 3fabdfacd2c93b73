#!/usr/bin/env bash
# Changing a numeric variable to a string of width 8 in the Define Variable
# dialog over a working file of 10^6 cases (a scripted zevoedit session,
# headless, release build): the time from the menu command to the editor's
# return after OK (target: within 50 ms; the change log applies the change
# lazily), and the next EXECUTE through "_DEDATA." against the same pass
# after a change that leaves the types alone (a new variable at the end;
# target: at most 1.5x), both in the same run, the best of three rounds.
# CASES overrides 10^6.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
build_release "$root"
cases=${CASES:-1000000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# Three rounds, each a new variable at the end and then a numeric variable
# (X, Y, then W) retyped to A8, each followed by its EXECUTE; the best pass
# of each kind is compared, and the slowest OK of a retype is reported.
{
  cat <<SESSION
> INPUT PROGRAM.
> LOOP #I = 1 TO $cases.
> COMPUTE X = #I.
> COMPUTE Y = #I * 2.
> COMPUTE W = #I * 3.
> END CASE.
> END LOOP.
> END FILE.
> END INPUT PROGRAM.
> EXECUTE.
SESSION
  for round in 1 2 3; do
    cat <<SESSION
current $((3 + round)) 1
dialog 7000
  set 105 Z$round
  press 1
end
clock ok
menu 11702
clock ok
clock pass
> EXECUTE.
clock pass
current $round 1
dialog 7000
  press 150
  press 1
end
dialog 7010
  press 187
  set 220 8
  press 1
end
clock ok
menu 11702
clock ok
clock pass
> EXECUTE.
clock pass
SESSION
  done
  echo "> DISPLAY DICTIONARY."
} >"$dir/retype.zes"
(cd "$dir" && XDG_CONFIG_HOME="$dir/config" ZEVO_TOOLKIT=headless \
  "$root/build/release/bin/zevoedit" --script retype.zes >"$dir/transcript.txt" 2>&1)
mapfile -t ok < <(sed -n 's/^| clock ok \([0-9]*\)$/\1/p' "$dir/transcript.txt")
mapfile -t pass < <(sed -n 's/^| clock pass \([0-9]*\)$/\1/p' "$dir/transcript.txt")
if ((${#ok[@]} < 12 || ${#pass[@]} < 12)); then
  cat "$dir/transcript.txt"
  exit 1
fi
grep '^| sent' "$dir/transcript.txt"
# Readings 4k + 1 are a new variable's, 4k + 3 a retype's (the second of
# each pair of clock steps is the time since the first).
best_new="" best_retyped="" slowest_ok=0
for k in 0 1 2; do
  n=${pass[$((4 * k + 1))]} r=${pass[$((4 * k + 3))]} o=${ok[$((4 * k + 3))]}
  echo "round $((k + 1)): new variable: OK ${ok[$((4 * k + 1))]} ms, EXECUTE ${n} ms; to A8: OK ${o} ms, EXECUTE ${r} ms"
  if [[ -z $best_new ]] || ((n < best_new)); then best_new=$n; fi
  if [[ -z $best_retyped ]] || ((r < best_retyped)); then best_retyped=$r; fi
  if ((o > slowest_ok)); then slowest_ok=$o; fi
done
echo "editor_retype ratio $(calc "$best_retyped / $best_new") (target at most 1.5), OK ${slowest_ok} ms (target at most 50)"
