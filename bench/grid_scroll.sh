#!/usr/bin/env bash
# The grid's page-down cost in zevoedit against two yardsticks, in one run
# under Xvfb with the same 800 x 600 window and 9-point DejaVu Sans:
# 200 page-downs through a compressed working file of 10^6 cases x 20
# numeric variables from the top, then 200 from case 900,000, each timed
# from the scroll to the drawn frame (the session's "clock ... frame us"
# steps).
# - GTK: zevoedit --toolkit gtk against a GtkTreeView in fixed-height mode
#   with the same 20 columns over a GtkListStore of the first 100,000 rows
#   as preformatted texts (its page cost does not depend on the row count);
#   target: median per page within 1.5x.
# - Headless: the same pages in zevoedit's headless toolkit against a
#   plain loop that formats the visible cells with snprintf and draws them
#   with Pango; target within 2x.
# Prints the medians, then "grid_scroll ratio R" (the GTK ratio) last.
# bench/grid_scroll.sh [PAGES] (default 200).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
pages="${1:-200}"
cd "$root"
build_release "$root"
bin="$root/build/release/bin"
dir="${ZEVO_BENCH_DIR:-/tmp/zevo-grid-scroll}"
mkdir -p "$dir"

# The session: the working file, a first frame, then the timed pages. The
# vertical bar of 10^6 rows is halved five times: thumb 28125 is case 900,001.
{
  cat <<'JOB'
> SET COMPRESS ON.
> INPUT PROGRAM.
> LOOP #I = 1 TO 1000000.
> DO REPEAT V = V1 TO V20 / K = 1 TO 20.
> COMPUTE V = MOD(#I * K, 1000) / 4.
> END REPEAT.
> END CASE.
> END LOOP.
> END FILE.
> END INPUT PROGRAM.
> EXECUTE.
show scrollbars
clock page frame us
JOB
  for ((p = 0; p < pages; ++p)); do echo "scroll v page-down"; echo "clock page frame us"; done
  echo "scroll v thumb 28125"
  echo "clock page frame us"
  echo "show grid"
  for ((p = 0; p < pages; ++p)); do echo "scroll v page-down"; echo "clock page frame us"; done
  echo "show grid"
} >"$dir/grid_scroll.zes"

cat >"$dir/grid_scroll_runs.sh" <<RUNS
#!/usr/bin/env bash
set -euo pipefail
"$bin/zevoedit" --script "$dir/grid_scroll.zes" --toolkit gtk --size 800x600 >"$dir/gtk.out" 2>&1
"$bin/grid_scroll_yardstick" gtk $pages >"$dir/treeview.out" 2>&1
RUNS
chmod +x "$dir/grid_scroll_runs.sh"
"$root/tests/toolkit/run_window_test" "$dir/grid_scroll_runs.sh"
"$bin/zevoedit" --script "$dir/grid_scroll.zes" --size 800x600 >"$dir/headless.out" 2>&1

# The page readings: every "clock page" after a page-down (the first reading
# of each series follows the set-up, the thumb move is no page).
pages_of() {
  awk '/^\| scroll v page-down/ { next }
       /^\| clock page [0-9]+ us/ { n++; if (n > 1 && n != '"$((pages + 2))"') print $4 }' "$1"
}
median_of() { sort -g | awk '{ v[NR] = $1 } END { print (NR ? v[int((NR + 1) / 2)] : 0) }'; }
for run in gtk headless; do
  grep -q "step .* failed" "$dir/$run.out" && { echo "the $run session failed:"; grep "failed" "$dir/$run.out"; exit 1; }
  [[ $(pages_of "$dir/$run.out" | wc -l) == $((2 * pages)) ]] || { echo "the $run session timed no $((2 * pages)) pages"; exit 1; }
done
grid_gtk=$(pages_of "$dir/gtk.out" | median_of)
grid_headless=$(pages_of "$dir/headless.out" | median_of)
# The headless yardstick draws the cells the headless grid shows.
shown=$(grep -m1 "^| grid columns" "$dir/headless.out")
columns=$(echo "$shown" | sed -E 's/.*columns ([0-9]+)-([0-9]+) .*/\2 \1/' | awk '{ print $1 - $2 + 1 }')
rows=$(echo "$shown" | sed -E 's/.*rows ([0-9]+)-([0-9]+) .*/\2 \1/' | awk '{ print $1 - $2 + 1 }')
"$bin/grid_scroll_yardstick" headless "$pages" "$columns" "$rows" >"$dir/pango.out" 2>&1
tree=$(awk '/^median_us/ { print $2 }' "$dir/treeview.out")
pango=$(awk '/^median_us/ { print $2 }' "$dir/pango.out")
echo "pages: $pages from the top and $pages from case 900,000; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "zevoedit gtk:      median $grid_gtk us a page"
echo "GtkTreeView:       median $tree us a page ($(head -1 "$dir/treeview.out"))"
echo "zevoedit headless: median $grid_headless us a page ($columns x $rows cells)"
echo "snprintf + Pango:  median $pango us a page"
echo "grid_scroll headless ratio $(calc "$grid_headless / $pango") (target at most 2)"
echo "grid_scroll ratio $(calc "$grid_gtk / $tree") (target at most 1.5)"
