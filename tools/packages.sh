# The Debian packages each set-up of ./build.sh installs, and a check for
# the scripts under tools/ that need the tests' set-up. Sourced, not run.

# Configuring and building the tool and the test meter.
RUN_PACKAGES=(cmake g++ make pkg-config qt6-base-dev libxlsxwriter-dev libmodbus-dev libgtest-dev)
# A virtual display, for starting the tool on a machine that has none.
DISPLAY_PACKAGES=(xvfb xauth)
# The tests add a workbook reader, the virtual display, and clang for the
# checked tree and the fuzz targets.
TEST_PACKAGES=("${RUN_PACKAGES[@]}" python3-openpyxl "${DISPLAY_PACKAGES[@]}" clang libclang-rt-14-dev)

# Prints those of the given packages that are not installed, one a line.
missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

# Stops the calling script, saying what to run first, unless every one of
# the given packages (of the tests' set-up) is installed.
require_test_packages() {
  local missing
  missing=$(missing_packages "$@" | tr '\n' ' ')
  if [ -n "$missing" ]; then
    echo "The tests' set-up is not done here (missing packages: ${missing% })." >&2
    echo "Run ./build.sh test first: it installs them, builds the tests and runs them." >&2
    exit 2
  fi
}
