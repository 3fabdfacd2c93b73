#!/usr/bin/env bash
# The private scratch directory of a session killed outright (SIGKILL) is
# removed by the next session under the same scratch base; a live
# session's directory, and a directory zevo did not mark as its own, are
# left as they are.
# Usage: scratch_leftovers_test.sh ZEVO
set -u
source "$(dirname "$0")/console_test_lib.sh"
console_test_start "$1" leftovers

# The private directories under the scratch base, one a line.
directories() { find "$scratch" -mindepth 1 -maxdepth 1 -type d -name 'zevo-*' | sort; }

# Waits up to 60 s for a private directory not in the list $1.
wait_for_new_directory() {
  for _ in $(seq 600); do
    [ -n "$(directories | grep -vxF -e "$1" -e '')" ] && return 0
    sleep 0.1
  done
  return 1
}

scratch="$work/scratch"
mkdir "$scratch" input
mkfifo input/lines
# A job that writes a work file before it ends.
printf 'DATA LIST / X 1.\nBEGIN DATA.\n1\n2\nEND DATA.\nDUMP.\n' > short.zvs

# A session that waits for its input, killed outright: its directory stays.
exec 3<> input/lines
ZEVOTMP="$scratch" "$zevo" < input/lines > killed.out 2>&1 3>&- &
killed=$!
printf 'DATA LIST / X 1.\nBEGIN DATA.\n1\nEND DATA.\nEXECUTE.\n' >&3
wait_for_new_directory "" || fail "the first session made no private directory"
sleep 1
kill -s KILL "$killed"
wait "$killed" 2> /dev/null
exec 3>&-
dead="$(directories)"
[ -n "$dead" ] || fail "SIGKILL: no directory was left to remove"

# A live session waiting for input, and a directory that is no session's.
exec 3<> input/lines
ZEVOTMP="$scratch" "$zevo" < input/lines > live.out 2>&1 3>&- &
live=$!
wait_for_new_directory "$dead" || fail "the live session made no private directory"
live_dir="$(directories | grep -vxF "$dead")"
mkdir -m 700 "$scratch/zevo-othr01"
touch "$scratch/zevo-othr01/keep"

# The dead session's directory went when the live one started; a batch job
# run now leaves nothing of its own and removes nothing of the others.
[ -d "$dead" ] && fail "the killed session's directory was not removed: $(ls -A "$dead")"
ZEVOTMP="$scratch" "$zevo" short.zvs > short.out 2>&1
grep -q "Case number" short.out || fail "the batch job did not run"
[ -d "$live_dir" ] || fail "the live session's directory was removed"
[ -f "$scratch/zevo-othr01/keep" ] || fail "a directory zevo did not mark was touched"

exec 3>&-
wait "$live"
[ -d "$live_dir" ] && fail "the live session left its directory"
rm -r "$scratch/zevo-othr01"
[ -n "$(ls -A "$scratch")" ] && fail "left in the scratch base: $(ls -A "$scratch")"

console_test_end
