#!/usr/bin/env bash
# Changing a numeric variable to a string of width 8 in the Define Variable
# dialog over a working file of 10^6 cases (a scripted zevoedit session,
# headless, release build): the time from the menu command to the editor's
# return after OK (target: within 50 ms; the change log applies the change
# lazily), and the next EXECUTE through "_DEDATA." against the same pass
# after a change that leaves the types alone (a new variable at the end;
# target: at most 1.5x), both in the same run. CASES overrides 10^6.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
build_release "$root"
cases=${CASES:-1000000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/retype.zes" <<SESSION
> INPUT PROGRAM.
> LOOP #I = 1 TO $cases.
> COMPUTE X = #I.
> COMPUTE Y = #I * 2.
> END CASE.
> END LOOP.
> END FILE.
> END INPUT PROGRAM.
> EXECUTE.
current 3 1
dialog 7000
  set 105 Z
  press 1
end
clock ok
menu 11702
clock ok
clock pass
> EXECUTE.
clock pass
current 1 1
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
> DISPLAY DICTIONARY.
SESSION
(cd "$dir" && XDG_CONFIG_HOME="$dir/config" ZEVO_TOOLKIT=headless \
  "$root/build/release/bin/zevoedit" --script retype.zes >"$dir/transcript.txt" 2>&1)
mapfile -t ok < <(sed -n 's/^| clock ok \([0-9]*\)$/\1/p' "$dir/transcript.txt")
mapfile -t pass < <(sed -n 's/^| clock pass \([0-9]*\)$/\1/p' "$dir/transcript.txt")
if ((${#ok[@]} < 4 || ${#pass[@]} < 4)); then
  cat "$dir/transcript.txt"
  exit 1
fi
grep '^| sent' "$dir/transcript.txt"
echo "new variable: OK returns in ${ok[1]} ms; EXECUTE through _DEDATA: ${pass[1]} ms"
echo "to A8:        OK returns in ${ok[3]} ms; EXECUTE through _DEDATA: ${pass[3]} ms"
echo "editor_retype ratio $(calc "${pass[3]} / ${pass[1]}") (target at most 1.5), OK ${ok[3]} ms (target at most 50)"
