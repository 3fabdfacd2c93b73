# Steps the window tests share (sourced by them; run_window_test gives the
# display). A test sets zevoedit (and x_input), works in a fresh directory
# and starts zevoedit on a fifo it writes commands to.

# in_workdir DIR: DIR, emptied, becomes the current directory.
in_workdir() {
  rm -rf "$1"
  mkdir -p "$1"
  cd "$1"
}

# fail MESSAGE: names the failure and what zevoedit printed; ends the test.
fail() { echo "FAIL: $*"; echo "--- zevoedit printed:"; cat out.txt err.txt 2>/dev/null; exit 1; }

# start_on_fifo ARG...: runs "$zevoedit" ARG... in the background with the
# fifo "commands" as its standard input (held open on descriptor 3) and its
# output in out.txt and err.txt; pid is its process, killed should the test
# end before it.
start_on_fifo() {
  mkfifo commands
  "$zevoedit" "$@" <commands >out.txt 2>err.txt &
  pid=$!
  exec 3>commands
  trap 'kill $pid 2>/dev/null || true' EXIT
}

# await_end: waits up to 10 s for pid to end.
await_end() {
  for i in $(seq 200); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
}

# collect_status: status becomes pid's exit status; pid is no longer killed
# when the test ends.
collect_status() {
  status=0
  wait $pid || status=$?
  trap - EXIT
}

# close_with_0 TITLE: Ctrl+W in the window TITLE must end zevoedit with 0.
close_with_0() {
  "$x_input" focus "$1" key ctrl+w
  await_end
  collect_status
  exec 3>&-
  [[ $status == 0 ]] || fail "Close ended zevoedit with status $status"
}
