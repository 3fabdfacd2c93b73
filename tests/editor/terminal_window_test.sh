#!/usr/bin/env bash
# zevoedit started on a terminal (a pseudo-terminal through script(1)), its
# commands typed with line editing: while a command is half typed at the
# prompt, Insert Case and Ctrl+S in the window save the file at once; the
# half-typed text comes back at the next prompt, and finishing it runs it
# (SHOW N. lists the three cases).
# Usage: terminal_window_test.sh ZEVOEDIT X_INPUT WORKDIR
set -euo pipefail
zevoedit=$1 x_input=$2 work=$3
source "$(dirname "${BASH_SOURCE[0]}")/../toolkit/window_session.sh"
in_workdir "$work"

printf '1 2\n3 4\n' >ab.dat
cat >job.zvs <<'JOB'
DATA LIST FREE FILE='ab.dat' / A B.
SAVE OUTFILE='s.sav'.
GET FILE='s.sav'.
JOB
title="$work/s.sav"
mkfifo keys
script -qfec "'$zevoedit' job.zvs" /dev/null <keys >out.txt 2>&1 &
pid=$!
exec 3>keys
trap 'kill $pid 2>/dev/null || true' EXIT
"$x_input" wait "$title" || fail "no window titled $title"
for i in $(seq 100); do grep -q "ZEVO> " out.txt && break; sleep 0.1; done
printf 'SHOW' >&3
sleep 0.3
before=$(stat -c %y s.sav)
"$x_input" focus "$title" key alt+d sleep 300 key i sleep 500 focus "$title" key ctrl+s
for i in $(seq 100); do [[ $(stat -c %y s.sav) != "$before" ]] && break; sleep 0.1; done
[[ $(stat -c %y s.sav) != "$before" ]] || fail "Ctrl+S waited for the line typed at the terminal"
printf ' N.\n' >&3
for i in $(seq 100); do grep -q "N = 3" out.txt && break; sleep 0.1; done
grep -q "ZEVO> SHOW N\." out.txt || fail "the half-typed SHOW did not come back at the prompt"
grep -q "N = 3" out.txt || fail "SHOW N. did not list the three cases"
printf 'FINISH.\n' >&3
await_end
collect_status
exec 3>&-
[[ $status == 0 ]] || fail "zevoedit ended with status $status"
echo "a menu command runs while a line is half typed at the terminal, and the line comes back"
