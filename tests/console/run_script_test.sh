#!/usr/bin/env bash
# scripts/run as a user calls it, on a copy of the scripts whose tools are
# stand-ins (cmake, dpkg-query, apt-get and the built zevo print what they
# were asked), so that nothing is built or installed:
#   a relative FILE is found from the caller's directory, which is also
#   where the job runs;
#   standard output holds what zevo writes (the listing) and nothing of the
#   installer or the build, which go to standard error;
#   missing packages are installed without their recommended packages, and
#   only those the build needs: none of the tests' packages.
# Usage: run_script_test.sh SOURCE_DIR
set -u
source_dir="$1"
work="$(mktemp -d /tmp/zevo-run-script-XXXXXX)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

root="$work/repo"
mkdir -p "$root/scripts" "$root/build/release/bin" "$work/tools" "$work/caller/jobs"
cp "$source_dir/scripts/run" "$source_dir/scripts/packages.sh" "$root/scripts/"
# Every package is missing; each tool says on standard output what it did.
cat > "$work/tools/dpkg-query" <<'TOOL'
#!/usr/bin/env bash
exit 1
TOOL
cat > "$work/tools/apt-get" <<'TOOL'
#!/usr/bin/env bash
echo "apt-get $*"
echo "apt-get $*" >> "$ZEVO_TEST_LOG"
TOOL
cat > "$work/tools/sudo" <<'TOOL'
#!/usr/bin/env bash
exec "$@"
TOOL
cat > "$work/tools/cmake" <<'TOOL'
#!/usr/bin/env bash
echo "cmake $*"
TOOL
cat > "$root/build/release/bin/zevo" <<'TOOL'
#!/usr/bin/env bash
echo "zevo ran in $PWD"
cat "$1"
TOOL
chmod +x "$work/tools/"* "$root/build/release/bin/zevo"
echo "LISTING OF THE JOB" > "$work/caller/jobs/job.zvs"

log="$work/apt.log"
(cd "$work/caller" && ZEVO_TEST_LOG="$log" PATH="$work/tools:$PATH" \
  bash "$root/scripts/run" jobs/job.zvs > "$work/out" 2> "$work/err")
status=$?
[ "$status" = 0 ] || fail "scripts/run ended with $status: $(cat "$work/err")"
expected="zevo ran in $work/caller
LISTING OF THE JOB"
[ "$(cat "$work/out")" = "$expected" ] ||
  fail "standard output is not the job's listing alone: $(cat "$work/out")"
grep -q "^Installing:" "$work/err" || fail "the installer's report is not on standard error"
install_line="$(grep " install " "$log")"
case "$install_line" in
  *--no-install-recommends*) ;;
  *) fail "packages installed with their recommended packages: $install_line" ;;
esac
for package in r-mathlib googletest libgtest-dev libbenchmark-dev; do
  case " $install_line " in
    *" $package "*) fail "scripts/run installs $package, which only the tests need" ;;
  esac
done
case " $install_line " in
  *" cmake "*) ;;
  *) fail "scripts/run does not install what the build needs: $install_line" ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "scripts/run: all checks passed"
