#!/usr/bin/env bash
# Copy and Paste between two zevoedit processes on one display (under
# run_window_test): B copies a cell (its own private block), then A copies
# one; the X clipboard then holds A's cell as UTF-8 text (read back by a
# third client), and Paste in B pastes that text, not B's older block.
# A block of rows reaches the X clipboard as tab-separated lines with LF.
# Usage: clipboard_window_test.sh ZEVOEDIT X_INPUT WORKDIR
set -euo pipefail
zevoedit=$1 x_input=$2 work=$3
source "$(dirname "${BASH_SOURCE[0]}")/../toolkit/window_session.sh"
in_workdir "$work"
fail() { echo "FAIL: $*"; for f in a.out a.err b.out b.err; do echo "--- $f:"; cat $f 2>/dev/null; done; exit 1; }

printf '11 12\n13 14\n' >a.dat
printf '1 2\n3 4\n' >b.dat
for n in a b; do
  cat >$n.zvs <<JOB
DATA LIST FREE FILE='$n.dat' / X Y.
SAVE OUTFILE='$n.sav'.
GET FILE='$n.sav'.
JOB
  mkfifo $n.in
done
"$zevoedit" a.zvs <a.in >a.out 2>a.err &
a=$!
"$zevoedit" b.zvs <b.in >b.out 2>b.err &
b=$!
exec 3>a.in 4>b.in
trap 'kill $a $b 2>/dev/null || true' EXIT
"$x_input" wait "$work/a.sav" || fail "no window a"
"$x_input" wait "$work/b.sav" || fail "no window b"
"$x_input" focus "$work/b.sav" key ctrl+c sleep 300
[[ "$("$x_input" clipboard)" == "1.00" ]] || fail "B's copy did not reach the X clipboard"
"$x_input" focus "$work/a.sav" key ctrl+c sleep 300
got=$("$x_input" clipboard) || fail "no text on the X clipboard"
[[ "$got" == "11.00" ]] || fail "the X clipboard holds \"$got\", not A's cell"
"$x_input" focus "$work/b.sav" key ctrl+v sleep 500
echo "DUMP." >&4
echo "DUMP." >&3
# The end of standard input ends each session; its listing is then complete.
exec 3>&- 4>&-
for i in $(seq 200); do kill -0 $a 2>/dev/null || kill -0 $b 2>/dev/null || break; sleep 0.05; done
trap - EXIT
kill $a $b 2>/dev/null || true
wait $a $b 2>/dev/null || true
grep -Eq "^X +11\.00 +Y +2\.00" b.out || fail "B did not paste A's text into its first cell"

# A block of 2 x 2 cells with value labels shown (one label holds a CP1252
# e acute): a third client reads tab-separated UTF-8 lines, LF between them.
printf '> DATA LIST FREE / A B.\n> BEGIN DATA\n> 1 2\n> 3 4\n> END DATA.\n> VALUE LABELS A 1 \x27caf\xe9\x27.\n' >block.zes
printf 'menu 11708\ncurrent 1 1 2 2\nmenu 10022\npause 3000\nanswer 1\nclose\n' >>block.zes
"$zevoedit" --script block.zes --toolkit gtk >block.out 2>block.err &
c=$!
want=$(printf 'caf\xc3\xa9\t2.00\n3.00\t4.00')
got=""
for i in $(seq 50); do
  got=$("$x_input" clipboard 2>/dev/null || true)
  [[ "$got" == "$want" ]] && break
  sleep 0.1
done
wait $c || true
[[ "$got" == "$want" ]] || { cat block.out block.err; fail "the X clipboard holds \"$got\", not the block's UTF-8 lines"; }
echo "B's own block gave way to A's copy; the X clipboard held A's text as UTF-8; B pasted it; a block reads as tab-separated UTF-8 lines"
