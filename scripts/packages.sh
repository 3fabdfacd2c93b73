# Installs the Debian packages a command needs, only those that are missing,
# so a prepared machine starts at once. Sourced by scripts/run, scripts/test
# and the fuzz scripts: ZEVO_PACKAGES is what every build needs (scripts/run
# installs nothing else), ZEVO_TEST_PACKAGES what the tests and benchmarks
# add. r-mathlib (R's standalone math library) serves the tests and
# benchmarks as a reference only; the engine never links it, nor LAPACK
# (liblapack-dev), the oracle of the linear algebra tests, nor MINPACK's C
# edition (libcminpack-dev), that of the Levenberg-Marquardt tests. python3 runs
# the terminal tests of the console (tests/console). time (GNU time) gives
# the sort benchmark its peak memory. FFTW (libfftw3-dev) is the reference
# of the Fourier transforms' test and benchmark only. The toolkit layer's GTK back end
# needs libgtk-3-dev to build; its window tests run under Xvfb, drive
# windows through XTest (libxtst-dev) and read screens with ImageMagick.
# The printed PDF files are read back with poppler-utils (pdftotext,
# pdftoppm).
# Nothing the installer says reaches standard output, which is the
# listing of scripts/run.
ZEVO_PACKAGES=(cmake ninja-build g++ gcc libblas-dev libreadline-dev libnlopt-dev pkg-config
  libgtk-3-dev)
ZEVO_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev r-mathlib python3
  liblapack-dev libcminpack-dev time xvfb xauth libxtst-dev imagemagick fonts-dejavu-core x11-utils
  libfftw3-dev poppler-utils)

# zevo_install_packages [PACKAGE...]: ZEVO_PACKAGES and the packages named,
# without their recommended packages (r-mathlib would bring all of R).
zevo_install_packages() {
  local missing=()
  local package
  for package in "${ZEVO_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if ((${#missing[@]})); then
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    {
      echo "Installing: ${missing[*]}"
      "${sudo[@]}" apt-get update -q
      "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
    } >&2
  fi
}
