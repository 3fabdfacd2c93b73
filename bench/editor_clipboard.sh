#!/usr/bin/env bash
# Copy of 10^5 rows x 5 numeric columns in the data editor (a scripted
# zevoedit session, headless, release build) against the engine's WRITE
# OUTFILE of the same 5 columns in the same run (target: Copy within 2x),
# then Paste of that text into 5 new columns (figure only). CASES overrides
# 10^5.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
build_release "$root"
cases=${CASES:-100000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/copy.zes" <<SESSION
> INPUT PROGRAM.
> LOOP #I = 1 TO $cases.
> COMPUTE A = #I.
> COMPUTE B = #I / 3.
> COMPUTE C = #I * 2.
> COMPUTE D = -#I.
> COMPUTE E = MOD(#I, 7).
> END CASE.
> END LOOP.
> END FILE.
> END INPUT PROGRAM.
> EXECUTE.
clock write
> WRITE OUTFILE='out.txt' / A B C D E.
> EXECUTE.
clock write
current 1 1 5 $cases
clock copy
menu 10022
clock copy
current 6 1
clock paste
menu 10024
clock paste
> EXECUTE.
clock paste
> DISPLAY DICTIONARY.
SESSION
(cd "$dir" && XDG_CONFIG_HOME="$dir/config" ZEVO_TOOLKIT=headless \
  "$root/build/release/bin/zevoedit" --script copy.zes >"$dir/transcript.txt" 2>&1)
mapfile -t write < <(sed -n 's/^| clock write \([0-9]*\)$/\1/p' "$dir/transcript.txt")
mapfile -t copy < <(sed -n 's/^| clock copy \([0-9]*\)$/\1/p' "$dir/transcript.txt")
mapfile -t paste < <(sed -n 's/^| clock paste \([0-9]*\)$/\1/p' "$dir/transcript.txt")
if ((${#write[@]} < 2 || ${#copy[@]} < 2 || ${#paste[@]} < 3)); then
  cat "$dir/transcript.txt"
  exit 1
fi
echo "WRITE OUTFILE of $cases x 5: ${write[1]} ms; Copy: ${copy[1]} ms"
echo "Paste into 5 new columns: ${paste[1]} ms in the editor, ${paste[2]} ms more until the engine has the cases"
echo "editor_clipboard ratio $(calc "${copy[1]} / (${write[1]} > 0 ? ${write[1]} : 1)") (target at most 2)"
