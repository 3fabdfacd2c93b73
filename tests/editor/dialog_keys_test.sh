#!/usr/bin/env bash
# Escape in the editor's dialogs, worked from the keyboard as a user does:
# Data > Define Variable (Alt+D, D), its Type dialog opened with the mouse;
# Escape closes the Type dialog and leaves Define Variable open, a second
# Escape closes that, and the editor's window stays, closed then by Ctrl+W.
# Usage: dialog_keys_test.sh ZEVOEDIT X_INPUT WORKDIR
set -euo pipefail
zevoedit=$1 x_input=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work"
fail() { echo "FAIL: $*"; echo "--- zevoedit printed:"; cat out.txt 2>/dev/null; exit 1; }
shown() { xwininfo -name "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
gone() {  # waits until no window named $1 is shown
  for i in $(seq 50); do shown "$1" || return 0; sleep 0.1; done
  return 1
}

printf '1 2\n3 4\n' >ab.dat
cat >job.zvs <<'JOB'
DATA LIST FREE FILE='ab.dat' / A B.
SAVE OUTFILE='s.sav'.
GET FILE='s.sav'.
JOB
title="$work/s.sav"
"$zevoedit" job.zvs </dev/null >out.txt 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
"$x_input" wait "$title" || fail "no window titled $title"
"$x_input" focus "$title" key alt+d sleep 300 key d
"$x_input" wait "Define Variable" || fail "Alt+D, D opened no Define Variable dialog"
"$x_input" sleep 500 click "Define Variable" 75 205
"$x_input" wait "Define Variable Type: A" || fail "the Type button opened no Type dialog"
"$x_input" sleep 300 focus "Define Variable Type: A" key Escape
gone "Define Variable Type: A" || fail "Escape left the Type dialog open"
shown "Define Variable" || fail "Escape in the Type dialog closed Define Variable too"
"$x_input" focus "Define Variable" key Escape
gone "Define Variable" || fail "Escape left the Define Variable dialog open"
shown "$title" || fail "Escape in a dialog closed the editor's window"
"$x_input" focus "$title" key ctrl+w
for i in $(seq 200); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
kill -0 $pid 2>/dev/null && fail "Ctrl+W left the window open"
status=0
wait $pid || status=$?
trap - EXIT
[[ $status == 0 ]] || fail "zevoedit ended with status $status"
echo "Escape closes the dialog it is typed in, and only that one"
