# Installs the Debian packages the build needs, only those that are missing,
# so a prepared machine starts at once. Sourced by scripts/test and scripts/run.
# r-mathlib (R's standalone math library) serves the tests and benchmarks
# as a reference only; the engine never links it. python3 runs the
# terminal tests of the console (tests/console).
ZEVO_PACKAGES=(cmake ninja-build g++ gcc googletest libgtest-dev libgmock-dev libbenchmark-dev
               libblas-dev libreadline-dev r-mathlib python3)

zevo_install_packages() {
  local missing=()
  local package
  for package in "${ZEVO_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
  fi
}
